// std::move and std::forward without <utility> (base/README.md says why).
#pragma once

namespace morvane::base {

template <class T>
struct RemoveReference {
  using Type = T;
};
template <class T>
struct RemoveReference<T&> {
  using Type = T;
};
template <class T>
struct RemoveReference<T&&> {
  using Type = T;
};

template <class T>
constexpr typename RemoveReference<T>::Type&& move(T&& value) noexcept {
  return static_cast<typename RemoveReference<T>::Type&&>(value);
}

template <class T>
constexpr T&& forward(typename RemoveReference<T>::Type& value) noexcept {
  return static_cast<T&&>(value);
}

template <class T>
constexpr void swap(T& a, T& b) noexcept {
  T t = base::move(a);
  a = base::move(b);
  b = base::move(t);
}

}  // namespace morvane::base

// std::move, std::forward and the few type traits the core uses, without <utility> and
// <type_traits> (base/README.md says why).
#pragma once

#include "base/config.h"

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

template <class T, class U>
inline constexpr bool kSameType = false;
template <class T>
inline constexpr bool kSameType<T, T> = true;

// std::enable_if_t: EnableIf<condition> is int where the condition holds, and takes a
// template out of overload resolution where it does not.
template <bool Condition>
struct EnableIfType {};
template <>
struct EnableIfType<true> {
  using Type = int;
};
template <bool Condition>
using EnableIf = typename EnableIfType<Condition>::Type;

// std::declval, and a function that accepts what converts to T without a cast: together,
// in unevaluated expressions, checks that an expression has a usable type.
template <class T>
T&& declval() noexcept;
template <class T>
void accept(T) noexcept;

// std::is_trivially_copyable: the compilers' own intrinsic, which their standard libraries
// use, and which every supported compiler has.
template <class T>
inline constexpr bool kTriviallyCopyable = __is_trivially_copyable(T);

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

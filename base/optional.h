// A value or nothing, in place of std::optional (base/README.md says why).
#pragma once

#include "base/config.h"

#include <new>

#include "base/move.h"

namespace morvane::base {

// Keeps a T inside the object itself, built by placement new and destroyed by hand. has_value_
// records whether that T is alive, and the constructors, assignment and reset keep the two in
// step. Access through * and -> does not check it, so callers must test first.
template <class T>
class Optional {
 public:
  Optional() noexcept {}  // nothing
  Optional(const T& value) : has_value_(true) { new (&value_) T(value); }
  Optional(T&& value) noexcept : has_value_(true) { new (&value_) T(base::move(value)); }
  Optional(const Optional& other) : has_value_(other.has_value_) {
    if (has_value_) new (&value_) T(other.value_);
  }
  // The source keeps its moved-from value: its has_value_ stays true.
  Optional(Optional&& other) noexcept : has_value_(other.has_value_) {
    if (has_value_) new (&value_) T(base::move(other.value_));
  }
  // The argument is a separate object before reset destroys the old value, so self-assignment
  // works.
  Optional& operator=(Optional other) noexcept {
    reset();
    if (other.has_value_) {
      new (&value_) T(base::move(other.value_));
      has_value_ = true;
    }
    return *this;
  }
  ~Optional() { reset(); }

  bool has_value() const noexcept { return has_value_; }
  explicit operator bool() const noexcept { return has_value_; }
  T& operator*() & noexcept { return value_; }
  const T& operator*() const& noexcept { return value_; }
  T&& operator*() && noexcept { return base::move(value_); }
  T* operator->() noexcept { return &value_; }
  const T* operator->() const noexcept { return &value_; }

  // Equal when both hold nothing or both hold equal values.
  friend bool operator==(const Optional& a, const Optional& b) {
    return a.has_value_ == b.has_value_ && (!a.has_value_ || a.value_ == b.value_);
  }
  friend bool operator!=(const Optional& a, const Optional& b) { return !(a == b); }

  void reset() noexcept {
    if (has_value_) value_.~T();
    has_value_ = false;
  }

 private:
  // A union member is not constructed or destroyed automatically, so an empty Optional builds no
  // T.
  union {
    T value_;
  };
  bool has_value_ = false;
};

}  // namespace morvane::base

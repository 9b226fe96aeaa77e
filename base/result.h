// A value or the error that took its place, in place of std::variant (base/README.md says
// why).
#pragma once

#include "base/config.h"

#include <new>

#include "base/move.h"

namespace morvane::base {

// Holds a T or an E in shared storage, with ok_ telling which is alive; copying, moving and
// destroying branch on it. Callers test ok() or the pointers from value() and error(), one of
// which is null. T and E must be different types, or the two converting constructors would clash.
template <class T, class E>
class Result {
 public:
  Result(T value) noexcept : ok_(true) { new (&value_) T(base::move(value)); }
  Result(E error) noexcept : ok_(false) { new (&error_) E(base::move(error)); }
  Result(const Result& other) : ok_(other.ok_) {
    if (ok_) {
      new (&value_) T(other.value_);
    } else {
      new (&error_) E(other.error_);
    }
  }
  Result(Result&& other) noexcept : ok_(other.ok_) {
    if (ok_) {
      new (&value_) T(base::move(other.value_));
    } else {
      new (&error_) E(base::move(other.error_));
    }
  }
  // The argument is a separate object before destroy runs, so self-assignment works. Constructing
  // anew in place lets a value replace an error and the reverse.
  Result& operator=(Result other) noexcept {
    destroy();
    new (this) Result(base::move(other));
    return *this;
  }
  ~Result() { destroy(); }

  bool ok() const noexcept { return ok_; }
  // Null unless the result holds one.
  T* value() noexcept { return ok_ ? &value_ : nullptr; }
  const T* value() const noexcept { return ok_ ? &value_ : nullptr; }
  E* error() noexcept { return ok_ ? nullptr : &error_; }
  const E* error() const noexcept { return ok_ ? nullptr : &error_; }

 private:
  void destroy() noexcept {
    if (ok_) {
      value_.~T();
    } else {
      error_.~E();
    }
  }

  union {
    T value_;
    E error_;
  };
  bool ok_;
};

}  // namespace morvane::base

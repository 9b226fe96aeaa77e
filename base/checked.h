// Size arithmetic that reports a wrap instead of wrapping.
#pragma once

#include "base/config.h"

#include <stddef.h>

namespace morvane::base {

// a + b and a * b into `result`; false, with `result` unspecified, where they would wrap.
constexpr bool checked_add(size_t a, size_t b, size_t& result) noexcept {
  result = a + b;
  return result >= a;
}
constexpr bool checked_mul(size_t a, size_t b, size_t& result) noexcept {
  result = a * b;
  return a == 0 || result / a == b;
}

}  // namespace morvane::base

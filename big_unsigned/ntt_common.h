// What the transforms' backends (ntt62.h, ntt_avx2.h) compute alike: the sizes of a
// transform and powers modulo a prime. Each backend takes these with its own limits.
#pragma once

#include "base/config.h"

#include <stddef.h>
#include <stdint.h>

#include "big_unsigned/limbs.h"

namespace morvane::big_unsigned::detail {

// Whether a product of n limbs fits a transform of at most 2^max_log points. Compared in
// 64 bits: with a 32-bit size_t, 2^max_log may not fit.
constexpr bool transform_fits(size_t n, unsigned max_log) noexcept {
  return n >= 2 && uint64_t{n} <= (uint64_t{1} << max_log);
}

// The smallest transform, as a power of two of at least 2^min_log points, for a product of
// n >= 1 limbs.
constexpr unsigned transform_log_points(size_t n, unsigned min_log) noexcept {
  const unsigned log_n = bit_width(n - 1);
  return log_n > min_log ? log_n : min_log;
}

// base^exp mod p, for constants made at compile time.
constexpr Limb pow_mod(Limb base, Limb exp, Limb p) {
  Limb result = 1;
  while (exp != 0) {
    if ((exp & 1) != 0) result = static_cast<Limb>(static_cast<DoubleLimb>(result) * base % p);
    base = static_cast<Limb>(static_cast<DoubleLimb>(base) * base % p);
    exp >>= 1;
  }
  return result;
}

}  // namespace morvane::big_unsigned::detail

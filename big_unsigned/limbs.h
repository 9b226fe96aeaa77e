// Arithmetic on raw arrays of 64-bit limbs, least significant limb first: the layer that
// BigUnsigned is written in. Each function touches exactly the limbs it is given.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "base/allocate.h"
#include "base/bits.h"
#include "base/buffer.h"
#include "base/cpu.h"
#include "base/uint128.h"
#include "big_unsigned/limb.h"

#ifdef MORVANE_HAVE_X86_64_ASM
#include "big_unsigned/limbs_x86_64.h"
#endif

namespace morvane::limbs {

using DoubleLimb = base::WideUint;

using LimbBuffer = base::Buffer<Limb>;

// Past this many limbs a bit length would not fit in uint64_t, or their bytes in
// size_t. No memory holds that many, so a count beyond it fails as an allocation would,
// rather than being left to wrap.
inline constexpr size_t kMaxLimbs = size_t(-1) / sizeof(Limb) < uint64_t(-1) / kLimbBits
                                        ? size_t(-1) / sizeof(Limb)
                                        : static_cast<size_t>(uint64_t(-1) / kLimbBits);

inline void check_limb_count(size_t count) noexcept {
  if (count > kMaxLimbs) base::out_of_memory();
}

// std::copy and std::fill without <algorithm> (base/README.md says why). The ranges of
// copy must not overlap.
inline void copy(Limb* to, const Limb* from, size_t n) noexcept {
  if (n != 0) memcpy(to, from, n * sizeof(Limb));
}
inline void zero(Limb* x, size_t n) noexcept {
  if (n != 0) memset(x, 0, n * sizeof(Limb));
}

// 0 for 0, else one more than the highest set bit's position.
inline constexpr unsigned bit_width(Limb x) noexcept { return base::bit_width(x); }

// x = x * m + a over n limbs; returns the limb carried out of the top. With n == 0 the
// carry is just a.
inline Limb mul_1_add(Limb* x, size_t n, Limb m, Limb a) noexcept {
  Limb carry = a;
  size_t i = 0;
#ifdef MORVANE_HAVE_X86_64_ASM
  if (n >= 4 && base::has_x86_adx()) {
    // The odd limbs first, then the rest four at a time.
    for (; i < n % 4; ++i) {
      const DoubleLimb t = static_cast<DoubleLimb>(x[i]) * m + carry;
      x[i] = static_cast<Limb>(t);
      carry = static_cast<Limb>(t >> kLimbBits);
    }
    return mul_1_adx(x + i, n - i, m, carry);
  }
#endif
  for (; i < n; ++i) {
    // (2^64 - 1)^2 + (2^64 - 1) < 2^128, so this cannot wrap.
    const DoubleLimb t = static_cast<DoubleLimb>(x[i]) * m + carry;
    x[i] = static_cast<Limb>(t);
    carry = static_cast<Limb>(t >> kLimbBits);
  }
  return carry;
}

// r[0, n) += a[0, n) * m; returns the carry limb.
inline Limb addmul_1(Limb* r, const Limb* a, size_t n, Limb m) noexcept {
  Limb carry = 0;
  size_t i = 0;
#ifdef MORVANE_HAVE_X86_64_ASM
  if (n >= 4 && base::has_x86_adx()) {
    for (; i < n % 4; ++i) {
      const DoubleLimb t = static_cast<DoubleLimb>(a[i]) * m + r[i] + carry;
      r[i] = static_cast<Limb>(t);
      carry = static_cast<Limb>(t >> kLimbBits);
    }
    return addmul_1_adx(r + i, a + i, n - i, m, carry);
  }
#endif
  for (; i < n; ++i) {
    // (2^64 - 1)^2 + 2 (2^64 - 1) = 2^128 - 1: no wrap.
    const DoubleLimb t = static_cast<DoubleLimb>(a[i]) * m + r[i] + carry;
    r[i] = static_cast<Limb>(t);
    carry = static_cast<Limb>(t >> kLimbBits);
  }
  return carry;
}

// The count of limbs left after dropping most significant zero limbs.
inline size_t normalized_size(const Limb* x, size_t n) noexcept {
  while (n > 0 && x[n - 1] == 0) --n;
  return n;
}

// 0 for n == 0, else one more than the position of the highest set bit. The top limb must
// be nonzero, and 64 * n must fit in uint64_t.
inline uint64_t bit_length(const Limb* x, size_t n) noexcept {
  if (n == 0) return 0;
  return uint64_t{kLimbBits} * (n - 1) + bit_width(x[n - 1]);
}

}  // namespace morvane::limbs

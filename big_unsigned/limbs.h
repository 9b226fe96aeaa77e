// Arithmetic on raw arrays of 64-bit limbs, least significant limb first: the layer that
// BigUnsigned is written in. Each function touches exactly the limbs it is given.
//
// Where the x86-64 loops of limbs_x86_64.h run, mul_1_add and addmul_1 give them every limb,
// and the other primitives the limbs that fill their groups, taking the low ones left over
// in their portable loops; elsewhere the portable loop takes every limb. The loops that the
// decimal leaves and the schoolbook run per limb are inline here; the rest are in limbs.cpp.
#pragma once

#include "base/config.h"

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "base/allocate.h"
#include "base/bits.h"
#include "base/buffer.h"
#include "base/uint128.h"
#include "big_unsigned/limb.h"
#include "big_unsigned/limbs_x86_64.h"

namespace morvane::big_unsigned::detail {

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

// x = x * m + a over n limbs; returns the limb carried out of the top. With n == 0 the
// carry is just a.
inline Limb mul_1_add(Limb* x, size_t n, Limb m, Limb a) noexcept {
  if (adx_loops_run()) return mul_1_adx(x, n, m, a);
  Limb carry = a;
  for (size_t i = 0; i < n; ++i) {
    // (2^64 - 1)^2 + (2^64 - 1) < 2^128, so this cannot wrap.
    const DoubleLimb t = static_cast<DoubleLimb>(x[i]) * m + carry;
    x[i] = static_cast<Limb>(t);
    carry = static_cast<Limb>(t >> kLimbBits);
  }
  return carry;
}

// r[0, n) += a[0, n) * m; returns the carry limb.
inline Limb addmul_1(Limb* r, const Limb* a, size_t n, Limb m) noexcept {
  if (adx_loops_run()) return addmul_1_adx(r, a, n, m, 0);
  Limb carry = 0;
  for (size_t i = 0; i < n; ++i) {
    // (2^64 - 1)^2 + 2 (2^64 - 1) = 2^128 - 1: no wrap.
    const DoubleLimb t = static_cast<DoubleLimb>(a[i]) * m + r[i] + carry;
    r[i] = static_cast<Limb>(t);
    carry = static_cast<Limb>(t >> kLimbBits);
  }
  return carry;
}

// x = (x * m + first) * m + second over n limbs in one pass: the two products chain their
// carries separately, so a processor overlaps them, and each limb is loaded and stored once
// for both. Leaves in first and second the limbs each product carried out of the top, so
// that first * m + second is what the whole carried.
inline void mul_1_twice(Limb* x, size_t n, Limb m, Limb& first, Limb& second) noexcept {
  const size_t portable = n >= 2 && adx_loops_run() ? n % 2 : n;
  for (size_t i = 0; i < portable; ++i) {
    // As in mul_1_add, neither product can wrap.
    const DoubleLimb once = static_cast<DoubleLimb>(x[i]) * m + first;
    first = static_cast<Limb>(once >> kLimbBits);
    const DoubleLimb twice = static_cast<DoubleLimb>(static_cast<Limb>(once)) * m + second;
    second = static_cast<Limb>(twice >> kLimbBits);
    x[i] = static_cast<Limb>(twice);
  }
  if (portable != n) mul_1_twice_adx(x + portable, n - portable, m, first, second);
}

// out[0, n) = x[0, n) + y[0, n); returns the carry out. out may be x or y.
Limb add_n(Limb* out, const Limb* x, const Limb* y, size_t n) noexcept;
// out[0, n) = x[0, n) - y[0, n); returns the borrow out. out may be x or y.
Limb sub_n(Limb* out, const Limb* x, const Limb* y, size_t n) noexcept;
// x[0, n) += y[0, n); returns the carry out.
inline Limb add_n(Limb* x, const Limb* y, size_t n) noexcept { return add_n(x, x, y, n); }
// x[0, n) -= y[0, n); returns the borrow out.
inline Limb sub_n(Limb* x, const Limb* y, size_t n) noexcept { return sub_n(x, x, y, n); }
// Adds carry into x[0, n); returns what is carried out of the top.
Limb add_1(Limb* x, size_t n, Limb carry) noexcept;
// Subtracts borrow from x[0, n); returns what is borrowed past the top.
Limb sub_1(Limb* x, size_t n, Limb borrow) noexcept;
// x[0, n) += y[0, m) for m <= n; returns the carry out.
Limb add_into(Limb* x, size_t n, const Limb* y, size_t m) noexcept;
// x[0, n) -= y[0, m) for m <= n; returns the borrow out.
Limb sub_from(Limb* x, size_t n, const Limb* y, size_t m) noexcept;
// The sign of x[0, n) - y[0, n): -1, 0 or 1.
int compare(const Limb* x, const Limb* y, size_t n) noexcept;
// x[0, n) >>= 1.
void shift_right_1(Limb* x, size_t n) noexcept;
// x[0, n) = B^n - x, its two's complement.
void negate(Limb* x, size_t n) noexcept;
// x[0, n) /= 3 for x a multiple of 3 modulo B^n.
void divide_exact_by_3(Limb* x, size_t n) noexcept;
// Adds the product of one slice, of n + len limbs, at out: out[0, n) already holds limbs
// and out[n, n + len) gets its first ones here. Products of slices of a long factor by a
// short one are summed this way.
void add_slice_product(Limb* out, const Limb* product, size_t n, size_t len) noexcept;

}  // namespace morvane::big_unsigned::detail

#include "big_unsigned/multiply.h"

#include <stddef.h>

#include "base/move.h"
#include "big_unsigned/ntt.h"
#include "big_unsigned/tuning.h"

namespace morvane::big_unsigned::detail {
namespace {

// out[0, 2n) = a^2 by the schoolbook, n >= 1: each product a_i a_j with i < j once, then
// doubled, then the squares a_i^2: about half the multiplications of a * a. The powers of
// ten that decimal parsing makes are squares.
void sqr_schoolbook(Limb* out, const Limb* a, size_t n) noexcept {
  if (n == 1) {
    const DoubleLimb square = static_cast<DoubleLimb>(a[0]) * a[0];
    out[0] = static_cast<Limb>(square);
    out[1] = static_cast<Limb>(square >> kLimbBits);
    return;
  }
  // Row i adds a_i a[i + 1, n) at limb 2i + 1 and ends at limb n + i, which no row before
  // has reached.
  out[0] = 0;
  copy(out + 1, a + 1, n - 1);
  out[n] = mul_1_add(out + 1, n - 1, a[0], 0);
  for (size_t i = 1; i + 1 < n; ++i) {
    out[n + i] = addmul_1(out + 2 * i + 1, a + i + 1, n - i - 1, a[i]);
  }
  out[2 * n - 1] = 0;
  Limb shifted_out = 0;
  for (size_t k = 0; k < 2 * n; ++k) {
    const Limb limb = out[k];
    out[k] = (limb << 1) | shifted_out;
    shifted_out = limb >> (kLimbBits - 1);
  }
  Limb carry = 0;
  for (size_t i = 0; i < n; ++i) {
    const DoubleLimb square = static_cast<DoubleLimb>(a[i]) * a[i];
    const DoubleLimb low = static_cast<DoubleLimb>(out[2 * i]) + static_cast<Limb>(square) + carry;
    const DoubleLimb high = static_cast<DoubleLimb>(out[2 * i + 1]) +
                            static_cast<Limb>(square >> kLimbBits) + (low >> kLimbBits);
    out[2 * i] = static_cast<Limb>(low);
    out[2 * i + 1] = static_cast<Limb>(high);
    carry = static_cast<Limb>(high >> kLimbBits);
  }
}

// out[0, n) = |x - y| for x of n limbs and y of ny <= n limbs, in one pass; true when
// y > x. out may be x.
bool sub_abs(Limb* out, const Limb* x, size_t n, const Limb* y, size_t ny) noexcept {
  if (normalized_size(x + ny, n - ny) == 0 && compare(x, y, ny) < 0) {
    // x is below B^ny here, so the difference is too.
    sub_n(out, y, x, ny);
    zero(out + ny, n - ny);
    return true;
  }
  const Limb borrow = sub_n(out, x, y, ny);
  if (out != x) copy(out + ny, x + ny, n - ny);
  sub_1(out + ny, n - ny, borrow);
  return false;
}

// out[0, n + 1) = x[0, n) + y[0, ny) for ny <= n, the carry in out[n].
void add_carried(Limb* out, const Limb* x, size_t n, const Limb* y, size_t ny) noexcept {
  const Limb carry = add_n(out, x, y, ny);
  copy(out + ny, x + ny, n - ny);
  out[n] = add_1(out + ny, n - ny, carry);
}

template <bool kUseNtt>
void mul_rec(Limb* out, const Limb* a, size_t na, const Limb* b, size_t nb, Limb* scratch);

// One Karatsuba step for ceil(na / 2) < nb <= na: with a = a0 + a1 B^m, b = b0 + b1 B^m,
// a b = z0 + (z0 + z2 - (a0 - a1)(b0 - b1)) B^m + z2 B^2m. The subtractive form keeps every
// middle factor within m limbs.
template <bool kUseNtt>
void karatsuba_step(Limb* out, const Limb* a, size_t na, const Limb* b, size_t nb, Limb* scratch) {
  const size_t m = (na + 1) / 2;
  const size_t n = na + nb;
  // The differences wait in out, which z0 and z2 fill only after z1 is made; out has at
  // least 3m limbs, as nb > m and na >= 2m - 1.
  Limb* da = out;
  Limb* db = out + m;
  Limb* z1 = scratch;
  Limb* rest = scratch + 2 * m;
  // A square's middle factors are one and the same, and its products squares again.
  const bool square = a == b && na == nb;
  const bool a_neg = sub_abs(da, a, m, a + m, na - m);
  const bool b_neg = square ? a_neg : sub_abs(db, b, m, b + m, nb - m);
  mul_rec<kUseNtt>(z1, da, m, square ? da : db, m, rest);
  mul_rec<kUseNtt>(out, a, m, b, m, rest);
  mul_rec<kUseNtt>(out + 2 * m, a + m, na - m, b + m, nb - m, rest);
  // With z0 = l0 + h0 B^m and z2 = l2 + h2 B^m, adding (z0 + z2) B^m to out takes
  // t = h0 + l2 once for both of its middle blocks: out[m, 2m) = t + l0 and
  // out[2m, 3m) = t + h2, with h2 (n - 3m <= m limbs, perhaps none) left in place above.
  // Everything is modulo B^n, which the product fits, so carries past the top are dropped
  // and a borrow that the sum below makes good may run out there first.
  Limb* l0 = out;
  Limb* h0 = out + m;
  Limb* t = out + 2 * m;
  const Limb* h2 = out + 3 * m;
  const Limb t_carry = add_n(t, h0, m);
  const Limb low_carry = add_n(h0, t, l0, m);
  const Limb high_carry = add_into(t, m, h2, n - 3 * m);
  add_1(out + 2 * m, n - 2 * m, t_carry + low_carry);
  add_1(out + 3 * m, n - 3 * m, t_carry + high_carry);
  if (a_neg == b_neg) {
    sub_1(out + 3 * m, n - 3 * m, sub_n(out + m, z1, 2 * m));
  } else {
    add_1(out + 3 * m, n - 3 * m, add_n(out + m, z1, 2 * m));
  }
}

// x y for x and y of m + 1 limbs whose top limbs hold no more than the small carries of
// a sum of pieces, into v[0, 2m + 1): the m-limb product, then the top limbs' shares
// x[m] y' B^m + y[m] x' B^m + x[m] y[m] B^2m, as one more multiply row at most, rather than
// products of m + 1 limbs whose sizes would not halve evenly.
template <bool kUseNtt>
void mul_evaluated(Limb* v, const Limb* x, const Limb* y, size_t m, Limb* scratch) {
  mul_rec<kUseNtt>(v, x, m, y, m, scratch);
  const auto share = [v, m](const Limb* factor, Limb top) -> Limb {
    if (top == 0) return 0;
    return top == 1 ? add_n(v + m, factor, m) : addmul_1(v + m, factor, m, top);
  };
  Limb top = x[m] * y[m];
  top += share(y, x[m]);
  top += share(x, y[m]);
  v[2 * m] = top;
}

// A factor's value at 1, a0 + a1 + a2 for pieces of m, m and top_size limbs, into
// x[0, m + 1).
void evaluate_at_1(Limb* x, const Limb* a, size_t m, size_t top_size) noexcept {
  add_carried(x, a, m, a + 2 * m, top_size);
  x[m] += add_n(x, a + m, m);
}

// |a0 - a1 + a2| into x[0, m + 1); true when it is negative. a0 + a2 < 2 B^m, so the
// difference keeps at most its carry limb.
bool evaluate_at_minus_1(Limb* x, const Limb* a, size_t m, size_t top_size) noexcept {
  add_carried(x, a, m, a + 2 * m, top_size);
  if (x[m] == 0 && compare(x, a + m, m) < 0) {
    sub_n(x, a + m, x, m);
    return true;
  }
  x[m] -= sub_n(x, a + m, m);
  return false;
}

// a0 + 2 a1 + 4 a2 into x[0, m + 1), below 7 B^m.
void evaluate_at_2(Limb* x, const Limb* a, size_t m, size_t top_size) noexcept {
  copy(x, a, m);
  x[m] = addmul_1(x, a + m, m, 2);
  x[m] += add_1(x + top_size, m - top_size, addmul_1(x, a + 2 * m, top_size, 4));
}

// One Toom-3,2 step, for factors near 3 : 2: with a = a0 + a1 x + a2 x^2 and b = b0 + b1 x
// at x = B^m, the product's four coefficients c0..c3 come from its values at 0, 1, -1 and
// infinity, four products of about m limbs where Karatsuba makes three of about na / 2.
// Needs 2m < na and m < nb, with 3m >= na and 2m >= nb.
template <bool kUseNtt>
void toom32_step(Limb* out, const Limb* a, size_t na, const Limb* b, size_t nb, size_t m,
                 Limb* scratch) {
  const size_t n = na + nb;
  const size_t a2_size = na - 2 * m;
  const size_t b1_size = nb - m;
  const Limb* b1 = b + m;
  // The values at 1 and -1 take 2m + 1 limbs each; their factors wait in out, of at least
  // 3m + 2 limbs, until c0 and c3 are made there.
  const size_t nv = 2 * m + 1;
  Limb* v1 = scratch;
  Limb* vm1 = scratch + nv;
  Limb* rest = scratch + 2 * nv;
  Limb* ea = out;
  Limb* eb = out + m + 1;

  // At -1, with vm1_neg its sign; at 1, below 3 B^m times 2 B^m.
  bool vm1_neg = evaluate_at_minus_1(ea, a, m, a2_size);
  vm1_neg ^= sub_abs(eb, b, m, b1, b1_size);
  eb[m] = 0;
  mul_evaluated<kUseNtt>(vm1, ea, eb, m, rest);
  evaluate_at_1(ea, a, m, a2_size);
  add_carried(eb, b, m, b1, b1_size);
  mul_evaluated<kUseNtt>(v1, ea, eb, m, rest);

  // At 0 and infinity, c0 = a0 b0 and c3 = a2 b1, in place.
  mul_rec<kUseNtt>(out, a, m, b, m, rest);
  zero(out + 2 * m, m);
  mul_rec<kUseNtt>(out + 3 * m, a + 2 * m, a2_size, b1, b1_size, rest);

  // v(1) - v(-1) = 2 (c1 + c3) and v(1) = (c0 + c2) + (c1 + c3).
  if (vm1_neg) {
    add_n(vm1, v1, vm1, nv);
  } else {
    sub_n(vm1, v1, vm1, nv);
  }
  shift_right_1(vm1, nv);
  sub_n(v1, vm1, nv);
  // c1 = (c1 + c3) - c3 and c2 = (c0 + c2) - c0, each below 2 B^2m, added at m and 2m;
  // c2 is nonzero only within the product's n - 2m limbs.
  sub_from(vm1, nv, out + 3 * m, a2_size + b1_size);
  sub_from(v1, nv, out, 2 * m);
  add_into(out + m, n - m, vm1, nv);
  add_into(out + 2 * m, n - 2 * m, v1, nv < n - 2 * m ? nv : n - 2 * m);
}

// One Toom-3 step for nearly equal factors, 2m < nb <= na <= 3m: each in three pieces at
// x = B^m, the product's five coefficients r0..r4 from its values at 0, 1, -1, 2 and
// infinity, five products of about m limbs where Karatsuba makes three of 1.5 m. Bodrato's
// sequence interpolates with two halvings and one exact division by 3. Only the value at -1
// may be negative: it is kept as its two's complement over 2m + 1 limbs, which every value
// here fits, so that the sequence runs as written, modulo B^(2m + 1).
template <bool kUseNtt>
void toom33_step(Limb* out, const Limb* a, size_t na, const Limb* b, size_t nb, size_t m,
                 Limb* scratch) {
  const size_t n = na + nb;
  const size_t a2_size = na - 2 * m;
  const size_t b2_size = nb - 2 * m;
  // A square's values are squares again, of one evaluated factor.
  const bool square = a == b && na == nb;
  // The values at 1, -1 and 2 (below 49 B^2m) take 2m + 1 limbs each; their factors wait
  // in out, of at least 4m + 2 limbs, until r0 and r4 are made there.
  const size_t nv = 2 * m + 1;
  Limb* v1 = scratch;
  Limb* vm1 = scratch + nv;
  Limb* v2 = scratch + 2 * nv;
  Limb* rest = scratch + 3 * nv;
  Limb* ea = out;
  Limb* eb = square ? ea : out + m + 1;

  // A square's value at -1 is a square too, whatever the sign of its factor.
  const bool a_neg = evaluate_at_minus_1(ea, a, m, a2_size);
  const bool vm1_neg = !square && a_neg != evaluate_at_minus_1(eb, b, m, b2_size);
  mul_evaluated<kUseNtt>(vm1, ea, eb, m, rest);
  if (vm1_neg) negate(vm1, nv);
  evaluate_at_1(ea, a, m, a2_size);
  if (!square) evaluate_at_1(eb, b, m, b2_size);
  mul_evaluated<kUseNtt>(v1, ea, eb, m, rest);
  evaluate_at_2(ea, a, m, a2_size);
  if (!square) evaluate_at_2(eb, b, m, b2_size);
  mul_evaluated<kUseNtt>(v2, ea, eb, m, rest);

  // At 0 and infinity, r0 = a0 b0 and r4 = a2 b2, in place.
  mul_rec<kUseNtt>(out, a, m, b, m, rest);
  zero(out + 2 * m, 2 * m);
  const Limb* r4 = out + 4 * m;
  const size_t r4_size = a2_size + b2_size;
  mul_rec<kUseNtt>(out + 4 * m, a + 2 * m, a2_size, b + 2 * m, b2_size, rest);

  // v2 = (v(2) - v(-1)) / 3 = r1 + r2 + 3 r3 + 5 r4; v1 = (v(1) - v(-1)) / 2 = r1 + r3;
  // vm1 = v(-1) - r0 = -r1 + r2 - r3 + r4.
  sub_n(v2, vm1, nv);
  divide_exact_by_3(v2, nv);
  sub_n(v1, vm1, nv);
  shift_right_1(v1, nv);
  sub_from(vm1, nv, out, 2 * m);
  // v2 = (v2 - vm1) / 2 - 2 r4 = r1 + 2 r3, then r3; vm1 = vm1 + v1 - r4 = r2; v1 = r1.
  sub_n(v2, vm1, nv);
  shift_right_1(v2, nv);
  sub_from(v2, nv, r4, r4_size);
  sub_from(v2, nv, r4, r4_size);
  add_n(vm1, v1, nv);
  sub_from(vm1, nv, r4, r4_size);
  sub_n(v2, v1, nv);
  sub_n(v1, v2, nv);
  // r3 is nonzero only within the product's n - 3m limbs.
  add_into(out + m, n - m, v1, nv);
  add_into(out + 2 * m, n - 2 * m, vm1, nv);
  add_into(out + 3 * m, n - 3 * m, v2, nv < n - 3 * m ? nv : n - 3 * m);
}

// a much longer than b: b times each nb-limb slice of a, added in place.
template <bool kUseNtt>
void mul_unbalanced(Limb* out, const Limb* a, size_t na, const Limb* b, size_t nb, Limb* scratch) {
  mul_rec<kUseNtt>(out, a, nb, b, nb, scratch);
  Limb* tmp = scratch;
  Limb* rest = scratch + 2 * nb;
  for (size_t k = nb; k < na; k += nb) {
    const size_t len = nb < na - k ? nb : na - k;
    mul_rec<kUseNtt>(tmp, a + k, len, b, nb, rest);
    add_slice_product(out + k, tmp, nb, len);
  }
}

// The piece size of a Toom-3,2 step for na >= nb, or 0 where it does not apply: the
// factors too small or too near in size (Karatsuba's three products then cost less), or
// pieces that leave a2 or b1 empty.
size_t toom32_piece(size_t na, size_t nb) noexcept {
  if (nb < kToom32Threshold || kToom32MaxRatio * na < kToom32MaxRatioScale * nb) return 0;
  const size_t by_a = (na + 2) / 3;
  const size_t by_b = (nb + 1) / 2;
  const size_t m = by_a > by_b ? by_a : by_b;
  return 2 * m < na && m < nb ? m : 0;
}

// The piece size of a Toom-3 step for na >= nb, or 0 where it does not apply: factors too
// small, or b too short for three pieces of a's.
size_t toom33_piece(size_t na, size_t nb, bool square) noexcept {
  if (nb < (square ? kToom3SquareThreshold : kToom33Threshold)) return 0;
  const size_t m = (na + 2) / 3;
  return 2 * m < nb ? m : 0;
}

template <bool kUseNtt>
void mul_rec(Limb* out, const Limb* a, size_t na, const Limb* b, size_t nb, Limb* scratch) {
  if (na < nb) {
    base::swap(a, b);
    base::swap(na, nb);
  }
  const bool square = a == b && na == nb;
  if (nb < (square ? kKaratsubaSquareThreshold : kKaratsubaThreshold)) {
    if (square) {
      sqr_schoolbook(out, a, na);
    } else {
      mul_schoolbook(out, a, na, b, nb);
    }
  } else if (kUseNtt && nb >= ntt_mul_threshold(na + nb) && ntt_fits(na + nb)) {
    mul_ntt(out, a, na, b, nb);
  } else if (nb <= (na + 1) / 2) {
    mul_unbalanced<kUseNtt>(out, a, na, b, nb, scratch);
  } else if (const size_t m = toom32_piece(na, nb); m != 0) {
    toom32_step<kUseNtt>(out, a, na, b, nb, m, scratch);
  } else if (const size_t m3 = toom33_piece(na, nb, square); m3 != 0) {
    toom33_step<kUseNtt>(out, a, na, b, nb, m3, scratch);
  } else {
    karatsuba_step<kUseNtt>(out, a, na, b, nb, scratch);
  }
}

}  // namespace

size_t mul_scratch_size(size_t na, size_t nb) noexcept {
  // A Karatsuba step takes 2 ceil(na / 2) and recurses on half the size; a Toom-3,2 step
  // 4m + 2 for m <= 5 na / 12 + 1, a Toom-3 step 6m + 3 for m <= na / 3 + 1, each
  // recursing on m; an unbalanced slice takes 2 nb <= na and recurses on nb. Each stays
  // under 4 na for all its levels, plus the rounding up, at most 16 limbs a level, and each
  // level at least halves a size_t.
  constexpr size_t kMaxDepth = sizeof(size_t) * 8;
  return 4 * (na > nb ? na : nb) + 16 * kMaxDepth;
}

void mul(Limb* out, const Limb* a, size_t na, const Limb* b, size_t nb, Limb* scratch) {
  mul_rec<true>(out, a, na, b, nb, scratch);
}

void mul_without_transforms(Limb* out, const Limb* a, size_t na, const Limb* b, size_t nb,
                            Limb* scratch) {
  mul_rec<false>(out, a, na, b, nb, scratch);
}

void mul_schoolbook(Limb* out, const Limb* a, size_t na, const Limb* b, size_t nb) noexcept {
  copy(out, a, na);
  out[na] = mul_1_add(out, na, b[0], 0);
  for (size_t j = 1; j < nb; ++j) out[na + j] = addmul_1(out + j, a, na, b[j]);
}

}  // namespace morvane::big_unsigned::detail

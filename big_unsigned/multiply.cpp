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

// out[0, n) = |x - y| for x of n limbs and y of ny <= n limbs; true when y > x.
bool sub_abs(Limb* out, const Limb* x, size_t n, const Limb* y, size_t ny) noexcept {
  bool y_larger = false;
  if (normalized_size(x + ny, n - ny) == 0) {
    size_t i = ny;
    while (i > 0 && x[i - 1] == y[i - 1]) --i;
    y_larger = i > 0 && y[i - 1] > x[i - 1];
  }
  if (y_larger) {
    // x is below B^ny here, so the difference is too.
    copy(out, y, ny);
    sub_n(out, x, ny);
    zero(out + ny, n - ny);
  } else {
    copy(out, x, n);
    sub_1(out + ny, n - ny, sub_n(out, y, ny));
  }
  return y_larger;
}

template <bool kUseNtt>
void mul_rec(Limb* out, const Limb* a, size_t na, const Limb* b, size_t nb, Limb* scratch);

// One Karatsuba step for ceil(na / 2) < nb <= na: with a = a0 + a1 B^m, b = b0 + b1 B^m,
// a b = z0 + (z0 + z2 - (a0 - a1)(b0 - b1)) B^m + z2 B^2m. The subtractive form keeps every
// middle factor within m limbs.
template <bool kUseNtt>
void karatsuba_step(Limb* out, const Limb* a, size_t na, const Limb* b, size_t nb, Limb* scratch) {
  const size_t m = (na + 1) / 2;
  Limb* da = scratch;
  Limb* db = scratch + m;
  Limb* z1 = scratch + 2 * m;
  Limb* rest = scratch + 4 * m;
  // A square's middle factors are one and the same, and its products squares again.
  const bool square = a == b && na == nb;
  const bool a_neg = sub_abs(da, a, m, a + m, na - m);
  const bool b_neg = square ? a_neg : sub_abs(db, b, m, b + m, nb - m);
  mul_rec<kUseNtt>(z1, da, m, square ? da : db, m, rest);
  mul_rec<kUseNtt>(out, a, m, b, m, rest);
  mul_rec<kUseNtt>(out + 2 * m, a + m, na - m, b + m, nb - m, rest);
  // The middle term z0 + z2 -/+ |a0 - a1| |b0 - b1| = a0 b1 + a1 b0 >= 0, kept as 2m limbs
  // and a small top carry that the sign of the difference cannot take below zero.
  const size_t n2 = na + nb - 2 * m;
  Limb* mid = rest;  // the recursion is done with rest
  copy(mid, out, 2 * m);
  Limb top = add_1(mid + n2, 2 * m - n2, add_n(mid, out + 2 * m, n2));
  if (a_neg == b_neg) {
    top -= sub_n(mid, z1, 2 * m);
  } else {
    top += add_n(mid, z1, 2 * m);
  }
  const Limb carry = add_n(out + m, mid, 2 * m);
  // What spills past out[3m) always fits, since the whole product does.
  add_1(out + 3 * m, na + nb - 3 * m, carry + top);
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

template <bool kUseNtt>
void mul_rec(Limb* out, const Limb* a, size_t na, const Limb* b, size_t nb, Limb* scratch) {
  if (na < nb) {
    base::swap(a, b);
    base::swap(na, nb);
  }
  if (nb < kKaratsubaThreshold) {
    if (a == b && na == nb) {
      sqr_schoolbook(out, a, na);
    } else {
      mul_schoolbook(out, a, na, b, nb);
    }
  } else if (kUseNtt && nb >= ntt_mul_threshold(na + nb) && ntt_fits(na + nb)) {
    mul_ntt(out, a, na, b, nb);
  } else if (nb > (na + 1) / 2) {
    karatsuba_step<kUseNtt>(out, a, na, b, nb, scratch);
  } else {
    mul_unbalanced<kUseNtt>(out, a, na, b, nb, scratch);
  }
}

}  // namespace

size_t mul_scratch_size(size_t na, size_t nb) noexcept {
  // A Karatsuba step takes 4 ceil(na / 2) and recurses on half the size; an unbalanced
  // slice takes 2 nb <= na and recurses on nb. Both stay under 4 na plus the rounding up,
  // at most 4 limbs a level, and each level at least halves a size_t.
  constexpr size_t kMaxDepth = sizeof(size_t) * 8;
  return 4 * (na > nb ? na : nb) + 4 * kMaxDepth;
}

void mul(Limb* out, const Limb* a, size_t na, const Limb* b, size_t nb, Limb* scratch) {
  mul_rec<true>(out, a, na, b, nb, scratch);
}

void mul_karatsuba(Limb* out, const Limb* a, size_t na, const Limb* b, size_t nb, Limb* scratch) {
  mul_rec<false>(out, a, na, b, nb, scratch);
}

void mul_schoolbook(Limb* out, const Limb* a, size_t na, const Limb* b, size_t nb) noexcept {
  copy(out, a, na);
  out[na] = mul_1_add(out, na, b[0], 0);
  for (size_t j = 1; j < nb; ++j) out[na + j] = addmul_1(out + j, a, na, b[j]);
}

}  // namespace morvane::big_unsigned::detail

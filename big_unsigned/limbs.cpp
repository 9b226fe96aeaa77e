/*
 * Carries and borrows travel from the lowest limb up and are returned to the caller. add_n and
 * sub_n run the low n % 4 limbs portably and pass their carry on to the assembly-backed loops for
 * the rest. The mixed-length operations chain one of these with add_1 or sub_1, which ripple what
 * is left through the upper limbs.
 */
#include "big_unsigned/limbs.h"

#include <stddef.h>

namespace morvane::big_unsigned::detail {

Limb add_n(Limb* out, const Limb* x, const Limb* y, size_t n) noexcept {
  const size_t portable = n >= 4 && kAdcLoopsRun ? n % 4 : n;
  Limb carry = 0;
  for (size_t i = 0; i < portable; ++i) {
    const Limb s = x[i] + y[i];
    const Limb c1 = s < y[i] ? 1 : 0;
    out[i] = s + carry;
    // At most one of the two carries is set: if x + y wrapped, s is at most 2^64 - 2, so adding 1
    // cannot wrap again.
    carry = c1 | (out[i] < s ? 1 : 0);
  }
  if (portable == n) return carry;
  return add_n_adc(out + portable, x + portable, y + portable, n - portable, carry);
}

Limb sub_n(Limb* out, const Limb* x, const Limb* y, size_t n) noexcept {
  const size_t portable = n >= 4 && kAdcLoopsRun ? n % 4 : n;
  Limb borrow = 0;
  for (size_t i = 0; i < portable; ++i) {
    const Limb xi = x[i];
    const Limb d = xi - y[i];
    const Limb b1 = d > xi ? 1 : 0;
    out[i] = d - borrow;
    // A first borrow leaves d at least 1, so the second subtraction cannot borrow too.
    borrow = b1 | (out[i] > d ? 1 : 0);
  }
  if (portable == n) return borrow;
  return sub_n_sbb(out + portable, x + portable, y + portable, n - portable, borrow);
}

Limb add_1(Limb* x, size_t n, Limb carry) noexcept {
  for (size_t i = 0; i < n && carry != 0; ++i) {
    x[i] += carry;
    carry = x[i] < carry ? 1 : 0;
  }
  return carry;
}

Limb sub_1(Limb* x, size_t n, Limb borrow) noexcept {
  for (size_t i = 0; i < n && borrow != 0; ++i) {
    const Limb before = x[i];
    x[i] -= borrow;
    borrow = before < borrow ? 1 : 0;
  }
  return borrow;
}

Limb add_into(Limb* x, size_t n, const Limb* y, size_t m) noexcept {
  return add_1(x + m, n - m, add_n(x, y, m));
}

Limb sub_from(Limb* x, size_t n, const Limb* y, size_t m) noexcept {
  return sub_1(x + m, n - m, sub_n(x, y, m));
}

int compare(const Limb* x, const Limb* y, size_t n) noexcept {
  while (n > 0 && x[n - 1] == y[n - 1]) --n;
  if (n == 0) return 0;
  return x[n - 1] > y[n - 1] ? 1 : -1;
}

void shift_right_1(Limb* x, size_t n) noexcept {
  // Going upwards reads x[i + 1] before its own shift changes it.
  for (size_t i = 0; i + 1 < n; ++i) x[i] = (x[i] >> 1) | (x[i + 1] << (kLimbBits - 1));
  if (n != 0) x[n - 1] >>= 1;
}

void negate(Limb* x, size_t n) noexcept {
  for (size_t i = 0; i < n; ++i) x[i] = ~x[i];
  // For zero the carry ripples through every limb and is dropped, leaving zero.
  add_1(x, n, 1);
}

void divide_exact_by_3(Limb* x, size_t n) noexcept {
  // Limb by limb from the bottom: q = x * 3^-1 modulo B is the one quotient limb that
  // leaves 3q - x a multiple of B, and 3q's high limb is what the limbs above still owe.
  constexpr Limb kInverseOf3 = 0xaaaaaaaaaaaaaaab;
  // For limbs {1, 2}, q is 0xaaaaaaaaaaaaaaab and 3q is 2 * 2^64 + 1, so 2 is owed and the next
  // limb becomes 0.
  Limb owed = 0;
  for (size_t i = 0; i < n; ++i) {
    const Limb borrow = x[i] < owed ? 1 : 0;
    const Limb q = (x[i] - owed) * kInverseOf3;
    x[i] = q;
    owed = static_cast<Limb>((static_cast<DoubleLimb>(q) * 3) >> kLimbBits) + borrow;
  }
}

void add_slice_product(Limb* out, const Limb* product, size_t n, size_t len) noexcept {
  // The copy must come first, since the carry from the low n limbs is added into these.
  copy(out + n, product + n, len);
  add_1(out + n, len, add_n(out, product, n));
}

}  // namespace morvane::big_unsigned::detail

#include "big_unsigned/limbs.h"

#include <stddef.h>

namespace morvane::big_unsigned::detail {

Limb add_n(Limb* x, const Limb* y, size_t n) noexcept {
  const size_t portable = n >= 4 && kAdcLoopsRun ? n % 4 : n;
  Limb carry = 0;
  for (size_t i = 0; i < portable; ++i) {
    const Limb s = x[i] + y[i];
    const Limb c1 = s < x[i] ? 1 : 0;
    x[i] = s + carry;
    carry = c1 | (x[i] < s ? 1 : 0);
  }
  if (portable == n) return carry;
  return add_n_adc(x + portable, y + portable, n - portable, carry);
}

Limb sub_n(Limb* x, const Limb* y, size_t n) noexcept {
  const size_t portable = n >= 4 && kAdcLoopsRun ? n % 4 : n;
  Limb borrow = 0;
  for (size_t i = 0; i < portable; ++i) {
    const Limb d = x[i] - y[i];
    const Limb b1 = d > x[i] ? 1 : 0;
    x[i] = d - borrow;
    borrow = b1 | (x[i] > d ? 1 : 0);
  }
  if (portable == n) return borrow;
  return sub_n_sbb(x + portable, y + portable, n - portable, borrow);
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

void add_slice_product(Limb* out, const Limb* product, size_t n, size_t len) noexcept {
  copy(out + n, product + n, len);
  add_1(out + n, len, add_n(out, product, n));
}

}  // namespace morvane::big_unsigned::detail

// Products of limb arrays, least significant limb first. mul picks the algorithm by size;
// the others are exposed so tests and benchmarks can drive each one at any size.
#pragma once

#include <stddef.h>

#include "big_unsigned/limbs.h"
#include "big_unsigned/tuning.h"

namespace morvane::limbs {

// Scratch that mul and mul_karatsuba need for factors of na >= nb limbs.
size_t mul_scratch_size(size_t na, size_t nb) noexcept;

// Each sets out[0, na + nb) = a * b, for any na, nb >= 1, with out disjoint from a and b
// and scratch of at least mul_scratch_size(max(na, nb), min(na, nb)) limbs (unused by the
// schoolbook and the transform).
void mul(Limb* out, const Limb* a, size_t na, const Limb* b, size_t nb, Limb* scratch);
void mul_schoolbook(Limb* out, const Limb* a, size_t na, const Limb* b, size_t nb);
// Karatsuba all the way down to the schoolbook, never the transform.
void mul_karatsuba(Limb* out, const Limb* a, size_t na, const Limb* b, size_t nb, Limb* scratch);

// x[0, n) += y[0, n); returns the carry out.
Limb add_n(Limb* x, const Limb* y, size_t n) noexcept;
// x[0, n) -= y[0, n); returns the borrow out.
Limb sub_n(Limb* x, const Limb* y, size_t n) noexcept;
// Adds carry into x[0, n); returns what is carried out of the top.
Limb add_1(Limb* x, size_t n, Limb carry) noexcept;
// Subtracts borrow from x[0, n); returns what is borrowed past the top.
Limb sub_1(Limb* x, size_t n, Limb borrow) noexcept;
// x[0, n) += y[0, m) for m <= n; returns the carry out.
Limb add_into(Limb* x, size_t n, const Limb* y, size_t m) noexcept;
// Adds the product of one slice, of n + len limbs, at out: out[0, n) already holds limbs
// and out[n, n + len) gets its first ones here. Products of slices of a long factor by a
// short one are summed this way.
void add_slice_product(Limb* out, const Limb* product, size_t n, size_t len) noexcept;

}  // namespace morvane::limbs

// Products of limb arrays, least significant limb first. mul picks the algorithm by size;
// the schoolbook and the steps without the transforms are named too, so that tests and
// benchmarks can drive each at any size.
#pragma once

#include "base/config.h"

#include <stddef.h>

#include "big_unsigned/limbs.h"

namespace morvane::big_unsigned::detail {

// Scratch that mul and mul_without_transforms need for factors of na >= nb limbs.
size_t mul_scratch_size(size_t na, size_t nb) noexcept;

// Each sets out[0, na + nb) = a * b, with out disjoint from a and b.

// For any na, nb >= 1, with scratch of at least mul_scratch_size(max(na, nb), min(na, nb))
// limbs.
void mul(Limb* out, const Limb* a, size_t na, const Limb* b, size_t nb, Limb* scratch);
// The same by Toom-3, Toom-3,2 and Karatsuba all the way down to the schoolbook, never the
// transforms.
void mul_without_transforms(Limb* out, const Limb* a, size_t na, const Limb* b, size_t nb,
                            Limb* scratch);
// The schoolbook, which mul takes below kKaratsubaThreshold, for na >= nb >= 1: the longer
// factor in the inner loop.
void mul_schoolbook(Limb* out, const Limb* a, size_t na, const Limb* b, size_t nb) noexcept;

}  // namespace morvane::big_unsigned::detail

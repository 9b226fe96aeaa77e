// Products of limb arrays, least significant limb first. mul picks the algorithm by size;
// the others are exposed so tests and benchmarks can drive each one at any size.
#pragma once

#include <cstddef>

#include "big_unsigned/limbs.h"

namespace morvane::limbs {

// Crossovers of mul, in limbs of the smaller factor, read off bench/mul_bench (medians of
// interleaved repetitions) on the development machine, an AMD EPYC at 2.6 GHz, for
// products of n by 0.7 n limbs, the shape decimal parsing makes. Schoolbook against one Karatsuba
// step: 781 against 967 ns at n = 40, 1456 against 1289 ns at 48.
inline constexpr std::size_t kKaratsubaThreshold = 48;
// Karatsuba against the transform: 172 against 388 us at 768 x 537 limbs, even at 1024 x
// 716 (340 against 365 us), 635 against 554 us at 1536 x 1075. (The transform's cost jumps
// at each power of two of na + nb.)
inline constexpr std::size_t kNttThreshold = 1000;
// The same for the AVX2 transforms (ntt_avx2.h): against Karatsuba 17 against 10 us at
// 128 x 89 limbs, 32-36 against 36 us at 256 x 179.
inline constexpr std::size_t kAvx2NttThreshold = 200;

// Scratch that mul and mul_karatsuba need for factors of na >= nb limbs.
std::size_t mul_scratch_size(std::size_t na, std::size_t nb) noexcept;

// Each sets out[0, na + nb) = a * b, for any na, nb >= 1, with out disjoint from a and b
// and scratch of at least mul_scratch_size(max(na, nb), min(na, nb)) limbs (unused by the
// schoolbook and the transform).
void mul(Limb* out, const Limb* a, std::size_t na, const Limb* b, std::size_t nb, Limb* scratch);
void mul_schoolbook(Limb* out, const Limb* a, std::size_t na, const Limb* b, std::size_t nb);
// Karatsuba all the way down to the schoolbook, never the transform.
void mul_karatsuba(Limb* out, const Limb* a, std::size_t na, const Limb* b, std::size_t nb,
                   Limb* scratch);

// x[0, n) += y[0, n); returns the carry out.
Limb add_n(Limb* x, const Limb* y, std::size_t n) noexcept;
// x[0, n) -= y[0, n); returns the borrow out.
Limb sub_n(Limb* x, const Limb* y, std::size_t n) noexcept;
// Adds carry into x[0, n); returns what is carried out of the top.
Limb add_1(Limb* x, std::size_t n, Limb carry) noexcept;
// Subtracts borrow from x[0, n); returns what is borrowed past the top.
Limb sub_1(Limb* x, std::size_t n, Limb borrow) noexcept;
// x[0, n) += y[0, m) for m <= n; returns the carry out.
Limb add_into(Limb* x, std::size_t n, const Limb* y, std::size_t m) noexcept;
// Adds the product of one slice, of n + len limbs, at out: out[0, n) already holds limbs
// and out[n, n + len) gets its first ones here. Products of slices of a long factor by a
// short one are summed this way.
void add_slice_product(Limb* out, const Limb* product, std::size_t n, std::size_t len) noexcept;

}  // namespace morvane::limbs

// The AVX2 number-theoretic transforms over one prime of ntt_avx2_prime.h, forward and
// inverse, for the products in ntt_avx2.cpp. A transform of n = 2^k >= 16 points takes the
// tables of roots that make_roots makes for at least n points. Arrays of points are
// aligned to 32 bytes.
#pragma once

#include "base/config.h"

#include <stddef.h>

#ifdef MORVANE_HAVE_X86_64_AVX2

#include "big_unsigned/limbs.h"

namespace morvane::big_unsigned::detail::ntt_avx2 {

// The table of one prime k for every transform of up to 2^log_n points (log_n >= 4), of
// max(2^log_n, 32) doubles: tw[len + j] = w^j for the primitive (2 len)-th root w, for
// every len = 2^i < 2^log_n. The inverse transforms take the same table.
void make_roots(double* tw, unsigned log_n, int k) noexcept;

// x[0, n) = the forward transform of a[0, na) mod prime k, zero-padded to n >= na points:
// natural order in, bit-reversed order (and a shuffle within each 8 points) out, values in
// (-p, p).
void load_forward(double* x, size_t n, const Limb* a, size_t na, const double* tw, int k) noexcept;

// x[i] = x[i] / n mod prime k for i < n: the inverse transform's scale, taken out of one
// factor beforehand.
void divide_by_length(double* x, size_t n, int k) noexcept;

// x[i] = x[i] y[i] mod prime k for i < n.
void pointwise(double* x, const double* y, size_t n, int k) noexcept;

// The inverse of load_forward's transform, scaled by n, in place: its order in, natural
// order out. It runs the transform's own roots rather than their inverses, which takes the
// points back to index -i mod n: point i of the result is in x[(n - i) mod n].
void inverse(double* x, size_t n, const double* tw, int k) noexcept;

}  // namespace morvane::big_unsigned::detail::ntt_avx2

#endif

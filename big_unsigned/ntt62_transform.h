// The number-theoretic transforms over one prime, forward and inverse, for the products in
// ntt.cpp. A transform of n = 2^k points takes the table of roots that make_twiddles makes
// for at least n points.
#pragma once

#include "base/config.h"

#include <stddef.h>

#include "big_unsigned/limbs.h"
#include "big_unsigned/ntt62_prime.h"

namespace morvane::big_unsigned::detail::ntt62 {

// tw[2 (len + j)] = w^j for the primitive (2 len)-th root w, canonical, and
// tw[2 (len + j) + 1] its Shoup quotient, for every len = 2^k < 2^log_n: 2^(log_n + 1) limbs.
void make_twiddles(Limb* tw, unsigned log_n, Prime f);

// x[0, n) = the forward transform of a[0, na) mod the prime, zero-padded to n >= na points:
// natural order in, bit-reversed order out, values lazily in [0, 2p).
void load_forward(Limb* x, size_t n, const Limb* a, size_t na, const Limb* tw, Prime f) noexcept;

// The inverse of load_forward's transform, in place: bit-reversed order in, natural order
// out, scaled by n.
void inverse(Limb* x, size_t n, const Limb* tw, Prime f) noexcept;

}  // namespace morvane::big_unsigned::detail::ntt62

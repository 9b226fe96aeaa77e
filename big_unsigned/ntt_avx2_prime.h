// Arithmetic modulo the three primes of the AVX2 transforms, four values at a time in
// doubles, shared by the transforms (ntt_avx2_transform.cpp) and the recombination of
// their results (ntt_avx2.cpp).
#pragma once

#include "base/config.h"

#ifdef MORVANE_HAVE_X86_64_AVX2

#include "big_unsigned/f64x4.h"
#include "big_unsigned/limbs.h"
#include "big_unsigned/ntt_common.h"

namespace morvane::big_unsigned::detail::ntt_avx2 {

using f64x4::F64x4;

// The three largest primes below 2^50 - 2^45 of the form c * 2^24 + 1, with a generator
// of each one's multiplicative group. Below 2^50 - 2^45 the bounds of mul_mod hold for
// inputs up to a little over 2p. Their product exceeds 2^149, above any coefficient of a
// product of up to 2^21 limbs.
inline constexpr Limb kPrimes[3] = {1090715165655041u, 1090714494566401u, 1090714259685377u};
inline constexpr Limb kGenerators[3] = {3, 14, 3};
inline constexpr unsigned kMaxLog = 21;

static_assert(kPrimes[0] < (Limb{1} << 50) - (Limb{1} << 45));
static_assert(((kPrimes[2] - 1) & ((Limb{1} << 24) - 1)) == 0);

// x mod p in (-p/2, p/2], as the transforms keep their constants.
constexpr double centered(Limb x, Limb p) {
  const Limb r = x % p;
  return r > p / 2 ? -static_cast<double>(p - r) : static_cast<double>(r);
}

constexpr Limb inverse_mod(Limb x, Limb p) { return pow_mod(x % p, p - 2, p); }

// The vectors of one prime. Values are doubles that hold integers, in (-2p, 2p) at most;
// every product below is exact as the rounded product plus its error.
struct Modulus {
  F64x4 p;
  F64x4 pinv;  // 1 / p, rounded
};

MORVANE_AVX2 inline Modulus modulus(int k) noexcept {
  const double p = static_cast<double>(kPrimes[k]);
  return {f64x4::broadcast(p), f64x4::broadcast(1.0 / p)};
}

// s - p round(s / p), in [-p/2 - 1, p/2 + 1], for |s| < 2^52.
MORVANE_AVX2 inline F64x4 reduce(F64x4 s, Modulus m) noexcept {
  const F64x4 q = f64x4::round_nearest(f64x4::mul(s, m.pinv));
  return f64x4::neg_mul_add(q, m.p, s);
}

// a b - q p for q the nearest integer to a b / p, up to rounding: exactly a b mod p, in
// (-p, p), for |a b / p| <= 2^50. Then h / p is within 3 2^-53 2^50 of a b / p, q within
// 0.875 of it, and h - q p below 2^51, an integer, exact; l = a b - h is exact too.
MORVANE_AVX2 inline F64x4 mul_mod(F64x4 a, F64x4 b, Modulus m) noexcept {
  const F64x4 h = f64x4::mul(a, b);
  const F64x4 l = f64x4::mul_sub(a, b, h);
  const F64x4 q = f64x4::round_nearest(f64x4::mul(h, m.pinv));
  return f64x4::add(f64x4::neg_mul_add(q, m.p, h), l);
}

// x + p where x < 0: [0, p) from (-p, p).
MORVANE_AVX2 inline F64x4 canonical(F64x4 x, Modulus m) noexcept {
  return f64x4::add(x, f64x4::where_negative(x, m.p));
}

}  // namespace morvane::big_unsigned::detail::ntt_avx2

#endif

// Arithmetic modulo the three primes of the 62-bit transforms, shared by the transforms
// themselves (ntt62_transform.cpp) and the products built on them (ntt62.cpp).
#pragma once

#include "base/config.h"

#include "big_unsigned/limbs.h"
#include "big_unsigned/ntt_common.h"

namespace morvane::big_unsigned::detail::ntt62 {

// Each prime is c * 2^32 + 1, so every power-of-two transform up to 2^32 points exists.
inline constexpr unsigned kMaxLog = 32;

// Arithmetic modulo p in Montgomery form with R = 2^64. The transforms take a Prime by
// value: a copy that their stores through limb pointers cannot alias, so its fields stay
// in registers. Values stay lazily in [0, 2p);
// p < 2^62 leaves room for sums up to 4p in a limb.
struct Prime {
  Limb p;
  Limb p2;    // 2p
  Limb pinv;  // p^-1 mod 2^64
  Limb r;     // R mod p: one, in Montgomery form
  Limb r2;    // R^2 mod p: turns a plain value into Montgomery form
  Limb root;  // a primitive 2^32-th root of unity, in Montgomery form
};

constexpr Prime make_prime(Limb p, Limb generator) {
  Prime f{};
  f.p = p;
  f.p2 = 2 * p;
  Limb inv = p;  // right to 3 bits for odd p; each Newton step doubles that
  for (int i = 0; i < 5; ++i) inv *= 2 - p * inv;
  f.pinv = inv;
  f.r = static_cast<Limb>((DoubleLimb{1} << 64) % p);
  f.r2 = static_cast<Limb>(static_cast<DoubleLimb>(f.r) * f.r % p);
  const Limb w = pow_mod(generator, (p - 1) >> kMaxLog, p);
  f.root = static_cast<Limb>(static_cast<DoubleLimb>(w) * f.r % p);
  return f;
}

// The three largest primes below 2^62 of the form c * 2^32 + 1, with a generator of each
// one's multiplicative group. Their product exceeds 2^185, above any coefficient of a
// product of fewer than 2^57 limbs.
inline constexpr Prime kPrimes[3] = {
    make_prime(4611685941117976577u, 3),
    make_prime(4611685692009873409u, 19),
    make_prime(4611685606110527489u, 3),
};

static_assert(kPrimes[0].p * kPrimes[0].pinv == 1);
static_assert(kPrimes[0].p < (Limb{1} << 62) && kPrimes[2].p > (Limb{1} << 61));

// a * b * R^-1 mod p, in [0, 2p), for a * b < 2^64 * p.
inline Limb mont_mul(Limb a, Limb b, const Prime& f) noexcept {
  const DoubleLimb t = static_cast<DoubleLimb>(a) * b;
  const Limb m = static_cast<Limb>(t) * f.pinv;
  const Limb mp = static_cast<Limb>((static_cast<DoubleLimb>(m) * f.p) >> 64);
  // The low halves of t and m * p are equal, so the difference of the high halves is exact
  // and lies in (-p, p).
  return static_cast<Limb>(t >> 64) - mp + f.p;
}

inline Limb reduce_2p(Limb x, const Prime& f) noexcept { return x >= f.p2 ? x - f.p2 : x; }
inline Limb reduce_p(Limb x, const Prime& f) noexcept { return x >= f.p ? x - f.p : x; }

// Shoup's product x w mod p, in [0, 2p), for any x < 2^64 and w < p, given
// w_shoup = floor(w 2^64 / p): one wide multiplication fewer than Montgomery's.
inline Limb mul_shoup(Limb x, Limb w, Limb w_shoup, const Prime& f) noexcept {
  const Limb q = static_cast<Limb>((static_cast<DoubleLimb>(x) * w_shoup) >> 64);
  return x * w - q * f.p;
}

// floor(w 2^64 / p) from w's Montgomery form m = w 2^64 mod p: w 2^64 - m is a multiple of
// p whose quotient fits a limb, so dividing is multiplying by p^-1 mod 2^64.
inline Limb shoup_of_montgomery(Limb m, const Prime& f) noexcept { return (0 - m) * f.pinv; }

// x R mod p: a constant's Montgomery form, made at compile time.
constexpr Limb to_montgomery(Limb x, const Prime& f) {
  return static_cast<Limb>(static_cast<DoubleLimb>(x % f.p) * f.r % f.p);
}

}  // namespace morvane::big_unsigned::detail::ntt62

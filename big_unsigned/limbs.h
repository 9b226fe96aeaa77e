// Arithmetic on raw arrays of 64-bit limbs, least significant limb first: the layer that
// BigUnsigned is written in. Each function touches exactly the limbs it is given.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace morvane::limbs {

using Limb = std::uint64_t;

// Holds the full product of two limbs plus a limb; __extension__ keeps -Wpedantic quiet.
__extension__ typedef unsigned __int128 DoubleLimb;

inline constexpr unsigned kLimbBits = 64;

// x = x * m + a over n limbs; returns the limb carried out of the top. With n == 0 the
// carry is just a.
inline Limb mul_1_add(Limb* x, std::size_t n, Limb m, Limb a) noexcept {
  Limb carry = a;
  for (std::size_t i = 0; i < n; ++i) {
    // (2^64 - 1)^2 + (2^64 - 1) < 2^128, so this cannot wrap.
    const DoubleLimb t = static_cast<DoubleLimb>(x[i]) * m + carry;
    x[i] = static_cast<Limb>(t);
    carry = static_cast<Limb>(t >> kLimbBits);
  }
  return carry;
}

// x = x / d over n limbs; returns x mod d. d must not be 0.
inline Limb div_1(Limb* x, std::size_t n, Limb d) noexcept {
  Limb rem = 0;
  for (std::size_t i = n; i-- > 0;) {
    // rem < d keeps the quotient within one limb.
    const DoubleLimb t = (static_cast<DoubleLimb>(rem) << kLimbBits) | x[i];
    const Limb q = static_cast<Limb>(t / d);
    // The remainder is below d, so its low limb alone is exact; saves a second division.
    rem = x[i] - q * d;
    x[i] = q;
  }
  return rem;
}

// The count of limbs left after dropping most significant zero limbs.
inline std::size_t normalized_size(const Limb* x, std::size_t n) noexcept {
  while (n > 0 && x[n - 1] == 0) --n;
  return n;
}

// 0 for n == 0, else one more than the position of the highest set bit. The top limb must
// be nonzero, and 64 * n must fit in std::uint64_t.
inline std::uint64_t bit_length(const Limb* x, std::size_t n) noexcept {
  if (n == 0) return 0;
  return std::uint64_t{kLimbBits} * (n - 1) + static_cast<unsigned>(std::bit_width(x[n - 1]));
}

// ORs bits into x from bit offset (< 64) of limb index on. Bits that spill past that limb
// go to the next one, which must exist whenever there is a spill.
inline void or_bits_at(Limb* x, std::size_t index, unsigned offset, Limb bits) noexcept {
  x[index] |= bits << offset;
  // A shift by the full limb width is undefined, and at offset 0 nothing spills anyway.
  if (offset != 0) {
    const Limb spill = bits >> (kLimbBits - offset);
    if (spill != 0) x[index + 1] |= spill;
  }
}

}  // namespace morvane::limbs

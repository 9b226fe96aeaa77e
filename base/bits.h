// Bit counts and byte order of 64-bit words, without <bit> (base/README.md says why): the
// compilers' own instructions where they have them, standard C++ everywhere else.
#pragma once

#include "base/config.h"

#include <stdint.h>

namespace morvane::base {

// The zero bits above the highest set bit; 64 for 0.
constexpr unsigned count_leading_zeros(uint64_t x) noexcept {
#if defined(MORVANE_GNU_LIKE) && !defined(MORVANE_PORTABLE)
  return x == 0 ? 64 : static_cast<unsigned>(__builtin_clzll(x));
#else
  unsigned zeros = 0;
  for (unsigned step = 32; step != 0; step /= 2) {
    if ((x >> (64 - step)) == 0) {
      zeros += step;
      x <<= step;
    }
  }
  return x == 0 ? 64 : zeros;
#endif
}

// 0 for 0, else one more than the position of the highest set bit.
constexpr unsigned bit_width(uint64_t x) noexcept { return 64 - count_leading_zeros(x); }

// Eight bytes as a number, the first least significant, and a number as eight bytes, the
// most significant first. Written byte by byte, they mean the same on every machine; GCC
// and clang make one load or store of each at -O2, with a byte swap where needed.
inline uint64_t load_little_endian(const unsigned char* b) noexcept {
  return uint64_t{b[0]} | uint64_t{b[1]} << 8 | uint64_t{b[2]} << 16 | uint64_t{b[3]} << 24 |
         uint64_t{b[4]} << 32 | uint64_t{b[5]} << 40 | uint64_t{b[6]} << 48 | uint64_t{b[7]} << 56;
}
inline void store_big_endian(unsigned char* b, uint64_t x) noexcept {
  b[0] = static_cast<unsigned char>(x >> 56);
  b[1] = static_cast<unsigned char>(x >> 48);
  b[2] = static_cast<unsigned char>(x >> 40);
  b[3] = static_cast<unsigned char>(x >> 32);
  b[4] = static_cast<unsigned char>(x >> 24);
  b[5] = static_cast<unsigned char>(x >> 16);
  b[6] = static_cast<unsigned char>(x >> 8);
  b[7] = static_cast<unsigned char>(x);
}

}  // namespace morvane::base

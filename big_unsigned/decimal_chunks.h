// Decimal digits a chunk of 19 at a time, the most that always fit a limb, and the
// schoolbook that builds a value from such chunks: what the decimal conversions share.
#pragma once

#include "base/config.h"

#include <stddef.h>

#include "base/ascii.h"
#include "big_unsigned/limbs.h"

namespace morvane::big_unsigned::detail {

inline constexpr size_t kChunkDigits = 19;
inline constexpr Limb kChunkBase = 10'000'000'000'000'000'000u;

constexpr size_t chunk_count(size_t digits) noexcept {
  return digits / kChunkDigits + (digits % kChunkDigits != 0 ? 1 : 0);
}

// Eight ASCII digits, the first one most significant, as a number; any byte that is not a
// digit sets bits in bad (the number is then meaningless but harmless).
inline Limb read_8(const char* p, Limb& bad) noexcept {
  Limb v = base::load_little_endian(reinterpret_cast<const unsigned char*>(p));
  // A digit byte is 0x30..0x39: high nibble 3, and still 3 after adding 6. A carry between
  // bytes can only start at a byte that already fails.
  constexpr Limb kHigh = 0xf0f0f0f0f0f0f0f0u;
  bad |= ((v & kHigh) | (((v + 0x0606060606060606u) & kHigh) >> 4)) ^ 0x3333333333333333u;
  v -= 0x3030303030303030u;
  v = v * 10 + (v >> 8);  // each even byte: two digits
  constexpr Limb kPairs = 0x000000ff000000ffu;
  return (((v & kPairs) * (100 + (1000000ull << 32))) +
          (((v >> 16) & kPairs) * (1 + (10000ull << 32)))) >>
         32;
}

inline Limb read_1(char c, Limb& bad) noexcept {
  bad |= base::is_ascii_digit(static_cast<unsigned char>(c)) ? 0 : 1;
  return static_cast<Limb>(static_cast<unsigned char>(c)) - '0';
}

// Up to kChunkDigits digits as one limb.
inline Limb read_chunk(const char* p, size_t n, Limb& bad) noexcept {
  Limb value = 0;
  for (; n >= 8; n -= 8, p += 8) value = value * 100'000'000 + read_8(p, bad);
  for (; n > 0; --n, ++p) value = value * 10 + read_1(*p, bad);
  return value;
}

inline Limb read_full_chunk(const char* p, Limb& bad) noexcept {
  const Limb high = read_8(p, bad);
  const Limb mid = read_8(p + 8, bad);
  const Limb low = read_1(p[16], bad) * 100 + read_1(p[17], bad) * 10 + read_1(p[18], bad);
  return (high * 100'000'000 + mid) * 1000 + low;
}

// Whether all n characters are digits. Out of line, so that it is compiled with the
// conversions' inner loops wherever its caller is, and only the check of read_8 is left.
bool all_digits(const char* p, size_t n) noexcept;

// Schoolbook: value = value * 10^38 + next 38 digits, the first chunk taking the leftover
// digits so every later one is full. Writes the value of n digits into out[0, cap) and
// returns its normalised size; a limb is only added when the carry out of the top is
// nonzero. Any non-digit sets bits in bad_out; only a non-digit can make the value outgrow
// cap.
size_t schoolbook_into(Limb* out, size_t cap, const char* digits, size_t n, Limb& bad_out) noexcept;

}  // namespace morvane::big_unsigned::detail

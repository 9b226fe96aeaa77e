// Decimal text to limbs and limbs to bytes: the work behind BigUnsigned's parse_decimal
// and big_endian_bytes, here so that tests and benchmarks can reach each algorithm.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/list.h"
#include "big_unsigned/limbs.h"

namespace morvane::detail {

using limbs::Limb;

// Up to this many digits the schoolbook wins; above, the text is split in two parts that
// are joined by one multiplication with a power of ten, recursively down to parts of at
// most this many digits. From bench/mul_bench, schoolbook against splitting (best leaf):
// 9.3 against 9.9 us at 2,000 digits, 18.2 against 19.4 us at 3,000, 32.0 against 31.2 us
// at 4,000; at 20,000 digits any leaf from 100 to 4,000 digits came within 3%.
inline constexpr std::size_t kSplitThreshold = 3000;

// From parts of this many limbs on (2^k limbs each, below the top), the power of ten a
// level multiplies by is transformed once and reused for every part of the level. From
// bench/mul_bench, NttFactor against Karatsuba for n by 0.7 n limbs: 35.6 against 36.5 us
// at n = 256, 72.8 against 126 us at 512.
inline constexpr std::size_t kNttFactorThreshold = 512;
// The same for the AVX2 transforms (ntt_avx2.h): NttFactor against Karatsuba 7 against
// 10 us at n = 128, where GMP takes 5.6; 12-15 against 36 us at 256.
inline constexpr std::size_t kAvx2NttFactorThreshold = 128;

// Sets out to the value of n decimal digits, least significant limb first, normalised (no
// most significant zero limb); false, with out unspecified, when any character is not a
// digit.
bool parse_decimal(const char* digits, std::size_t n, base::List<Limb>& out);

// The same by the quadratic schoolbook alone (value = value * 10^38 + next 38 digits) at
// any size: what parse_decimal does up to kSplitThreshold, and the baseline beyond it.
bool parse_decimal_schoolbook(const char* digits, std::size_t n, base::List<Limb>& out);

// The same always by splitting, down to parts of at most leaf_digits (>= 19) digits.
bool parse_decimal_split(const char* digits, std::size_t n, std::size_t leaf_digits,
                         base::List<Limb>& out);

// Base 256, most significant byte first, of a normalised value: no leading zero byte, and
// {0} for zero.
base::List<std::uint8_t> big_endian_bytes(const Limb* x, std::size_t n);

}  // namespace morvane::detail

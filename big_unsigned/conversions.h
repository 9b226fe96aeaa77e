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
// most kSplitLeafDigits. From bench/mul_bench, schoolbook against splitting (best leaf):
// 6.98 against 8.49 us at 3,000 digits, 18.1 against 18.7 at 5,000, 24.7 against 27.1 at
// 6,000, 50.4 against 36.0 at 8,000.
inline constexpr std::size_t kSplitThreshold = 6000;

// Within a split, parts of up to this many digits take the schoolbook. Lower than
// kSplitThreshold: the parts of one level share their power of ten and its transform,
// which makes splitting them pay off sooner than splitting a whole text. From
// bench/mul_bench at 20,000 digits: 150 us with leaves of 3,000 or 4,000 digits, 153 with
// 2,000, 159 with 5,000 and 172 with 6,000.
inline constexpr std::size_t kSplitLeafDigits = 3000;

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

// Decimal text to limbs and limbs to bytes: the work behind BigUnsigned's parse_decimal
// and big_endian_bytes, on limbs, so that tests and benchmarks can reach each algorithm.
#pragma once

#include "base/config.h"

#include <stddef.h>
#include <stdint.h>

#include "base/list.h"
#include "big_unsigned/limbs.h"
#include "big_unsigned/tuning.h"

namespace morvane::big_unsigned::detail {

// Sets out to the value of n decimal digits, least significant limb first, normalised (no
// most significant zero limb); false, with out unspecified, when any character is not a
// digit. By the schoolbook of decimal_chunks.h up to kSplitThreshold digits, above by
// splitting.
bool parse_decimal(const char* digits, size_t n, base::List<Limb>& out);

// The same always by splitting, down to parts of at most leaf_digits (>= 19) digits.
bool parse_decimal_split(const char* digits, size_t n, size_t leaf_digits, base::List<Limb>& out);

// Base 256, most significant byte first, of a normalised value: no leading zero byte, and
// {0} for zero.
base::List<uint8_t> big_endian_bytes(const Limb* x, size_t n);

}  // namespace morvane::big_unsigned::detail

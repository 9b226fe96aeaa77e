// Where one algorithm hands over to another, all in one place. Each was read off
// bench/mul_bench (bench/crossovers.md has the figures); the tests check the products and
// conversions on both sides of each.
#pragma once

#include "base/config.h"

#include <stddef.h>

namespace morvane::big_unsigned::detail {

// Products, in limbs of the smaller factor of n by 0.7 n, the shape decimal parsing makes.
// Karatsuba's step beats the schoolbook from here.
inline constexpr size_t kKaratsubaThreshold = 28;
// Squares, with half the schoolbook's multiplications, go to Karatsuba later.
inline constexpr size_t kKaratsubaSquareThreshold = 48;
// A Toom-3 step beats Karatsuba's from here, for factors nearer in size than Toom-3,2's.
inline constexpr size_t kToom33Threshold = 96;
inline constexpr size_t kToom3SquareThreshold = 160;
// A Toom-3,2 step beats Karatsuba's from here, for factors no nearer in size than
// kToom32MaxRatio / kToom32MaxRatioScale.
inline constexpr size_t kToom32Threshold = 40;
inline constexpr size_t kToom32MaxRatio = 5;
inline constexpr size_t kToom32MaxRatioScale = 6;
// The 62-bit transforms beat Toom-3 and Karatsuba from here; their cost jumps at each power
// of two.
inline constexpr size_t kNttThreshold = 2600;
// The AVX2 transforms beat them from here, sooner, as each point costs less.
inline constexpr size_t kAvx2NttThreshold = 260;

// Transforms work depth first once a block is this small (32 KiB of limbs or doubles, an
// L1 data cache), so the remaining layers run in cache.
inline constexpr size_t kDepthFirstBlock = size_t{1} << 12;

// Decimal text up to this many digits takes the schoolbook whole; above, it is split.
inline constexpr size_t kSplitThreshold = 6000;
// Within a split, parts up to this many digits take the schoolbook: lower than a whole
// text's, as the parts of a level share their power of ten and its transform.
inline constexpr size_t kSplitLeafDigits = 3000;
// From parts of this many limbs on, a level's power of ten is transformed once for all its
// parts (62-bit transforms), beating Toom-3 and Karatsuba on each.
inline constexpr size_t kNttFactorThreshold = 2048;
// The same for the AVX2 transforms.
inline constexpr size_t kAvx2NttFactorThreshold = 128;
// Below this fraction of the part its transform was made for, a factor goes to mul: the
// transform costs the same for any part, and a short one is cheaper by Karatsuba.
inline constexpr size_t kShortOfPart = 4;

}  // namespace morvane::big_unsigned::detail

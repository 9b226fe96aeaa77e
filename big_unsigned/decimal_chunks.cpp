/*
 * Checks and converts decimal text, ORing digit failures into one accumulator instead of stopping
 * at the first, and grows the value by 19-digit chunks, two per pass where it can.
 */
#include "big_unsigned/decimal_chunks.h"

#include <stddef.h>

namespace morvane::big_unsigned::detail {
namespace {

// x[0, n) = (x * 10^19 + high) * 10^19 + low, for high, low < 10^19, in one pass; returns
// what is carried out of the top, which takes two limbs.
inline DoubleLimb mul_chunk_pair(Limb* x, size_t n, Limb high, Limb low) noexcept {
  mul_1_twice(x, n, kChunkBase, high, low);
  // By now high and low hold the limbs mul_1_twice carried out, not the chunks passed in.
  return static_cast<DoubleLimb>(high) * kChunkBase + low;
}

}  // namespace

bool all_digits(const char* p, size_t n) noexcept {
  Limb bad = 0;
  for (; n >= 8; n -= 8, p += 8) read_8(p, bad);
  for (; n > 0; --n, ++p) read_1(*p, bad);
  return bad == 0;
}

size_t schoolbook_into(Limb* out, size_t cap, const char* digits, size_t n,
                       Limb& bad_out) noexcept {
  if (n == 0) return 0;
  Limb bad = 0;
  const size_t first = n % kChunkDigits != 0 ? n % kChunkDigits : kChunkDigits;
  size_t size = 0;
  out[0] = read_chunk(digits, first, bad);
  size = out[0] != 0 ? 1 : 0;
  const char* p = digits + first;
  const char* end = digits + n;
  // Evens out the full chunks left for the pair loop: 64 digits split into 7, one single chunk,
  // then one pair.
  if ((end - p) / kChunkDigits % 2 != 0) {
    const Limb carry = mul_1_add(out, size, kChunkBase, read_full_chunk(p, bad));
    if (carry != 0) out[size++] = carry;
    p += kChunkDigits;
  }
  for (; p != end; p += 2 * kChunkDigits) {
    const Limb high = read_full_chunk(p, bad);
    const DoubleLimb carry =
        mul_chunk_pair(out, size, high, read_full_chunk(p + kChunkDigits, bad));
    if (carry != 0) {
      if (size + 2 > cap) {
        bad |= 1;
        break;
      }
      out[size++] = static_cast<Limb>(carry);
      out[size++] = static_cast<Limb>(carry >> kLimbBits);
      // Keeps size normalised: from size 0, chunks 1 and 2 carry 10^19 + 2, below 2^64, so the
      // second limb is zero.
      if (out[size - 1] == 0) --size;
    }
  }
  bad_out |= bad;
  return size;
}

}  // namespace morvane::big_unsigned::detail

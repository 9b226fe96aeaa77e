#include "big_unsigned/decimal_chunks.h"

#include <stddef.h>

namespace morvane::detail {
namespace {

using limbs::kLimbBits;

// x[0, n) = (x * 10^19 + high) * 10^19 + low, for high, low < 10^19, in one pass: the
// two products of a limb by 10^19 chain their carries separately, so a processor overlaps
// them, and each limb is loaded and stored once for two chunks. Returns the two limbs
// carried out.
inline DoubleLimb mul_chunk_pair(Limb* x, size_t n, Limb high, Limb low) noexcept {
  Limb carry_high = high;
  Limb carry_low = low;
  size_t i = 0;
#ifdef MORVANE_HAVE_X86_64_ASM
  // The odd limb first, then the rest two at a time.
  const bool adx = n >= 2 && base::has_x86_adx();
  const size_t portable = adx ? n % 2 : n;
#else
  const size_t portable = n;
#endif
  for (; i < portable; ++i) {
    // (2^64 - 1) (10^19 + 1) < 2^128, and each carry stays below 10^19.
    const DoubleLimb once = static_cast<DoubleLimb>(x[i]) * kChunkBase + carry_high;
    carry_high = static_cast<Limb>(once >> kLimbBits);
    const DoubleLimb twice =
        static_cast<DoubleLimb>(static_cast<Limb>(once)) * kChunkBase + carry_low;
    carry_low = static_cast<Limb>(twice >> kLimbBits);
    x[i] = static_cast<Limb>(twice);
  }
#ifdef MORVANE_HAVE_X86_64_ASM
  if (adx) limbs::mul_1_twice_adx(x + i, n - i, kChunkBase, carry_high, carry_low);
#endif
  return static_cast<DoubleLimb>(carry_high) * kChunkBase + carry_low;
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
  if ((end - p) / kChunkDigits % 2 != 0) {
    const Limb carry = limbs::mul_1_add(out, size, kChunkBase, read_full_chunk(p, bad));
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
      if (out[size - 1] == 0) --size;
    }
  }
  bad_out |= bad;
  return size;
}

}  // namespace morvane::detail

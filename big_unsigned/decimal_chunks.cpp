#include "big_unsigned/decimal_chunks.h"

#include <cstddef>

namespace morvane::detail {
namespace {

using limbs::kLimbBits;

// 10^38 < 2^128: two chunks per pass of the schoolbook.
constexpr DoubleLimb kChunkBase2 = static_cast<DoubleLimb>(kChunkBase) * kChunkBase;
constexpr Limb kChunkBase2Low = static_cast<Limb>(kChunkBase2);
constexpr Limb kChunkBase2High = static_cast<Limb>(kChunkBase2 >> kLimbBits);

// x[0, n) = x * 10^38 + a, a < 10^38; returns the two limbs carried out. Half the passes
// over x of one chunk at a time.
inline DoubleLimb mul_chunk_pair(Limb* x, std::size_t n, DoubleLimb a) noexcept {
  Limb low = static_cast<Limb>(a);
  Limb high = static_cast<Limb>(a >> kLimbBits);
  for (std::size_t i = 0; i < n; ++i) {
    // Each sum is at most (2^64 - 1)^2 + 2 (2^64 - 1) = 2^128 - 1.
    const DoubleLimb p0 = static_cast<DoubleLimb>(x[i]) * kChunkBase2Low + low;
    const DoubleLimb p1 =
        static_cast<DoubleLimb>(x[i]) * kChunkBase2High + (p0 >> kLimbBits) + high;
    x[i] = static_cast<Limb>(p0);
    low = static_cast<Limb>(p1);
    high = static_cast<Limb>(p1 >> kLimbBits);
  }
  return (static_cast<DoubleLimb>(high) << kLimbBits) | low;
}

}  // namespace

std::size_t schoolbook_into(Limb* out, std::size_t cap, const char* digits, std::size_t n,
                            Limb& bad_out) noexcept {
  if (n == 0) return 0;
  Limb bad = 0;
  const std::size_t first = n % kChunkDigits != 0 ? n % kChunkDigits : kChunkDigits;
  std::size_t size = 0;
  out[0] = read_chunk(digits, first, bad);
  size = out[0] != 0 ? 1 : 0;
  const char* p = digits + first;
  const char* end = digits + n;
  if ((end - p) / kChunkDigits % 2 != 0) {
    const Limb carry = limbs::mul_1_add(out, size, kChunkBase, read_full_chunk(p, bad));
    if (carry != 0) out[size++] = carry;
    p += kChunkDigits;
  }
#ifdef MORVANE_HAVE_X86_64_ASM
  if (base::has_x86_adx()) {
    // mul_1_add's mulx loop takes a chunk in fewer cycles than the portable loop below
    // takes half a pair.
    for (; p != end; p += kChunkDigits) {
      const Limb carry = limbs::mul_1_add(out, size, kChunkBase, read_full_chunk(p, bad));
      if (carry != 0) {
        if (size + 1 > cap) {
          bad |= 1;
          break;
        }
        out[size++] = carry;
      }
    }
  }
#endif
  for (; p != end; p += 2 * kChunkDigits) {
    const DoubleLimb pair = static_cast<DoubleLimb>(read_full_chunk(p, bad)) * kChunkBase +
                            read_full_chunk(p + kChunkDigits, bad);
    const DoubleLimb carry = mul_chunk_pair(out, size, pair);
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

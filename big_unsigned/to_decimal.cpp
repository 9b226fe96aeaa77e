// A value as decimal text: 19 digits at a time peeled off by division, least significant
// first, then written out most significant first.
#include <cstddef>

#include "base/allocate.h"
#include "base/platform.h"
#include "big_unsigned/big_unsigned.h"
#include "big_unsigned/decimal_chunks.h"
#include "big_unsigned/limbs.h"

namespace morvane {
namespace {

using detail::kChunkBase;
using detail::kChunkDigits;
using limbs::Limb;

// a + b * c, the length of a text to allocate: one that would wrap fails as too large.
std::size_t checked_add_mul(std::size_t a, std::size_t b, std::size_t c) noexcept {
  std::size_t product = 0;
  std::size_t sum = 0;
  if (!base::checked_mul(b, c, product) || !base::checked_add(a, product, sum)) {
    base::out_of_memory();
  }
  return sum;
}

// Writes value as exactly width decimal digits ending just before end, zero-padded.
void write_digits(char* end, std::size_t width, Limb value) noexcept {
  for (std::size_t i = 0; i < width; ++i) {
    *--end = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

std::size_t decimal_width(Limb value) noexcept {
  std::size_t width = 1;
  while (value >= 10) {
    value /= 10;
    ++width;
  }
  return width;
}

}  // namespace

base::Text BigUnsigned::to_decimal() const {
  if (limbs_.empty()) return base::Text("0");
  // Peel off 19 digits at a time, least significant chunk first. A limb holds a little
  // more than one chunk's worth of bits, so n + n / 32 + 1 chunks always suffice.
  const std::size_t n = limbs_.size();
  const limbs::LimbBuffer work(n);
  limbs::copy(work.get(), limbs_.data(), n);
  const limbs::LimbBuffer chunks(n + n / 32 + 1);
  std::size_t count = 0;
  for (std::size_t size = n; size > 0; size = limbs::normalized_size(work.get(), size)) {
    chunks[count++] = limbs::div_1(work.get(), size, kChunkBase);
  }
  // Most significant chunk first, each through a buffer of its own, straight onto the end.
  const std::size_t top_width = decimal_width(chunks[count - 1]);
  base::Text out;
  out.reserve(checked_add_mul(top_width, count - 1, kChunkDigits));
  char buffer[kChunkDigits];
  write_digits(buffer + top_width, top_width, chunks[count - 1]);
  out.append(base::TextView(buffer, top_width));
  for (std::size_t i = count - 1; i-- > 0;) {
    write_digits(buffer + kChunkDigits, kChunkDigits, chunks[i]);
    out.append(base::TextView(buffer, kChunkDigits));
  }
  return out;
}

}  // namespace morvane

// Digits in radix 2, 8 or 16 to a value: each digit is a fixed number of bits, so they are
// placed, not multiplied in.
#include <stddef.h>

#include "base/ascii.h"
#include "base/move.h"
#include "big_unsigned/big_unsigned.h"
#include "big_unsigned/limbs.h"

namespace morvane::big_unsigned {
namespace {

using detail::kLimbBits;
using detail::Limb;

// The bits a digit of radix 2^width stands for; anything that is not a digit of the radix
// reads as 0 so it can never reach a neighbour's bits.
template <unsigned width>
Limb digit_bits(char c) noexcept {
  const unsigned value = base::hex_digit_value(c);
  return value < (1u << width) ? value : 0;
}

// A limb holds a whole number of digits (radix 2 and 16): each limb, least significant
// first, shifts in its own digits, most significant first; the top limb takes what is left.
// The width is a constant, so each digit is a shift by it.
template <unsigned width>
void place_whole_digits(base::TextView digits, Limb* limb) noexcept {
  static_assert(kLimbBits % width == 0);
  constexpr size_t per_limb = kLimbBits / width;
  const char* end = digits.end();
  while (end != digits.begin()) {
    const size_t left = static_cast<size_t>(end - digits.begin());
    const char* begin = end - (left < per_limb ? left : per_limb);
    Limb gathered = 0;
    for (const char* c = begin; c != end; ++c) {
      gathered = gathered << width | digit_bits<width>(*c);
    }
    *limb++ = gathered;
    end = begin;
  }
}

// Digits that cross limbs (radix 8): walk up from the least significant digit, gathering
// a limb's bits in a register; a digit whose bits cross into the next limb starts it with
// the bits left over.
template <unsigned width>
void place_crossing_digits(base::TextView digits, Limb* limb) noexcept {
  Limb gathered = 0;
  unsigned filled = 0;
  for (size_t i = digits.size(); i-- > 0;) {
    const Limb value = digit_bits<width>(digits[i]);
    gathered |= value << filled;
    filled += width;
    if (filled >= kLimbBits) {
      *limb++ = gathered;
      filled -= kLimbBits;
      gathered = filled == 0 ? 0 : value >> (width - filled);
    }
  }
  if (filled != 0) *limb = gathered;
}

}  // namespace

BigUnsigned BigUnsigned::from_radix_digits(base::TextView digits, unsigned radix) {
  unsigned width = 0;
  switch (radix) {
    case 2:
      width = 1;
      break;
    case 8:
      width = 3;
      break;
    case 16:
      width = 4;
      break;
    default:
      return BigUnsigned();
  }
  // ceil(n * width / 64) without forming n * width, which could wrap for huge n.
  const size_t n = digits.size();
  const size_t count = n / kLimbBits * width + (n % kLimbBits * width + kLimbBits - 1) / kLimbBits;
  detail::check_limb_count(count);
  base::List<Limb> out(count);
  if (radix == 16) {
    place_whole_digits<4>(digits, out.data());
  } else if (radix == 2) {
    place_whole_digits<1>(digits, out.data());
  } else {
    place_crossing_digits<3>(digits, out.data());
  }
  return BigUnsigned(base::move(out));
}

}  // namespace morvane::big_unsigned

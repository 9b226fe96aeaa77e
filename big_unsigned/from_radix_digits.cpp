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

// The bits a digit stands for, for radix 2, 8 or 16; anything that is not a digit of the
// radix reads as 0 so it can never reach a neighbour's bits.
Limb radix_digit_value(char c, unsigned radix) noexcept {
  const unsigned value = base::hex_digit_value(static_cast<unsigned char>(c));
  return value < radix ? value : 0;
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
  // Walk up from the least significant digit, gathering a limb's bits in a register; a
  // digit whose bits cross into the next limb starts it with the bits left over.
  Limb* limb = out.data();
  Limb gathered = 0;
  unsigned filled = 0;
  for (size_t i = n; i-- > 0;) {
    const Limb value = radix_digit_value(digits[i], radix);
    gathered |= value << filled;
    filled += width;
    if (filled >= kLimbBits) {
      *limb++ = gathered;
      filled -= kLimbBits;
      gathered = filled == 0 ? 0 : value >> (width - filled);
    }
  }
  if (filled != 0) *limb = gathered;
  return BigUnsigned(base::move(out));
}

}  // namespace morvane::big_unsigned

// An unsigned integer of unbounded size, with just the operations the expanders need:
// reading decimal and power-of-two-radix digit text, the bit length and the big-endian
// bytes.
#pragma once

#include "base/config.h"

#include <stdint.h>

#include "base/list.h"
#include "base/optional.h"
#include "base/text.h"
#include "big_unsigned/limb.h"

namespace morvane::big_unsigned {

class BigUnsigned {
 public:
  using Limb = detail::Limb;

  BigUnsigned() = default;  // zero

  // The value of a text of ASCII decimal digits, any number of them, leading zeros
  // allowed. Fails for a text that begins with '-' (the sign of a negative literal),
  // and for any text that is empty or holds anything but digits.
  static base::Optional<BigUnsigned> parse_decimal(base::TextView text);

  // The value of digits in radix 2, 8 or 16 ('0'-'9', 'a'-'f', 'A'-'F'), most
  // significant first, without separators. The caller has checked every digit; any
  // other character counts as the digit 0, and any other radix gives zero.
  static BigUnsigned from_radix_digits(base::TextView digits, unsigned radix);

  // 0 for zero, else one more than the position of the highest set bit.
  uint64_t bit_length() const noexcept;

  // Base 256, most significant byte first, no leading 0 byte; exactly {0} for zero.
  base::List<uint8_t> big_endian_bytes() const;

 private:
  // Takes limbs least significant first and drops any most significant zero limbs.
  explicit BigUnsigned(base::List<Limb> limbs);

  // Least significant limb first; never a most significant zero limb, so zero is empty.
  base::List<Limb> limbs_;
};

}  // namespace morvane::big_unsigned

// A value as big-endian bytes, base 256: the bytes of the top limb that hold bits, then
// every lower limb whole.
#include <stddef.h>
#include <stdint.h>

#include "big_unsigned/big_unsigned.h"
#include "big_unsigned/conversions.h"
#include "big_unsigned/limbs.h"

namespace morvane::big_unsigned {

namespace detail {

base::List<uint8_t> big_endian_bytes(const Limb* x, size_t n) {
  if (n == 0) return base::List<uint8_t>{uint8_t{0}};
  constexpr unsigned kLimbBytes = sizeof(Limb);
  const Limb top = x[n - 1];
  const unsigned top_bytes = (bit_width(top) + 7) / 8;
  // At most the bytes the limbs already occupy, so this cannot wrap.
  base::List<uint8_t> out((n - 1) * kLimbBytes + top_bytes);
  uint8_t* pos = out.data();
  for (unsigned k = top_bytes; k-- > 0;) *pos++ = static_cast<uint8_t>(top >> (8 * k));
  for (size_t i = n - 1; i-- > 0; pos += kLimbBytes) {
    base::store_big_endian(pos, x[i]);
  }
  return out;
}

}  // namespace detail

base::List<uint8_t> BigUnsigned::big_endian_bytes() const {
  return detail::big_endian_bytes(limbs_.data(), limbs_.size());
}

}  // namespace morvane::big_unsigned

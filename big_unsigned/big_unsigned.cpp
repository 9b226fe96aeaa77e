// BigUnsigned's own members; each conversion lives in a file of its own.
#include "big_unsigned/big_unsigned.h"

#include <stdint.h>

#include "base/move.h"
#include "big_unsigned/limbs.h"

namespace morvane::big_unsigned {

BigUnsigned::BigUnsigned(base::List<Limb> limbs) : limbs_(base::move(limbs)) {
  limbs_.resize(detail::normalized_size(limbs_.data(), limbs_.size()));
}

uint64_t BigUnsigned::bit_length() const noexcept {
  // Every constructor keeps the limb count within kMaxLimbs, so this cannot wrap.
  return detail::bit_length(limbs_.data(), limbs_.size());
}

}  // namespace morvane::big_unsigned

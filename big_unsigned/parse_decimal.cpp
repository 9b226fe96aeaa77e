// Decimal text to a value: straight in 128 bits for the commonest literals, by the
// schoolbook up to kSplitThreshold digits, and by splitting (parse_decimal_split.cpp) above.
#include <stddef.h>

#include "big_unsigned/big_unsigned.h"
#include "big_unsigned/conversions.h"
#include "big_unsigned/decimal_chunks.h"
#include "big_unsigned/limbs.h"

namespace morvane::big_unsigned {

namespace detail {
namespace {

// The most limbs the schoolbook makes of what kSplitThreshold lets through.
constexpr size_t kMaxSchoolbookLimbs = chunk_count(kSplitThreshold);

}  // namespace

bool parse_decimal(const char* digits, size_t n, base::List<Limb>& out) {
  if (n > kSplitThreshold) return parse_decimal_split(digits, n, kSplitLeafDigits, out);
  Limb bad = 0;
  out.clear();
  if (n <= 2 * kChunkDigits) {
    // Up to two limbs, the commonest literals: straight in 128 bits.
    const size_t first = n > kChunkDigits ? n - kChunkDigits : n;
    DoubleLimb value = read_chunk(digits, first, bad);
    if (n > kChunkDigits) value = value * kChunkBase + read_full_chunk(digits + first, bad);
    if (bad != 0) return false;
    // Pushed one by one: for one or two limbs cheaper than a copy.
    const Limb low = static_cast<Limb>(value);
    const Limb high = static_cast<Limb>(value >> kLimbBits);
    if (low != 0 || high != 0) {
      out.reserve(high != 0 ? 2 : 1);
      out.push_back(low);
      if (high != 0) out.push_back(high);
    }
    return true;
  }
  // On the stack first, so the result takes one exact allocation.
  Limb buffer[kMaxSchoolbookLimbs];
  const size_t size = schoolbook_into(buffer, kMaxSchoolbookLimbs, digits, n, bad);
  if (bad != 0) return false;
  out.append(buffer, size);
  return true;
}

}  // namespace detail

base::Optional<BigUnsigned> BigUnsigned::parse_decimal(base::TextView text) {
  // Filled in place and returned through one name: for short literals a move of the result
  // costs as much as the arithmetic. A leading '-' is one of the non-digits, so negative
  // literals fail here too.
  base::Optional<BigUnsigned> value{BigUnsigned()};
  if (text.empty() || !detail::parse_decimal(text.data(), text.size(), value->limbs_)) {
    value.reset();
  }
  return value;
}

}  // namespace morvane::big_unsigned

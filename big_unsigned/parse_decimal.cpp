// Decimal text to a value: straight in 128 bits for the commonest literals, by the
// schoolbook up to kSplitThreshold digits, and by splitting (parse_decimal_split.cpp) above.
#include <stddef.h>

#include "big_unsigned/big_unsigned.h"
#include "big_unsigned/conversions.h"
#include "big_unsigned/decimal_chunks.h"
#include "big_unsigned/limbs.h"

namespace morvane {
namespace {

using detail::DoubleLimb;
using detail::kChunkBase;
using detail::kChunkDigits;
using detail::Limb;

// The most limbs the schoolbook makes of what kSplitThreshold lets through.
constexpr size_t kMaxSchoolbookLimbs = detail::chunk_count(detail::kSplitThreshold);

// Sets out to the normalised value; false for a non-digit.
bool parse_schoolbook(const char* digits, size_t n, base::List<Limb>& out) {
  Limb bad = 0;
  out.clear();
  if (n <= 2 * kChunkDigits) {
    // Up to two limbs, the commonest literals: straight in 128 bits.
    const size_t first = n > kChunkDigits ? n - kChunkDigits : n;
    DoubleLimb value = detail::read_chunk(digits, first, bad);
    if (n > kChunkDigits) {
      value = value * kChunkBase + detail::read_full_chunk(digits + first, bad);
    }
    if (bad != 0) return false;
    // Pushed one by one: for one or two limbs cheaper than a copy.
    const Limb low = static_cast<Limb>(value);
    const Limb high = static_cast<Limb>(value >> limbs::kLimbBits);
    if (low != 0 || high != 0) {
      out.reserve(high != 0 ? 2 : 1);
      out.push_back(low);
      if (high != 0) out.push_back(high);
    }
    return true;
  }
  if (n <= detail::kSplitThreshold) {
    // On the stack first, so the result takes one exact allocation.
    Limb buffer[kMaxSchoolbookLimbs];
    const size_t size = detail::schoolbook_into(buffer, kMaxSchoolbookLimbs, digits, n, bad);
    if (bad != 0) return false;
    out.append(buffer, size);
    return true;
  }
  const size_t cap = detail::chunk_count(n);
  limbs::check_limb_count(cap);
  out.resize(cap);
  out.resize(detail::schoolbook_into(out.data(), cap, digits, n, bad));
  return bad == 0;
}

}  // namespace

namespace detail {

bool parse_decimal(const char* digits, size_t n, base::List<Limb>& out) {
  if (n <= kSplitThreshold) return parse_schoolbook(digits, n, out);
  return parse_decimal_split(digits, n, kSplitLeafDigits, out);
}

bool parse_decimal_schoolbook(const char* digits, size_t n, base::List<Limb>& out) {
  return parse_schoolbook(digits, n, out);
}

}  // namespace detail

base::Optional<BigUnsigned> BigUnsigned::parse_decimal(base::TextView text) {
  // Filled in place and returned through one name: at 20 digits a move of the result
  // costs as much as the arithmetic. A leading '-' is one of the non-digits, so negative
  // literals fail here too.
  base::Optional<BigUnsigned> value{BigUnsigned()};
  if (text.empty() || !detail::parse_decimal(text.data(), text.size(), value->limbs_)) {
    value.reset();
  }
  return value;
}

}  // namespace morvane

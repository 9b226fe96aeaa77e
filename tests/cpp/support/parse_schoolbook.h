// Decimal text to limbs by the quadratic schoolbook alone, at any size: what parse_decimal
// does up to kSplitThreshold digits, and beyond it the baseline that splitting must beat.
// For the tests and the benchmarks; the library never takes it past the threshold.
#pragma once

#include <cstddef>

#include "base/list.h"
#include "big_unsigned/conversions.h"
#include "big_unsigned/decimal_chunks.h"

namespace morvane::testing {

// Sets out to the normalised value of n digits; false for a non-digit.
inline bool parse_decimal_schoolbook(const char* digits, std::size_t n,
                                     base::List<big_unsigned::detail::Limb>& out) {
  namespace detail = big_unsigned::detail;
  if (n <= detail::kSplitThreshold) return detail::parse_decimal(digits, n, out);
  const std::size_t cap = detail::chunk_count(n);
  detail::check_limb_count(cap);
  out.clear();
  out.resize(cap);
  detail::Limb bad = 0;
  out.resize(detail::schoolbook_into(out.data(), cap, digits, n, bad));
  return bad == 0;
}

}  // namespace morvane::testing

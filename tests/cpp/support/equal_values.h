// Values compared as the tests and fuzzers compare them, which the library itself never
// does: by their big-endian bytes, one sequence for each value, and different for a value
// whose limbs kept a zero at the top.
#pragma once

#include <algorithm>

#include "big_unsigned/big_unsigned.h"

namespace morvane::big_unsigned {

inline bool operator==(const BigUnsigned& a, const BigUnsigned& b) {
  const auto x = a.big_endian_bytes();
  const auto y = b.big_endian_bytes();
  return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin());
}

inline bool operator!=(const BigUnsigned& a, const BigUnsigned& b) { return !(a == b); }

}  // namespace morvane::big_unsigned

// GMP's product of two runs of limbs: the reference every product of the library must
// match, for the tests and the fuzzers alike.
#pragma once

#include <gmp.h>

#include <vector>

#include "big_unsigned/limb.h"

namespace morvane::testing {

using Limbs = std::vector<big_unsigned::detail::Limb>;

inline Limbs gmp_product(const Limbs& a, const Limbs& b) {
  Limbs out(a.size() + b.size());
  const Limbs& big = a.size() >= b.size() ? a : b;
  const Limbs& small = a.size() >= b.size() ? b : a;
  mpn_mul(out.data(), big.data(), static_cast<mp_size_t>(big.size()), small.data(),
          static_cast<mp_size_t>(small.size()));
  return out;
}

}  // namespace morvane::testing

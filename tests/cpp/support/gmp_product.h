// GMP's product of two runs of limbs: the reference every product of the library must
// match, for the tests and the fuzzers alike.
#pragma once

#include <gmp.h>

#include <vector>

#include "big_unsigned/limb.h"

namespace morvane::testing {

inline std::vector<limbs::Limb> gmp_product(const std::vector<limbs::Limb>& a,
                                            const std::vector<limbs::Limb>& b) {
  std::vector<limbs::Limb> out(a.size() + b.size());
  const std::vector<limbs::Limb>& big = a.size() >= b.size() ? a : b;
  const std::vector<limbs::Limb>& small = a.size() >= b.size() ? b : a;
  mpn_mul(out.data(), big.data(), static_cast<mp_size_t>(big.size()), small.data(),
          static_cast<mp_size_t>(small.size()));
  return out;
}

}  // namespace morvane::testing

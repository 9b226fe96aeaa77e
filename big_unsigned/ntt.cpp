/*
 * Sends each transform product to one of two backends by testing a stored or passed NttBackend
 * value. One-shot products choose by na + nb; a plan keeps the choice made for its largest
 * product, and its factors copy it. The thresholds ask the same chooser, so a cut-off matches the
 * backend picked for that n.
 */
#include "big_unsigned/ntt.h"

#include <stddef.h>

#include "big_unsigned/tuning.h"

namespace morvane::big_unsigned::detail {

bool ntt_runs(NttBackend backend) noexcept {
  return backend == NttBackend::k62Bit || ntt_avx2::runs();
}

NttBackend ntt_backend(size_t n) noexcept {
  // A length that AVX2 does not fit falls back to the 62-bit transforms, whatever the processor
  // has.
  return ntt_avx2::fits(n) && ntt_runs(NttBackend::kAvx2) ? NttBackend::kAvx2 : NttBackend::k62Bit;
}

// The 62-bit transforms reach further than the AVX2 ones.
bool ntt_fits(size_t n) noexcept { return ntt62::fits(n); }

size_t ntt_mul_threshold(size_t n) noexcept {
  return ntt_backend(n) == NttBackend::kAvx2 ? kAvx2NttThreshold : kNttThreshold;
}

size_t ntt_factor_threshold(size_t n) noexcept {
  return ntt_backend(n) == NttBackend::kAvx2 ? kAvx2NttFactorThreshold : kNttFactorThreshold;
}

void mul_ntt(Limb* out, const Limb* a, size_t na, const Limb* b, size_t nb) {
  mul_ntt(out, a, na, b, nb, ntt_backend(na + nb));
}

void mul_ntt(Limb* out, const Limb* a, size_t na, const Limb* b, size_t nb, NttBackend backend) {
  if (backend == NttBackend::kAvx2) {
    ntt_avx2::mul(out, a, na, b, nb);
  } else {
    ntt62::mul(out, a, na, b, nb);
  }
}

NttPlan::NttPlan(size_t largest_product) : NttPlan(largest_product, ntt_backend(largest_product)) {}

NttPlan::NttPlan(size_t largest_product, NttBackend backend) : backend_(backend) {
  if (backend == NttBackend::kAvx2) {
    avx2_ = ntt_avx2::Plan(ntt_avx2::log_points(largest_product));
  } else {
    plan62_ = ntt62::Plan(ntt62::log_points(largest_product));
  }
}

// The backend comes from the plan, not from nb + max_other: that smaller sum might pick AVX2 where
// a larger plan filled only plan62_.
NttFactor::NttFactor(const NttPlan& plan, const Limb* b, size_t nb, size_t max_other)
    : backend_(plan.backend_) {
  if (backend_ == NttBackend::kAvx2) {
    avx2_ = ntt_avx2::Factor(plan.avx2_, b, nb, max_other);
  } else {
    factor62_ = ntt62::Factor(plan.plan62_, b, nb, max_other);
  }
}

size_t NttFactor::capacity() const noexcept {
  return backend_ == NttBackend::kAvx2 ? avx2_.capacity() : factor62_.capacity();
}

// na is passed on unchecked, so callers split longer factors by capacity() first.
void NttFactor::mul(Limb* out, const Limb* a, size_t na) const {
  if (backend_ == NttBackend::kAvx2) {
    avx2_.mul(out, a, na);
  } else {
    factor62_.mul(out, a, na);
  }
}

}  // namespace morvane::big_unsigned::detail

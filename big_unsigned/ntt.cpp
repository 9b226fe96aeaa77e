/*
 * Sends each product to the AVX2 or the 62-bit transforms, which do the arithmetic. A single
 * product chooses by its total length on each call, while a plan chooses once and its factors
 * follow it. Builds without AVX2 support use the 62-bit code throughout.
 */
#include "big_unsigned/ntt.h"

#include <stddef.h>

#include "base/cpu.h"

namespace morvane::limbs {

NttBackend ntt_backend(size_t n) noexcept {
#ifdef MORVANE_HAVE_X86_64_AVX2
  // Size is tested before the processor, so a product too long for AVX2 takes the 62-bit path on
  // any machine.
  if (ntt_avx2::fits(n) && base::has_x86_avx2_fma()) return NttBackend::kAvx2;
#else
  static_cast<void>(n);
#endif
  return NttBackend::k62Bit;
}

// The 62-bit transforms reach further than the AVX2 ones.
bool ntt_fits(size_t n) noexcept { return ntt62::fits(n); }

void mul_ntt(Limb* out, const Limb* a, size_t na, const Limb* b, size_t nb) {
#ifdef MORVANE_HAVE_X86_64_AVX2
  if (ntt_backend(na + nb) == NttBackend::kAvx2) {
    ntt_avx2::mul(out, a, na, b, nb);
    return;
  }
#endif
  ntt62::mul(out, a, na, b, nb);
}

NttPlan::NttPlan(size_t largest_product) : NttPlan(largest_product, ntt_backend(largest_product)) {}

NttPlan::NttPlan(size_t largest_product, NttBackend backend) : backend_(backend) {
#ifdef MORVANE_HAVE_X86_64_AVX2
  if (backend == NttBackend::kAvx2) {
    // Only the chosen backend's plan gets its tables; the other member stays default-constructed.
    avx2_ = ntt_avx2::Plan(ntt_avx2::log_points(largest_product));
    return;
  }
#endif
  plan62_ = ntt62::Plan(ntt62::log_points(largest_product));
}

NttFactor::NttFactor(const NttPlan& plan, const Limb* b, size_t nb, size_t max_other) {
#ifdef MORVANE_HAVE_X86_64_AVX2
  // Must match the plan, since its roots exist for that backend alone.
  backend_ = plan.backend_;
  if (backend_ == NttBackend::kAvx2) {
    avx2_ = ntt_avx2::Factor(plan.avx2_, b, nb, max_other);
    return;
  }
#endif
  factor62_ = ntt62::Factor(plan.plan62_, b, nb, max_other);
}

size_t NttFactor::capacity() const noexcept {
#ifdef MORVANE_HAVE_X86_64_AVX2
  if (backend_ == NttBackend::kAvx2) return avx2_.capacity();
#endif
  return factor62_.capacity();
}

void NttFactor::mul(Limb* out, const Limb* a, size_t na) const {
#ifdef MORVANE_HAVE_X86_64_AVX2
  if (backend_ == NttBackend::kAvx2) {
    avx2_.mul(out, a, na);
    return;
  }
#endif
  factor62_.mul(out, a, na);
}

}  // namespace morvane::limbs

// Multiplication by number-theoretic transforms, as products of large factors take it:
// cost O(n log n), against Karatsuba's O(n^1.585). Two backends do the work, with the same
// small interface and nothing of each other: the 62-bit transforms of ntt62.h, standard
// C++ everywhere, and the AVX2 ones of ntt_avx2.h, over 50-bit primes in doubles, about
// twice as fast where the processor has them, for products of up to 2^21 limbs. A plan
// picks its backend once, when it is made.
#pragma once

#include "base/config.h"

#include <stddef.h>

#include "big_unsigned/limbs.h"
#include "big_unsigned/ntt62.h"
#include "big_unsigned/ntt_avx2.h"

namespace morvane::limbs {

enum class NttBackend { k62Bit, kAvx2 };

// The backend for products of n limbs on this processor.
NttBackend ntt_backend(size_t n) noexcept;

// Whether a product of n limbs fits a transform.
bool ntt_fits(size_t n) noexcept;

// out[0, na + nb) = a * b for na, nb >= 1 with ntt_fits(na + nb); out must not overlap
// a or b. Allocates its own buffers. Squares take one transform less when b == a.
void mul_ntt(Limb* out, const Limb* a, size_t na, const Limb* b, size_t nb);

// Roots of unity for every transform of products up to a size: made once and shared by all
// the products of one conversion.
class NttPlan {
 public:
  // For products of up to largest_product limbs (ntt_fits), on the backend that
  // ntt_backend picks, or on one the caller names (which this processor must run).
  explicit NttPlan(size_t largest_product);
  NttPlan(size_t largest_product, NttBackend backend);

  NttBackend backend() const noexcept { return backend_; }

 private:
  friend class NttFactor;
  NttBackend backend_;
  ntt62::Plan plan62_;
#ifdef MORVANE_HAVE_X86_64_AVX2
  ntt_avx2::Plan avx2_;
#endif
};

// A factor transformed once and multiplied by many others: decimal parsing multiplies
// every part at one level of its recursion by the same power of ten.
class NttFactor {
 public:
  // b (nb >= 1 limbs) ready for products with factors of up to max_other limbs; the plan
  // must cover nb + max_other and outlive the factor.
  NttFactor(const NttPlan& plan, const Limb* b, size_t nb, size_t max_other);

  // The longest a that mul takes: max_other, or more where the transform has room.
  size_t capacity() const noexcept;

  // out[0, na + nb) = a * b, for 1 <= na <= capacity(). Works in the plan's buffers, so
  // the factors of one plan serve one product at a time.
  void mul(Limb* out, const Limb* a, size_t na) const;

 private:
  ntt62::Factor factor62_;
#ifdef MORVANE_HAVE_X86_64_AVX2
  NttBackend backend_;
  ntt_avx2::Factor avx2_;
#endif
};

}  // namespace morvane::limbs

// Multiplication by number-theoretic transforms: each limb is one coefficient, the
// convolution is taken modulo three primes just under 2^62 and put back together by the
// Chinese remainder theorem. Cost O(n log n), against Karatsuba's O(n^1.585).
//
// Where the processor has AVX2 and FMA, products of up to 2^21 limbs go to the transforms
// of ntt_avx2.h instead, over primes of 50 bits in double precision; the 62-bit ones here
// are the portable path, and serve the larger products.
#pragma once

#include <cstddef>

#include "base/platform.h"
#include "big_unsigned/limbs.h"
#include "big_unsigned/ntt_avx2.h"

namespace morvane::limbs {

// Whether a product of n limbs fits a transform the primes support.
bool ntt_fits(std::size_t n) noexcept;

// out[0, na + nb) = a * b for na, nb >= 1 with ntt_fits(na + nb); out must not overlap
// a or b. Allocates its own buffers. Squares take one transform less when b == a.
void mul_ntt(Limb* out, const Limb* a, std::size_t na, const Limb* b, std::size_t nb);

// The number of points a transform for a product of n limbs takes, as a power of two.
unsigned ntt_log_points(std::size_t n) noexcept;

// Whether a product of n limbs goes to the AVX2 transforms, which pay off at other sizes.
bool ntt_uses_avx2(std::size_t n) noexcept;

// Roots of unity for every transform of up to 2^log_n points, for each prime: made once
// and shared by all the products of one conversion.
class NttPlan {
 public:
  explicit NttPlan(unsigned log_n);
  unsigned log_points() const noexcept { return log_n_; }
  const Limb* twiddles(int prime) const noexcept;
  // Room for one product at a time of the factors made with the plan: 3 2^log_n limbs.
  Limb* work() const noexcept { return work_.get(); }

 private:
  friend class NttFactor;
  unsigned log_n_;
  LimbBuffer twiddles_;
  LimbBuffer work_;
#ifdef MORVANE_HAVE_X86_64_AVX2
  bool avx2_ = false;
  ntt_avx2::Plan avx2_plan_;
#endif
};

// A factor transformed once and multiplied by many others: decimal parsing multiplies
// every part at one level of its recursion by the same power of ten.
class NttFactor {
 public:
  // b (nb >= 1 limbs) ready for products with factors of up to max_other limbs; plan must
  // cover ntt_log_points(nb + max_other) and outlive the factor.
  NttFactor(const NttPlan& plan, const Limb* b, std::size_t nb, std::size_t max_other);

  // The longest a that mul takes: max_other, or more where the transform has room.
  std::size_t capacity() const noexcept;

  // out[0, na + nb) = a * b, for 1 <= na <= capacity(). Works in the plan's buffers, so
  // the factors of one plan serve one product at a time.
  void mul(Limb* out, const Limb* a, std::size_t na) const;

 private:
  const NttPlan* plan_;
  std::size_t nb_;
  unsigned log_n_;
  LimbBuffer transform_;  // one transform per prime, back to back
#ifdef MORVANE_HAVE_X86_64_AVX2
  ntt_avx2::Factor avx2_factor_;
#endif
};

}  // namespace morvane::limbs

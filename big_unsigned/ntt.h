// Multiplication by number-theoretic transforms: each limb is one coefficient, the
// convolution is taken modulo three primes just under 2^62 and put back together by the
// Chinese remainder theorem. Cost O(n log n), against Karatsuba's O(n^1.585).
#pragma once

#include <cstddef>

#include "big_unsigned/limbs.h"

namespace morvane::limbs {

// Whether a product of n limbs fits a transform the primes support.
bool ntt_fits(std::size_t n) noexcept;

// out[0, na + nb) = a * b for na, nb >= 1 with ntt_fits(na + nb); out must not overlap
// a or b. Allocates its own buffers. Squares take one transform less when b == a.
void mul_ntt(Limb* out, const Limb* a, std::size_t na, const Limb* b, std::size_t nb);

// The number of points a transform for a product of n limbs takes, as a power of two.
unsigned ntt_log_points(std::size_t n) noexcept;

// Roots of unity for every transform of up to 2^log_n points, for each prime: made once
// and shared by all the products of one conversion.
class NttPlan {
 public:
  explicit NttPlan(unsigned log_n);
  unsigned log_points() const noexcept { return log_n_; }
  const Limb* twiddles(int prime) const noexcept;

 private:
  unsigned log_n_;
  LimbBuffer twiddles_;
};

// A factor transformed once and multiplied by many others: decimal parsing multiplies
// every part at one level of its recursion by the same power of ten.
class NttFactor {
 public:
  // b (nb >= 1 limbs) ready for products with factors of up to max_other limbs; plan must
  // cover ntt_log_points(nb + max_other) and outlive the factor.
  NttFactor(const NttPlan& plan, const Limb* b, std::size_t nb, std::size_t max_other);

  // out[0, na + nb) = a * b, for 1 <= na <= max_other, with work_size() limbs of work.
  void mul(Limb* out, const Limb* a, std::size_t na, Limb* work) const;

  std::size_t work_size() const noexcept { return std::size_t{3} << log_n_; }

 private:
  const NttPlan* plan_;
  std::size_t nb_;
  unsigned log_n_;
  LimbBuffer transform_;  // one transform per prime, back to back
};

}  // namespace morvane::limbs

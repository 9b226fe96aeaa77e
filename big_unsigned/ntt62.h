// Multiplication by number-theoretic transforms over three primes just under 2^62: each
// limb is one coefficient, the convolution is taken modulo each prime and put back
// together by the Chinese remainder theorem. Cost O(n log n), against Karatsuba's
// O(n^1.585). Standard C++ on every machine, for products of up to 2^32 limbs.
//
// One of the backends behind ntt.h, with the same interface as the other (ntt_avx2.h).
#pragma once

#include "base/config.h"

#include <stddef.h>

#include "big_unsigned/limbs.h"

namespace morvane::big_unsigned::detail::ntt62 {

// Whether a product of n limbs fits a transform the primes support.
bool fits(size_t n) noexcept;

// The smallest transform, as a power of two, for a product of n limbs.
unsigned log_points(size_t n) noexcept;

// Roots of unity for every transform of up to 2^log_n points, for each prime: made once
// and shared by all the products of one conversion.
class Plan {
 public:
  Plan() noexcept = default;
  explicit Plan(unsigned log_n);
  // tw[2 (len + j)] = w^j and its Shoup quotient for each prime (ntt62_transform.h).
  const Limb* twiddles(int prime) const noexcept;
  // Room for one product at a time of the factors made with the plan: 3 2^log_n limbs.
  Limb* work() const noexcept { return work_.get(); }

 private:
  unsigned log_n_ = 0;
  LimbBuffer twiddles_;
  LimbBuffer work_;
};

// out[0, na + nb) = a * b for na, nb >= 1 with fits(na + nb); out must not overlap a or b.
// Allocates its own buffers. Squares take one transform less when b == a.
void mul(Limb* out, const Limb* a, size_t na, const Limb* b, size_t nb);

// A factor transformed once and multiplied by many others.
class Factor {
 public:
  Factor() noexcept = default;
  // b (nb >= 1 limbs) ready for products with factors of up to max_other limbs; the plan
  // must cover log_points(nb + max_other) and outlive the factor.
  Factor(const Plan& plan, const Limb* b, size_t nb, size_t max_other);
  // The longest a that mul takes, at least max_other.
  size_t capacity() const noexcept { return (size_t{1} << log_n_) - nb_; }
  // out[0, na + nb) = a * b, for 1 <= na <= capacity(), in the plan's work.
  void mul(Limb* out, const Limb* a, size_t na) const;

 private:
  const Plan* plan_ = nullptr;
  size_t nb_ = 0;
  unsigned log_n_ = 0;
  LimbBuffer transform_;  // one per prime, back to back
};

}  // namespace morvane::big_unsigned::detail::ntt62

// Multiplication by number-theoretic transforms, as products of large factors take it:
// cost O(n log n), against Karatsuba's O(n^1.585). Two backends do the work, with the same
// small interface and nothing of each other: the 62-bit transforms of ntt62.h, standard
// C++ everywhere, and the AVX2 ones of ntt_avx2.h, over 50-bit primes in doubles, faster
// where the processor has them, for products of up to 2^21 limbs. Only this facade
// chooses between them, once per product or plan; its callers ask it which sizes it takes.
#pragma once

#include "base/config.h"

#include <stddef.h>

#include "big_unsigned/limbs.h"
#include "big_unsigned/ntt62.h"
#include "big_unsigned/ntt_avx2.h"

namespace morvane::big_unsigned::detail {

enum class NttBackend { k62Bit, kAvx2 };

// Whether this build and processor run a backend: the 62-bit one always, and the AVX2 one
// where it is built and the processor has AVX2 and FMA.
bool ntt_runs(NttBackend backend) noexcept;

// The backend the facade picks for products of up to n limbs: the AVX2 one wherever it
// runs and reaches. It takes every shorter product too.
NttBackend ntt_backend(size_t n) noexcept;

// Whether a product of n limbs fits a transform.
bool ntt_fits(size_t n) noexcept;

// The smaller factor's size from which a product of n limbs costs less by a transform than
// by Toom-3 or Karatsuba, on the backend that would make it.
size_t ntt_mul_threshold(size_t n) noexcept;

// The size of the parts from which one factor transformed once, for products of up to n
// limbs, beats mul on each part it multiplies (NttFactor).
size_t ntt_factor_threshold(size_t n) noexcept;

// out[0, na + nb) = a * b for na, nb >= 1 with ntt_fits(na + nb); out must not overlap
// a or b. Allocates its own buffers. Squares take one transform less when b == a. On the
// backend the facade picks for the size, or on one the caller names (which must run, and
// take the size).
void mul_ntt(Limb* out, const Limb* a, size_t na, const Limb* b, size_t nb);
void mul_ntt(Limb* out, const Limb* a, size_t na, const Limb* b, size_t nb, NttBackend backend);

// Roots of unity for every transform of products up to a size: made once and shared by all
// the products of one conversion.
class NttPlan {
 public:
  // For products of up to largest_product limbs (ntt_fits), on the backend the facade
  // picks for that size, or on one the caller names (which must run, and take the size).
  explicit NttPlan(size_t largest_product);
  NttPlan(size_t largest_product, NttBackend backend);

 private:
  friend class NttFactor;
  NttBackend backend_;
  // The chosen backend's; the other stays empty.
  ntt62::Plan plan62_;
  ntt_avx2::Plan avx2_;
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
  NttBackend backend_;
  // The plan's backend's; the other stays empty.
  ntt62::Factor factor62_;
  ntt_avx2::Factor avx2_;
};

}  // namespace morvane::big_unsigned::detail

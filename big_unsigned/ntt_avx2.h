// Multiplication by number-theoretic transforms over three primes just under 2^50, in
// double precision with AVX2 and FMA, four points at a time: a product is exact in two
// doubles (the rounded one and its error from a fused multiply-add), so a modular product
// costs six vector operations for four points, where the 62-bit primes of ntt62.cpp take
// three 64-bit multiplications for one. Each limb is one coefficient, as there.
//
// One of the backends behind ntt.h, with the same interface as the other (ntt62.h). Built
// on x86-64 only (base/config.h), and run only where runs() says the processor has the
// instructions. Elsewhere this header gives stand-ins of the same interface, which say
// that it does not run and fits nothing, so that the facade names it on every machine.
#pragma once

#include "base/config.h"

#include <stddef.h>

#include "base/buffer.h"
#include "base/cpu.h"
#include "big_unsigned/limbs.h"

namespace morvane::big_unsigned::detail::ntt_avx2 {

#ifdef MORVANE_HAVE_X86_64_AVX2

// Whether the processor and the system run AVX2 and FMA.
inline bool runs() noexcept { return base::has_x86_avx2_fma(); }

// Whether a product of n limbs fits: the primes' product exceeds 2^149, above any
// coefficient of a product of up to 2^21 limbs.
bool fits(size_t n) noexcept;

// The smallest transform, as a power of two, for a product of n limbs.
unsigned log_points(size_t n) noexcept;

// Doubles aligned for whole-vector loads, uninitialised.
using DoubleBuffer = base::Buffer<double, 32>;

// Roots of unity for every transform of up to 2^log_n points, for each prime.
class Plan {
 public:
  Plan() noexcept = default;
  explicit Plan(unsigned log_n);
  // tw[len + j] = w^j for the primitive (2 len)-th root w, each len: make_roots' table,
  // which the forward and the inverse transforms share.
  const double* roots(int prime) const noexcept;
  // Room for one product at a time of the factors made with the plan: 3 2^log_n doubles.
  double* work() const noexcept { return work_.get(); }

 private:
  unsigned log_n_ = 0;
  DoubleBuffer roots_;
  DoubleBuffer work_;
};

// out[0, na + nb) = a * b for na, nb >= 1 with fits(na + nb); out must not overlap a or b.
void mul(Limb* out, const Limb* a, size_t na, const Limb* b, size_t nb);

// A factor transformed once and multiplied by many others.
class Factor {
 public:
  Factor() noexcept = default;
  Factor(const Plan& plan, const Limb* b, size_t nb, size_t max_other);
  // The longest a that mul takes, at least max_other.
  size_t capacity() const noexcept { return (size_t{1} << log_n_) - nb_; }
  // out[0, na + nb) = a * b, for 1 <= na <= capacity(), in the plan's work.
  void mul(Limb* out, const Limb* a, size_t na) const;

 private:
  const Plan* plan_ = nullptr;
  size_t nb_ = 0;
  unsigned log_n_ = 0;
  DoubleBuffer transform_;  // one per prime, back to back
};

#else

// Not built: nothing runs or fits, so the facade never calls the rest, which is empty.
constexpr bool runs() noexcept { return false; }
constexpr bool fits(size_t) noexcept { return false; }
constexpr unsigned log_points(size_t) noexcept { return 0; }

class Plan {
 public:
  Plan() noexcept = default;
  explicit Plan(unsigned) noexcept {}
};

inline void mul(Limb*, const Limb*, size_t, const Limb*, size_t) noexcept {}

class Factor {
 public:
  Factor() noexcept = default;
  Factor(const Plan&, const Limb*, size_t, size_t) noexcept {}
  size_t capacity() const noexcept { return 0; }
  void mul(Limb*, const Limb*, size_t) const noexcept {}
};

#endif

}  // namespace morvane::big_unsigned::detail::ntt_avx2

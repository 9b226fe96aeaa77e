// Multiplication by number-theoretic transforms over three primes just under 2^50, in
// double precision with AVX2 and FMA, four points at a time: a product is exact in two
// doubles (the rounded one and its error from a fused multiply-add), so a modular product
// costs six vector operations for four points, where the 62-bit primes of ntt.cpp take
// three 64-bit multiplications for one. Each limb is one coefficient, as there.
//
// Built on x86-64 only (base/platform.h), and used only where available() says the
// processor runs it; ntt.cpp chooses.
#pragma once

#include <cstddef>

#include "base/platform.h"
#include "big_unsigned/limbs.h"

#ifdef MORVANE_HAVE_X86_64_AVX2

namespace morvane::limbs::ntt_avx2 {

// Whether the processor and the system run AVX2 and FMA. Asks once per process.
bool available() noexcept;

// Makes available() false until called again with false, so tests can run the other path
// on a machine that has AVX2; with false it is the processor's answer again.
void force_unavailable(bool unavailable) noexcept;

// Whether a product of n limbs fits: the primes' product exceeds 2^149, above any
// coefficient of a product of up to 2^21 limbs.
bool fits(std::size_t n) noexcept;

// Doubles aligned for whole-vector loads, uninitialised.
class DoubleBuffer {
 public:
  DoubleBuffer() noexcept = default;
  explicit DoubleBuffer(std::size_t n);
  DoubleBuffer(DoubleBuffer&& other) noexcept : memory_(other.memory_), data_(other.data_) {
    other.memory_ = nullptr;
    other.data_ = nullptr;
  }
  DoubleBuffer& operator=(DoubleBuffer&& other) noexcept;
  ~DoubleBuffer();

  double* get() const noexcept { return data_; }

 private:
  void* memory_ = nullptr;
  double* data_ = nullptr;
};

// Roots of unity for every transform of up to 2^log_n points, for each prime.
class Plan {
 public:
  Plan() noexcept = default;
  explicit Plan(unsigned log_n);
  unsigned log_points() const noexcept { return log_n_; }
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

// The smallest transform, as a power of two, for a product of n limbs.
unsigned log_points(std::size_t n) noexcept;

// out[0, na + nb) = a * b for na, nb >= 1 with fits(na + nb); out must not overlap a or b.
void mul(Limb* out, const Limb* a, std::size_t na, const Limb* b, std::size_t nb);

// A factor transformed once and multiplied by many others, as limbs::NttFactor.
class Factor {
 public:
  Factor() noexcept = default;
  Factor(const Plan& plan, const Limb* b, std::size_t nb, std::size_t max_other);
  // The longest a that mul takes, at least max_other.
  std::size_t capacity() const noexcept { return (std::size_t{1} << log_n_) - nb_; }
  // out[0, na + nb) = a * b, for 1 <= na <= capacity(), in the plan's work.
  void mul(Limb* out, const Limb* a, std::size_t na) const;

 private:
  const Plan* plan_ = nullptr;
  std::size_t nb_ = 0;
  unsigned log_n_ = 0;
  DoubleBuffer transform_;  // one per prime, back to back
};

}  // namespace morvane::limbs::ntt_avx2

#endif

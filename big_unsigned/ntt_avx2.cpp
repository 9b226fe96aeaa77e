#include "big_unsigned/ntt_avx2.h"

#ifdef MORVANE_HAVE_X86_64_AVX2

#include <stddef.h>

#include "big_unsigned/f64x4.h"
#include "big_unsigned/ntt_avx2_prime.h"
#include "big_unsigned/ntt_avx2_transform.h"
#include "big_unsigned/ntt_common.h"

namespace morvane::big_unsigned::detail::ntt_avx2 {
namespace {

namespace v = f64x4;

// Garner's constants: p0^-1 mod p1, p0^-1 mod p2 and p1^-1 mod p2.
constexpr double kInv0Mod1 = centered(inverse_mod(kPrimes[0], kPrimes[1]), kPrimes[1]);
constexpr double kInv0Mod2 = centered(inverse_mod(kPrimes[0], kPrimes[2]), kPrimes[2]);
constexpr double kInv1Mod2 = centered(inverse_mod(kPrimes[1], kPrimes[2]), kPrimes[2]);
constexpr DoubleLimb kP01 = static_cast<DoubleLimb>(kPrimes[0]) * kPrimes[1];

// Coefficients recombine in blocks of this many: the vector half of the work for a whole
// block first, then its carry chain in integers, which reads the residues back from memory
// long after they were stored rather than from stores still in flight.
constexpr size_t kRecombineBlock = 64;

// Points i to i + 3 of an inverse transform's result x of n points, for i a multiple of 4:
// the inverse leaves point i in x[(n - i) mod n] (ntt_avx2_transform.h).
MORVANE_AVX2 inline F64x4 load_point(const double* x, size_t n, size_t i) noexcept {
  if (i == 0) return v::make(x[0], x[n - 1], x[n - 2], x[n - 3]);
  return v::reversed(v::load_unaligned(x + n - i - 3));
}

// out[0, count) = the coefficients in res (one inverse transform per prime, n points
// each, of products with a factor divided by n beforehand), with their carries. Garner's
// form, four at a time in doubles: c = x0 + p0 t1 + p0 p1 t2 with every x and t
// canonical; then c, below 2^150, in integers.
MORVANE_AVX2 void recombine(Limb* out, size_t count, const double* res, unsigned log_n) noexcept {
  const size_t n = size_t{1} << log_n;
  const Modulus m0 = modulus(0);
  const Modulus m1 = modulus(1);
  const Modulus m2 = modulus(2);
  const F64x4 inv0_mod1 = v::broadcast(kInv0Mod1);
  const F64x4 inv0_mod2 = v::broadcast(kInv0Mod2);
  const F64x4 inv1_mod2 = v::broadcast(kInv1Mod2);
  const Limb p0 = kPrimes[0];
  const Limb p01_lo = static_cast<Limb>(kP01);
  const Limb p01_hi = static_cast<Limb>(kP01 >> 64);
  // Coefficient i adds its three limbs to out[i, i + 3): each limb of out sums the low
  // limb of its own coefficient and the higher ones of the two before, which keeps the
  // chain from one limb to the next to a carry of at most 2.
  Limb carry = 0;
  Limb middle_1 = 0;  // the middle limb of the coefficient before
  Limb top_1 = 0;     // the top limb of the one before
  Limb top_2 = 0;     // and of the one before that
  alignas(32) Limb r0[kRecombineBlock];
  alignas(32) Limb s1[kRecombineBlock];
  alignas(32) Limb s2[kRecombineBlock];
  for (size_t start = 0; start < count; start += kRecombineBlock) {
    const size_t block = count - start < kRecombineBlock ? count - start : kRecombineBlock;
    // Transforms have at least 16 points, so whole vectors stay within res.
    for (size_t l = 0; l < block; l += 4) {
      const size_t i = start + l;
      const F64x4 x0 = canonical(load_point(res, n, i), m0);
      const F64x4 x1 = load_point(res + n, n, i);
      const F64x4 x2 = load_point(res + 2 * n, n, i);
      const F64x4 t1 = canonical(mul_mod(v::sub(x1, x0), inv0_mod1, m1), m1);
      const F64x4 u = mul_mod(v::sub(x2, x0), inv0_mod2, m2);
      const F64x4 t2 = canonical(mul_mod(v::sub(u, t1), inv1_mod2, m2), m2);
      v::store_words(r0 + l, x0);
      v::store_words(s1 + l, t1);
      v::store_words(s2 + l, t2);
    }
    for (size_t l = 0; l < block; ++l) {
      // r0 + p0 t1 < p0 p1 < 2^100, and p01_lo t2 < 2^114: no wrap; the top is below 2^87.
      const DoubleLimb low =
          static_cast<DoubleLimb>(p0) * s1[l] + r0[l] + static_cast<DoubleLimb>(p01_lo) * s2[l];
      const DoubleLimb high = static_cast<DoubleLimb>(p01_hi) * s2[l] + (low >> 64);
      const DoubleLimb sum =
          static_cast<DoubleLimb>(static_cast<Limb>(low)) + middle_1 + top_2 + carry;
      out[start + l] = static_cast<Limb>(sum);
      carry = static_cast<Limb>(sum >> 64);
      middle_1 = static_cast<Limb>(high);
      top_2 = top_1;
      top_1 = static_cast<Limb>(high >> 64);
    }
  }
}

// The doubles of one prime's table for transforms of up to 2^log_n points: 2^log_n, with
// room for fill_powers' runs of 16 at the smallest sizes.
size_t table_size(unsigned log_n) noexcept {
  const size_t n = size_t{1} << log_n;
  return n < 32 ? 32 : n;
}

}  // namespace

bool fits(size_t n) noexcept { return transform_fits(n, kMaxLog); }

unsigned log_points(size_t n) noexcept { return transform_log_points(n, 4); }

Plan::Plan(unsigned log_n) : log_n_(log_n) {
  roots_ = DoubleBuffer(3 * table_size(log_n));
  work_ = DoubleBuffer(size_t{3} << log_n);
  for (int k = 0; k < 3; ++k) make_roots(roots_.get() + k * table_size(log_n), log_n, k);
}

const double* Plan::roots(int prime) const noexcept {
  return roots_.get() + static_cast<size_t>(prime) * table_size(log_n_);
}

void mul(Limb* out, const Limb* a, size_t na, const Limb* b, size_t nb) {
  const size_t count = na + nb;
  const unsigned log_n = log_points(count);
  const size_t n = size_t{1} << log_n;
  const bool square = a == b && na == nb;
  // Each prime's transforms are done before the next one's start, so one table of roots
  // serves the three in turn, rather than a plan's three.
  const DoubleBuffer roots(table_size(log_n));
  const DoubleBuffer res(3 * n);
  const DoubleBuffer other(square ? 0 : n);
  for (int k = 0; k < 3; ++k) {
    double* x = res.get() + k * n;
    make_roots(roots.get(), log_n, k);
    load_forward(x, n, a, na, roots.get(), k);
    if (square) {
      pointwise(x, x, n, k);
      divide_by_length(x, n, k);
    } else {
      load_forward(other.get(), n, b, nb, roots.get(), k);
      divide_by_length(other.get(), n, k);
      pointwise(x, other.get(), n, k);
    }
    inverse(x, n, roots.get(), k);
  }
  recombine(out, count, res.get(), log_n);
}

Factor::Factor(const Plan& plan, const Limb* b, size_t nb, size_t max_other)
    : plan_(&plan), nb_(nb), log_n_(log_points(nb + max_other)) {
  const size_t n = size_t{1} << log_n_;
  transform_ = DoubleBuffer(3 * n);
  for (int k = 0; k < 3; ++k) {
    double* x = transform_.get() + k * n;
    load_forward(x, n, b, nb, plan.roots(k), k);
    divide_by_length(x, n, k);
  }
}

void Factor::mul(Limb* out, const Limb* a, size_t na) const {
  const size_t n = size_t{1} << log_n_;
  for (int k = 0; k < 3; ++k) {
    double* x = plan_->work() + k * n;
    load_forward(x, n, a, na, plan_->roots(k), k);
    pointwise(x, transform_.get() + k * n, n, k);
    inverse(x, n, plan_->roots(k), k);
  }
  recombine(out, na + nb_, plan_->work(), log_n_);
}

}  // namespace morvane::big_unsigned::detail::ntt_avx2

#endif

#include "big_unsigned/ntt62.h"

#include <stddef.h>

#include "big_unsigned/ntt62_prime.h"
#include "big_unsigned/ntt62_transform.h"
#include "big_unsigned/ntt_common.h"

namespace morvane::big_unsigned::detail::ntt62 {
namespace {

// Lazy inputs are fine: with both below 2p, the product is under 4p^2 < 2^64 p, as mont_mul
// requires. Each point gains a factor R^-1, which unscale_factor cancels later.
void pointwise(Limb* x, const Limb* y, size_t n, Prime f) noexcept {
  for (size_t i = 0; i < n; ++i) x[i] = mont_mul(x[i], y[i], f);
}

// Garner's constants: p0^-1 mod p1, (p0 p1)^-1 mod p2 and p1^-1 mod p2, in Montgomery form.
constexpr Limb kInv0Mod1 =
    to_montgomery(pow_mod(kPrimes[0].p % kPrimes[1].p, kPrimes[1].p - 2, kPrimes[1].p), kPrimes[1]);
constexpr Limb kInv01Mod2 =
    to_montgomery(pow_mod(static_cast<Limb>(static_cast<DoubleLimb>(kPrimes[0].p % kPrimes[2].p) *
                                            (kPrimes[1].p % kPrimes[2].p) % kPrimes[2].p),
                          kPrimes[2].p - 2, kPrimes[2].p),
                  kPrimes[2]);
constexpr Limb kInv1Mod2 =
    to_montgomery(pow_mod(kPrimes[1].p % kPrimes[2].p, kPrimes[2].p - 2, kPrimes[2].p), kPrimes[2]);
constexpr DoubleLimb kP01 = static_cast<DoubleLimb>(kPrimes[0].p) * kPrimes[1].p;

// The Montgomery factor that turns an inverse transform's output (n c R^-1, from one
// Montgomery product) into c: n^-1 R^2.
Limb unscale_factor(unsigned log_n, const Prime& f) noexcept {
  // n divides p - 1, so the shift is exact, and n (p - (p - 1) / n) is 1 mod p. With p = 17 and n
  // = 4: 17 - 4 = 13, and 4 * 13 = 52 = 3 * 17 + 1.
  const Limb inv_n = f.p - ((f.p - 1) >> log_n);
  return reduce_p(mont_mul(mont_mul(inv_n, f.r2, f), f.r2, f), f);
}

// out[0, count) = the coefficients in res (one inverse transform per prime, n points
// each), with their carries.
void recombine(Limb* out, size_t count, const Limb* res, unsigned log_n) noexcept {
  const size_t n = size_t{1} << log_n;
  const Prime f0 = kPrimes[0];
  const Prime f1 = kPrimes[1];
  const Prime f2 = kPrimes[2];
  const Limb k0 = unscale_factor(log_n, f0);
  const Limb k1 = unscale_factor(log_n, f1);
  const Limb k2 = unscale_factor(log_n, f2);
  const Limb p01_lo = static_cast<Limb>(kP01);
  const Limb p01_hi = static_cast<Limb>(kP01 >> 64);
  DoubleLimb carry = 0;
  for (size_t i = 0; i < count; ++i) {
    const Limb r0 = reduce_p(mont_mul(res[i], k0, f0), f0);
    const Limb r1 = reduce_p(mont_mul(res[n + i], k1, f1), f1);
    const Limb r2 = reduce_p(mont_mul(res[2 * n + i], k2, f2), f2);
    // x = r0 + p0 t1 + p0 p1 t2. r0 < p0 < 2 p1 < 4 p2 keeps each difference positive.
    const Limb t1 = reduce_p(mont_mul(r1 + f1.p2 - r0, kInv0Mod1, f1), f1);
    const Limb u = mont_mul(r2 + f2.p2 - r0, kInv01Mod2, f2);
    const Limb v = mont_mul(t1, kInv1Mod2, f2);
    // t2 = (r2 - r0) / (p0 p1) - t1 / p1 mod p2. Both terms are below 2 p2, so adding 2 p2 keeps
    // the difference positive and the two reductions make it canonical.
    const Limb t2 = reduce_p(reduce_2p(u - v + f2.p2, f2), f2);
    // r0 + p0 t1 < p0 p1 < 2^124, and p01_lo t2 < 2^126: no wrap.
    const DoubleLimb low =
        static_cast<DoubleLimb>(f0.p) * t1 + r0 + static_cast<DoubleLimb>(p01_lo) * t2;
    const DoubleLimb high = static_cast<DoubleLimb>(p01_hi) * t2 + (low >> 64);
    const DoubleLimb sum =
        static_cast<DoubleLimb>(static_cast<Limb>(low)) + static_cast<Limb>(carry);
    out[i] = static_cast<Limb>(sum);
    // The carry can exceed one limb, so its high part moves up here. With carry 2^64 + 5 and a low
    // limb of 2^64 - 1, sum is 2^64 + 4: out gets 4 and the next carry is 1 + high + 1.
    carry = (carry >> 64) + high + (sum >> 64);
  }
}

}  // namespace

bool fits(size_t n) noexcept { return transform_fits(n, kMaxLog); }

unsigned log_points(size_t n) noexcept { return transform_log_points(n, 1); }

Plan::Plan(unsigned log_n) : log_n_(log_n) {
  // Two limbs per root, w and its Shoup quotient: for log_n_ = 3, 16 limbs per prime and 48 in
  // all, beside 24 of work.
  const size_t per_prime = size_t{2} << log_n_;
  twiddles_ = LimbBuffer(3 * per_prime);
  work_ = LimbBuffer(size_t{3} << log_n_);
  for (int k = 0; k < 3; ++k) make_twiddles(twiddles_.get() + k * per_prime, log_n_, kPrimes[k]);
}

const Limb* Plan::twiddles(int prime) const noexcept {
  return twiddles_.get() + static_cast<size_t>(prime) * (size_t{2} << log_n_);
}

void mul(Limb* out, const Limb* a, size_t na, const Limb* b, size_t nb) {
  const size_t count = na + nb;
  const unsigned log_n = log_points(count);
  const size_t n = size_t{1} << log_n;
  const bool square = a == b && na == nb;
  // Each prime's transforms are done before the next one's start, so one table of twiddles
  // serves the three in turn, rather than a plan's three.
  const LimbBuffer twiddles(size_t{2} << log_n);
  const LimbBuffer work(3 * n);
  Limb* res = work.get();
  const LimbBuffer other(square ? 0 : n);
  for (int k = 0; k < 3; ++k) {
    const Prime& f = kPrimes[k];
    Limb* tw = twiddles.get();
    make_twiddles(tw, log_n, f);
    Limb* x = res + k * n;
    load_forward(x, n, a, na, tw, f);
    if (square) {
      pointwise(x, x, n, f);
    } else {
      load_forward(other.get(), n, b, nb, tw, f);
      pointwise(x, other.get(), n, f);
    }
    inverse(x, n, tw, f);
  }
  recombine(out, count, res, log_n);
}

// The transform is sized for this factor's longest product and may be smaller than the plan's: the
// roots of layer len start at tw + 2 len whatever the table's size.
Factor::Factor(const Plan& plan, const Limb* b, size_t nb, size_t max_other)
    : plan_(&plan), nb_(nb), log_n_(log_points(nb + max_other)) {
  const size_t n = size_t{1} << log_n_;
  transform_ = LimbBuffer(3 * n);
  for (int k = 0; k < 3; ++k) {
    load_forward(transform_.get() + k * n, n, b, nb, plan.twiddles(k), kPrimes[k]);
  }
}

void Factor::mul(Limb* out, const Limb* a, size_t na) const {
  Limb* work = plan_->work();
  // Residues are spaced by this factor's n, not the plan's, as recombine expects.
  const size_t n = size_t{1} << log_n_;
  for (int k = 0; k < 3; ++k) {
    const Prime& f = kPrimes[k];
    const Limb* tw = plan_->twiddles(k);
    Limb* x = work + k * n;
    load_forward(x, n, a, na, tw, f);
    pointwise(x, transform_.get() + k * n, n, f);
    inverse(x, n, tw, f);
  }
  recombine(out, na + nb_, work, log_n_);
}

}  // namespace morvane::big_unsigned::detail::ntt62

#include "big_unsigned/ntt.h"

#include <cstddef>

namespace morvane::limbs {
namespace {

// Each prime is c * 2^32 + 1, so every power-of-two transform up to 2^32 points exists.
constexpr unsigned kMaxLog = 32;

// Transforms work depth first once a block is this small (32 KiB, an L1 data cache), so
// the remaining layers run in cache. bench/mul_bench showed no difference beyond noise
// between 2^10 and 2^16 points here.
constexpr std::size_t kDepthFirstBlock = std::size_t{1} << 12;

constexpr Limb pow_mod(Limb base, Limb exp, Limb p) {
  Limb result = 1;
  while (exp != 0) {
    if ((exp & 1) != 0) result = static_cast<Limb>(static_cast<DoubleLimb>(result) * base % p);
    base = static_cast<Limb>(static_cast<DoubleLimb>(base) * base % p);
    exp >>= 1;
  }
  return result;
}

// Arithmetic modulo p in Montgomery form with R = 2^64. Values stay lazily in [0, 2p);
// p < 2^62 leaves room for sums up to 4p in a limb.
struct Prime {
  Limb p;
  Limb p2;    // 2p
  Limb pinv;  // p^-1 mod 2^64
  Limb r;     // R mod p: one, in Montgomery form
  Limb r2;    // R^2 mod p: turns a plain value into Montgomery form
  Limb root;  // a primitive 2^32-th root of unity, in Montgomery form
};

constexpr Prime make_prime(Limb p, Limb generator) {
  Prime f{};
  f.p = p;
  f.p2 = 2 * p;
  Limb inv = p;  // right to 3 bits for odd p; each Newton step doubles that
  for (int i = 0; i < 5; ++i) inv *= 2 - p * inv;
  f.pinv = inv;
  f.r = static_cast<Limb>((DoubleLimb{1} << 64) % p);
  f.r2 = static_cast<Limb>(static_cast<DoubleLimb>(f.r) * f.r % p);
  const Limb w = pow_mod(generator, (p - 1) >> kMaxLog, p);
  f.root = static_cast<Limb>(static_cast<DoubleLimb>(w) * f.r % p);
  return f;
}

// The three largest primes below 2^62 of the form c * 2^32 + 1, with a generator of each
// one's multiplicative group. Their product exceeds 2^185, above any coefficient of a
// product of fewer than 2^57 limbs.
constexpr Prime kPrimes[3] = {
    make_prime(4611685941117976577u, 3),
    make_prime(4611685692009873409u, 19),
    make_prime(4611685606110527489u, 3),
};

static_assert(kPrimes[0].p * kPrimes[0].pinv == 1);
static_assert(kPrimes[0].p < (Limb{1} << 62) && kPrimes[2].p > (Limb{1} << 61));

// a * b * R^-1 mod p, in [0, 2p), for a * b < 2^64 * p.
inline Limb mont_mul(Limb a, Limb b, const Prime& f) noexcept {
  const DoubleLimb t = static_cast<DoubleLimb>(a) * b;
  const Limb m = static_cast<Limb>(t) * f.pinv;
  const Limb mp = static_cast<Limb>((static_cast<DoubleLimb>(m) * f.p) >> 64);
  // The low halves of t and m * p are equal, so the difference of the high halves is exact
  // and lies in (-p, p).
  return static_cast<Limb>(t >> 64) - mp + f.p;
}

inline Limb reduce_2p(Limb x, const Prime& f) noexcept { return x >= f.p2 ? x - f.p2 : x; }
inline Limb reduce_p(Limb x, const Prime& f) noexcept { return x >= f.p ? x - f.p : x; }

// Shoup's product x w mod p, in [0, 2p), for any x < 2^64 and w < p, given
// w_shoup = floor(w 2^64 / p): one wide multiplication fewer than Montgomery's.
inline Limb mul_shoup(Limb x, Limb w, Limb w_shoup, const Prime& f) noexcept {
  const Limb q = static_cast<Limb>((static_cast<DoubleLimb>(x) * w_shoup) >> 64);
  return x * w - q * f.p;
}

// floor(w 2^64 / p) from w's Montgomery form m = w 2^64 mod p: w 2^64 - m is a multiple of
// p whose quotient fits a limb, so dividing is multiplying by p^-1 mod 2^64.
inline Limb shoup_of_montgomery(Limb m, const Prime& f) noexcept { return (0 - m) * f.pinv; }

// tw[2 (len + j)] = w^j for the primitive (2 len)-th root w, canonical, and
// tw[2 (len + j) + 1] its Shoup quotient, for every len = 2^k < n.
void make_twiddles(Limb* tw, unsigned log_n, const Prime& shared) {
  const Prime f = shared;  // a copy the stores through x cannot alias
  const std::size_t half = std::size_t{1} << (log_n - 1);
  Limb w = f.root;
  for (unsigned i = log_n; i < kMaxLog; ++i) w = reduce_p(mont_mul(w, w, f), f);
  // Montgomery forms first, in the top level's slots.
  Limb* top = tw + 2 * half;
  top[0] = f.r;
  // Independent chains of 64 steps rather than one chain of half, for the pipeline.
  const std::size_t run = half < 64 ? half : 64;
  for (std::size_t j = 1; j < run; ++j) top[2 * j] = reduce_p(mont_mul(top[2 * j - 2], w, f), f);
  if (half > run) {
    const Limb step = reduce_p(mont_mul(top[2 * run - 2], w, f), f);
    for (std::size_t j = run; j < half; ++j) {
      top[2 * j] = reduce_p(mont_mul(top[2 * (j - run)], step, f), f);
    }
  }
  for (std::size_t j = 0; j < half; ++j) {
    const Limb m = top[2 * j];
    top[2 * j] = reduce_p(mont_mul(m, 1, f), f);  // out of Montgomery form
    top[2 * j + 1] = shoup_of_montgomery(m, f);
  }
  for (std::size_t len = half / 2; len >= 1; len /= 2) {
    for (std::size_t j = 0; j < len; ++j) {
      tw[2 * (len + j)] = tw[2 * (2 * len + 2 * j)];
      tw[2 * (len + j) + 1] = tw[2 * (2 * len + 2 * j) + 1];
    }
  }
}

// One decimation-in-frequency layer: (u, v) -> (u + v, (u - v) w^j).
void forward_layer(Limb* x, std::size_t len, const Limb* w, const Prime& shared) noexcept {
  const Prime f = shared;  // a copy the stores through x cannot alias
  Limb* y = x + len;
  if (len == 1) {
    const Limb u = x[0];
    const Limb v = y[0];
    x[0] = reduce_2p(u + v, f);
    y[0] = reduce_2p(u - v + f.p2, f);
    return;
  }
  for (std::size_t j = 0; j < len; ++j) {
    const Limb u = x[j];
    const Limb v = y[j];
    x[j] = reduce_2p(u + v, f);
    y[j] = mul_shoup(u - v + f.p2, w[2 * j], w[2 * j + 1], f);
  }
}

// The last two layers (len 2 and 1) at once, four points at a time: their roots are 1
// and w_4 only, and short layers cost more in loop overhead than in arithmetic.
void forward_last_two(Limb* x, std::size_t n, const Limb* tw, const Prime& shared) noexcept {
  const Prime f = shared;  // a copy the stores through x cannot alias
  const Limb w4 = tw[6];
  const Limb w4_shoup = tw[7];
  for (std::size_t s = 0; s < n; s += 4) {
    Limb* y = x + s;
    const Limb a0 = reduce_2p(y[0] + y[2], f);
    const Limb a2 = reduce_2p(y[0] - y[2] + f.p2, f);
    const Limb a1 = reduce_2p(y[1] + y[3], f);
    const Limb a3 = mul_shoup(y[1] - y[3] + f.p2, w4, w4_shoup, f);
    y[0] = reduce_2p(a0 + a1, f);
    y[1] = reduce_2p(a0 - a1 + f.p2, f);
    y[2] = reduce_2p(a2 + a3, f);
    y[3] = reduce_2p(a2 - a3 + f.p2, f);
  }
}

// Natural order in, bit-reversed order out.
void forward(Limb* x, std::size_t n, const Limb* tw, const Prime& f) noexcept {
  if (n <= kDepthFirstBlock) {
    const std::size_t last = n >= 4 ? 4 : 1;
    for (std::size_t len = n / 2; len >= last; len /= 2) {
      for (std::size_t s = 0; s < n; s += 2 * len) forward_layer(x + s, len, tw + 2 * len, f);
    }
    if (n >= 4) forward_last_two(x, n, tw, f);
    return;
  }
  forward_layer(x, n / 2, tw + n, f);
  forward(x, n / 2, tw, f);
  forward(x + n / 2, n / 2, tw, f);
}

// The inverse of forward_layer, times two: (u, v) -> (u + v w^-j, u - v w^-j). Since
// w^len = -1, w^-j = -w^(len - j), which is already in the table.
void inverse_layer(Limb* x, std::size_t len, const Limb* w, const Prime& shared) noexcept {
  const Prime f = shared;  // a copy the stores through x cannot alias
  Limb* y = x + len;
  {
    const Limb u = x[0];
    const Limb v = y[0];
    x[0] = reduce_2p(u + v, f);
    y[0] = reduce_2p(u - v + f.p2, f);
  }
  for (std::size_t j = 1; j < len; ++j) {
    const Limb u = x[j];
    const Limb v = mul_shoup(y[j], w[2 * (len - j)], w[2 * (len - j) + 1], f);
    x[j] = reduce_2p(u - v + f.p2, f);
    y[j] = reduce_2p(u + v, f);
  }
}

// The inverse of forward_last_two, times four.
void inverse_first_two(Limb* x, std::size_t n, const Limb* tw, const Prime& shared) noexcept {
  const Prime f = shared;  // a copy the stores through x cannot alias
  const Limb w4 = tw[6];
  const Limb w4_shoup = tw[7];
  for (std::size_t s = 0; s < n; s += 4) {
    Limb* y = x + s;
    const Limb a0 = reduce_2p(y[0] + y[1], f);
    const Limb a1 = reduce_2p(y[0] - y[1] + f.p2, f);
    const Limb a2 = reduce_2p(y[2] + y[3], f);
    const Limb a3 = mul_shoup(y[2] - y[3] + f.p2, w4, w4_shoup, f);
    y[0] = reduce_2p(a0 + a2, f);
    y[2] = reduce_2p(a0 - a2 + f.p2, f);
    y[1] = reduce_2p(a1 - a3 + f.p2, f);
    y[3] = reduce_2p(a1 + a3, f);
  }
}

// Bit-reversed order in, natural order out, scaled by n.
void inverse(Limb* x, std::size_t n, const Limb* tw, const Prime& f) noexcept {
  if (n <= kDepthFirstBlock) {
    std::size_t first = 1;
    if (n >= 4) {
      inverse_first_two(x, n, tw, f);
      first = 4;
    }
    for (std::size_t len = first; len < n; len *= 2) {
      for (std::size_t s = 0; s < n; s += 2 * len) inverse_layer(x + s, len, tw + 2 * len, f);
    }
    return;
  }
  inverse(x, n / 2, tw, f);
  inverse(x + n / 2, n / 2, tw, f);
  inverse_layer(x, n / 2, tw + n, f);
}

// x = a mod p (lazily, in [0, 2p)), zero-padded to n points.
void load(Limb* x, std::size_t n, const Limb* a, std::size_t na, const Prime& shared) noexcept {
  const Prime f = shared;  // a copy the stores through x cannot alias
  for (std::size_t i = 0; i < na; ++i) {
    // A limb is below 2^64 < 6p, so two steps of 2p suffice.
    x[i] = reduce_2p(reduce_2p(a[i], f), f);
  }
  zero(x + na, n - na);
}

// load then forward, for na <= n / 2: the top half of the input is zero, so the first
// layer's butterflies reduce to (u, u w^j) and fill the top half as they go.
void load_forward(Limb* x, std::size_t n, const Limb* a, std::size_t na, const Limb* tw,
                  const Prime& shared) noexcept {
  const Prime f = shared;  // a copy the stores through x cannot alias
  if (2 * na > n || n < 4) {
    load(x, n, a, na, f);
    forward(x, n, tw, f);
    return;
  }
  const std::size_t half = n / 2;
  const Limb* w = tw + n;  // the top layer's roots
  Limb* y = x + half;
  for (std::size_t j = 0; j < na; ++j) {
    x[j] = reduce_2p(reduce_2p(a[j], f), f);
    y[j] = mul_shoup(a[j], w[2 * j], w[2 * j + 1], f);
  }
  zero(x + na, half - na);
  zero(y + na, half - na);
  forward(x, half, tw, f);
  forward(y, half, tw, f);
}

void pointwise(Limb* x, const Limb* y, std::size_t n, const Prime& shared) noexcept {
  const Prime f = shared;  // a copy the stores through x cannot alias
  for (std::size_t i = 0; i < n; ++i) x[i] = mont_mul(x[i], y[i], f);
}

unsigned log_points(std::size_t n) noexcept {
  const unsigned log_n = bit_width(n - 1);
  return log_n > 1 ? log_n : 1;
}

constexpr Limb to_montgomery(Limb x, const Prime& f) {
  return static_cast<Limb>(static_cast<DoubleLimb>(x % f.p) * f.r % f.p);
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
  const Limb inv_n = f.p - ((f.p - 1) >> log_n);
  return reduce_p(mont_mul(mont_mul(inv_n, f.r2, f), f.r2, f), f);
}

// out[0, count) = the coefficients in res (one inverse transform per prime, n points
// each), with their carries.
void recombine(Limb* out, std::size_t count, const Limb* res, unsigned log_n) noexcept {
  const std::size_t n = std::size_t{1} << log_n;
  const Prime f0 = kPrimes[0];
  const Prime f1 = kPrimes[1];
  const Prime f2 = kPrimes[2];
  const Limb k0 = unscale_factor(log_n, f0);
  const Limb k1 = unscale_factor(log_n, f1);
  const Limb k2 = unscale_factor(log_n, f2);
  const Limb p01_lo = static_cast<Limb>(kP01);
  const Limb p01_hi = static_cast<Limb>(kP01 >> 64);
  DoubleLimb carry = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const Limb r0 = reduce_p(mont_mul(res[i], k0, f0), f0);
    const Limb r1 = reduce_p(mont_mul(res[n + i], k1, f1), f1);
    const Limb r2 = reduce_p(mont_mul(res[2 * n + i], k2, f2), f2);
    // x = r0 + p0 t1 + p0 p1 t2. r0 < p0 < 2 p1 < 4 p2 keeps each difference positive.
    const Limb t1 = reduce_p(mont_mul(r1 + f1.p2 - r0, kInv0Mod1, f1), f1);
    const Limb u = mont_mul(r2 + f2.p2 - r0, kInv01Mod2, f2);
    const Limb v = mont_mul(t1, kInv1Mod2, f2);
    const Limb t2 = reduce_p(reduce_2p(u - v + f2.p2, f2), f2);
    // r0 + p0 t1 < p0 p1 < 2^124, and p01_lo t2 < 2^126: no wrap.
    const DoubleLimb low =
        static_cast<DoubleLimb>(f0.p) * t1 + r0 + static_cast<DoubleLimb>(p01_lo) * t2;
    const DoubleLimb high = static_cast<DoubleLimb>(p01_hi) * t2 + (low >> 64);
    const DoubleLimb sum =
        static_cast<DoubleLimb>(static_cast<Limb>(low)) + static_cast<Limb>(carry);
    out[i] = static_cast<Limb>(sum);
    carry = (carry >> 64) + high + (sum >> 64);
  }
}

}  // namespace

bool ntt_fits(std::size_t n) noexcept { return n >= 2 && n <= (std::size_t{1} << kMaxLog); }

unsigned ntt_log_points(std::size_t n) noexcept { return log_points(n); }

NttPlan::NttPlan(unsigned log_n) : log_n_(log_n > 1 ? log_n : 1) {
  const std::size_t per_prime = std::size_t{2} << log_n_;
  twiddles_ = LimbBuffer(3 * per_prime);
  for (int k = 0; k < 3; ++k) make_twiddles(twiddles_.get() + k * per_prime, log_n_, kPrimes[k]);
}

const Limb* NttPlan::twiddles(int prime) const noexcept {
  return twiddles_.get() + static_cast<std::size_t>(prime) * (std::size_t{2} << log_n_);
}

void mul_ntt(Limb* out, const Limb* a, std::size_t na, const Limb* b, std::size_t nb) {
  const std::size_t count = na + nb;
  const unsigned log_n = log_points(count);
  const std::size_t n = std::size_t{1} << log_n;
  const bool square = a == b && na == nb;
  const NttPlan plan(log_n);
  const LimbBuffer res(3 * n);
  const LimbBuffer other(square ? 0 : n);
  for (int k = 0; k < 3; ++k) {
    const Prime& f = kPrimes[k];
    const Limb* tw = plan.twiddles(k);
    Limb* x = res.get() + k * n;
    load_forward(x, n, a, na, tw, f);
    if (square) {
      pointwise(x, x, n, f);
    } else {
      load_forward(other.get(), n, b, nb, tw, f);
      pointwise(x, other.get(), n, f);
    }
    inverse(x, n, tw, f);
  }
  recombine(out, count, res.get(), log_n);
}

NttFactor::NttFactor(const NttPlan& plan, const Limb* b, std::size_t nb, std::size_t max_other)
    : plan_(&plan), nb_(nb), log_n_(log_points(nb + max_other)) {
  const std::size_t n = std::size_t{1} << log_n_;
  transform_ = LimbBuffer(3 * n);
  for (int k = 0; k < 3; ++k) {
    Limb* x = transform_.get() + k * n;
    load_forward(x, n, b, nb, plan.twiddles(k), kPrimes[k]);
  }
}

void NttFactor::mul(Limb* out, const Limb* a, std::size_t na, Limb* work) const {
  const std::size_t n = std::size_t{1} << log_n_;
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

}  // namespace morvane::limbs

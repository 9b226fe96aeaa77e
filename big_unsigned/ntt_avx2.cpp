#include "big_unsigned/ntt_avx2.h"

#ifdef MORVANE_HAVE_X86_64_AVX2

#include <immintrin.h>
#ifdef _MSC_VER
#include <intrin.h>
#else
#include <cpuid.h>
#endif

#include <cstddef>

#include "base/allocate.h"
#include "big_unsigned/ntt_prime.h"

// GCC and clang build these functions for AVX2 and FMA whatever the flags of the rest;
// MSVC takes the intrinsics anywhere.
#if defined(__GNUC__) || defined(__clang__)
#define MORVANE_AVX2 __attribute__((target("avx2,fma")))
#else
#define MORVANE_AVX2
#endif

namespace morvane::limbs::ntt_avx2 {
namespace {

// The three largest primes below 2^50 - 2^45 of the form c * 2^24 + 1, with a generator
// of each one's multiplicative group. Below 2^50 - 2^45 the bounds of mul_mod hold for
// inputs up to a little over 2p.
constexpr Limb kPrimes[3] = {1090715165655041u, 1090714494566401u, 1090714259685377u};
constexpr Limb kGenerators[3] = {3, 14, 3};
constexpr unsigned kMaxLog = 21;

static_assert(kPrimes[0] < (Limb{1} << 50) - (Limb{1} << 45));
static_assert(((kPrimes[2] - 1) & ((Limb{1} << 24) - 1)) == 0);

using ntt::pow_mod;

constexpr Limb mul_mod_int(Limb a, Limb b, Limb p) {
  return static_cast<Limb>(static_cast<DoubleLimb>(a) * b % p);
}

// x mod p in (-p/2, p/2], as the transforms keep their constants.
constexpr double centered(Limb x, Limb p) {
  const Limb r = x % p;
  return r > p / 2 ? -static_cast<double>(p - r) : static_cast<double>(r);
}

constexpr Limb inverse_mod(Limb x, Limb p) { return pow_mod(x % p, p - 2, p); }

// Garner's constants: p0^-1 mod p1, p0^-1 mod p2 and p1^-1 mod p2.
constexpr double kInv0Mod1 = centered(inverse_mod(kPrimes[0], kPrimes[1]), kPrimes[1]);
constexpr double kInv0Mod2 = centered(inverse_mod(kPrimes[0], kPrimes[2]), kPrimes[2]);
constexpr double kInv1Mod2 = centered(inverse_mod(kPrimes[1], kPrimes[2]), kPrimes[2]);
// A primitive 2^kMaxLog-th root of unity for each prime, and its inverse.
constexpr Limb root_of(int k) {
  return pow_mod(kGenerators[k], (kPrimes[k] - 1) >> kMaxLog, kPrimes[k]);
}
constexpr double kRoots[3] = {centered(root_of(0), kPrimes[0]), centered(root_of(1), kPrimes[1]),
                              centered(root_of(2), kPrimes[2])};
constexpr double kInverseRoots[3] = {centered(inverse_mod(root_of(0), kPrimes[0]), kPrimes[0]),
                                     centered(inverse_mod(root_of(1), kPrimes[1]), kPrimes[1]),
                                     centered(inverse_mod(root_of(2), kPrimes[2]), kPrimes[2])};
constexpr DoubleLimb kP01 = static_cast<DoubleLimb>(kPrimes[0]) * kPrimes[1];

// Transforms work depth first once a block is this small (32 KiB, an L1 data cache).
constexpr std::size_t kDepthFirstBlock = std::size_t{1} << 12;

// The vectors of one prime. Values are doubles holding integers in (-2p, 2p) at most;
// every product below is exact as the rounded product plus its error.
struct Modulus {
  __m256d p;
  __m256d pinv;  // 1 / p, rounded
};

MORVANE_AVX2 inline Modulus modulus(int k) noexcept {
  const double p = static_cast<double>(kPrimes[k]);
  return {_mm256_set1_pd(p), _mm256_set1_pd(1.0 / p)};
}

MORVANE_AVX2 inline __m256d round_nearest(__m256d x) noexcept {
  return _mm256_round_pd(x, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
}

// s - p round(s / p), in [-p/2 - 1, p/2 + 1], for |s| < 2^52.
MORVANE_AVX2 inline __m256d reduce(__m256d s, Modulus m) noexcept {
  return _mm256_fnmadd_pd(round_nearest(_mm256_mul_pd(s, m.pinv)), m.p, s);
}

// a b - q p for q the nearest integer to a b / p, up to rounding: exactly a b mod p, in
// (-p, p), for |a b / p| <= 2^50. Then h / p is within 3 2^-53 2^50 of a b / p, q within
// 0.875 of it, and h - q p below 2^51, an integer, exact; l = a b - h is exact too.
MORVANE_AVX2 inline __m256d mul_mod(__m256d a, __m256d b, Modulus m) noexcept {
  const __m256d h = _mm256_mul_pd(a, b);
  const __m256d l = _mm256_fmsub_pd(a, b, h);
  const __m256d q = round_nearest(_mm256_mul_pd(h, m.pinv));
  return _mm256_add_pd(_mm256_fnmadd_pd(q, m.p, h), l);
}

// x + p where x < 0: [0, p) from (-p, p).
MORVANE_AVX2 inline __m256d canonical(__m256d x, Modulus m) noexcept {
  return _mm256_add_pd(x, _mm256_and_pd(_mm256_cmp_pd(x, _mm256_setzero_pd(), _CMP_LT_OQ), m.p));
}

// t[j] = w^j for j < count (a multiple of 16), centred: four chains of vectors that each
// step by w^16, independent for the pipeline.
MORVANE_AVX2 void fill_powers(double* t, std::size_t count, double w, Modulus m) noexcept {
  const __m256d wv = _mm256_set1_pd(w);
  double first[16];
  first[0] = 1.0;
  for (int j = 1; j < 16; ++j) {
    first[j] = _mm256_cvtsd_f64(reduce(mul_mod(_mm256_set1_pd(first[j - 1]), wv, m), m));
  }
  __m256d v[4];
  for (int i = 0; i < 4; ++i) v[i] = _mm256_loadu_pd(first + 4 * i);
  const __m256d step = reduce(mul_mod(_mm256_set1_pd(first[15]), wv, m), m);
  for (std::size_t j = 0; j < count; j += 16) {
    for (int i = 0; i < 4; ++i) {
      _mm256_store_pd(t + j + 4 * i, v[i]);
      v[i] = reduce(mul_mod(v[i], step, m), m);
    }
  }
}

// tw[len + j] for every level from the top one's powers, which fill_powers leaves in
// tw[n/2, n): the level of len takes every (n / 2 len)-th of them.
void fill_levels(double* tw, std::size_t n) noexcept {
  for (std::size_t len = n / 4; len >= 1; len /= 2) {
    for (std::size_t j = 0; j < len; ++j) tw[len + j] = tw[2 * len + 2 * j];
  }
  tw[0] = 0;
}

// One decimation-in-frequency layer over every block of 2 len points in x[0, n), len >= 4:
// (u, v) -> (u + v, (u - v) w^j). One call for all the blocks, since at the short lengths
// a call costs more than its butterflies.
MORVANE_AVX2 void forward_layer(double* x, std::size_t n, std::size_t len, const double* w,
                                Modulus m) noexcept {
  for (std::size_t s = 0; s < n; s += 2 * len) {
    double* a = x + s;
    double* b = a + len;
    for (std::size_t j = 0; j < len; j += 4) {
      const __m256d u = _mm256_load_pd(a + j);
      const __m256d v = _mm256_load_pd(b + j);
      _mm256_store_pd(a + j, reduce(_mm256_add_pd(u, v), m));
      _mm256_store_pd(b + j, mul_mod(_mm256_sub_pd(u, v), _mm256_load_pd(w + j), m));
    }
  }
}

// The last two layers (len 2 and 1), eight points at a time in registers. The points
// stay in the order the shuffles leave them, which inverse_first_two undoes: the products
// in between take the points in any order both factors share.
MORVANE_AVX2 void forward_last_two(double* x, std::size_t n, const double* tw, Modulus m) noexcept {
  const __m256d w = _mm256_setr_pd(tw[2], tw[3], tw[2], tw[3]);
  for (std::size_t s = 0; s < n; s += 8) {
    const __m256d a = _mm256_load_pd(x + s);
    const __m256d b = _mm256_load_pd(x + s + 4);
    const __m256d u = _mm256_permute2f128_pd(a, b, 0x20);  // points 0 1 4 5
    const __m256d v = _mm256_permute2f128_pd(a, b, 0x31);  // points 2 3 6 7
    const __m256d hi = reduce(_mm256_add_pd(u, v), m);
    const __m256d lo = mul_mod(_mm256_sub_pd(u, v), w, m);
    const __m256d even = _mm256_unpacklo_pd(hi, lo);  // points 0 2 4 6
    const __m256d odd = _mm256_unpackhi_pd(hi, lo);   // points 1 3 5 7
    _mm256_store_pd(x + s, reduce(_mm256_add_pd(even, odd), m));
    _mm256_store_pd(x + s + 4, reduce(_mm256_sub_pd(even, odd), m));
  }
}

// Natural order in, bit-reversed order (with forward_last_two's shuffle) out, n >= 8.
MORVANE_AVX2 void forward(double* x, std::size_t n, const double* tw, Modulus m) noexcept {
  if (n <= kDepthFirstBlock) {
    for (std::size_t len = n / 2; len >= 4; len /= 2) forward_layer(x, n, len, tw + len, m);
    forward_last_two(x, n, tw, m);
    return;
  }
  forward_layer(x, n, n / 2, tw + n / 2, m);
  forward(x, n / 2, tw, m);
  forward(x + n / 2, n / 2, tw, m);
}

// The inverse of forward_layer, times two: (u, v) -> (u + v w^-j, u - v w^-j).
MORVANE_AVX2 void inverse_layer(double* x, std::size_t n, std::size_t len, const double* w,
                                Modulus m) noexcept {
  for (std::size_t s = 0; s < n; s += 2 * len) {
    double* a = x + s;
    double* b = a + len;
    for (std::size_t j = 0; j < len; j += 4) {
      const __m256d u = _mm256_load_pd(a + j);
      const __m256d v = mul_mod(_mm256_load_pd(b + j), _mm256_load_pd(w + j), m);
      _mm256_store_pd(a + j, reduce(_mm256_add_pd(u, v), m));
      _mm256_store_pd(b + j, reduce(_mm256_sub_pd(u, v), m));
    }
  }
}

// The inverse of forward_last_two, times four.
MORVANE_AVX2 void inverse_first_two(double* x, std::size_t n, const double* itw,
                                    Modulus m) noexcept {
  const __m256d w = _mm256_setr_pd(itw[2], itw[3], itw[2], itw[3]);
  for (std::size_t s = 0; s < n; s += 8) {
    const __m256d sum = _mm256_load_pd(x + s);
    const __m256d difference = _mm256_load_pd(x + s + 4);
    const __m256d even = reduce(_mm256_add_pd(sum, difference), m);
    const __m256d odd = reduce(_mm256_sub_pd(sum, difference), m);
    const __m256d hi = _mm256_unpacklo_pd(even, odd);
    const __m256d lo = mul_mod(_mm256_unpackhi_pd(even, odd), w, m);
    const __m256d u = reduce(_mm256_add_pd(hi, lo), m);
    const __m256d v = reduce(_mm256_sub_pd(hi, lo), m);
    _mm256_store_pd(x + s, _mm256_permute2f128_pd(u, v, 0x20));
    _mm256_store_pd(x + s + 4, _mm256_permute2f128_pd(u, v, 0x31));
  }
}

// The inverse of forward, in place, scaled by n.
MORVANE_AVX2 void inverse(double* x, std::size_t n, const double* itw, Modulus m) noexcept {
  if (n <= kDepthFirstBlock) {
    inverse_first_two(x, n, itw, m);
    for (std::size_t len = 4; len < n; len *= 2) inverse_layer(x, n, len, itw + len, m);
    return;
  }
  inverse(x, n / 2, itw, m);
  inverse(x + n / 2, n / 2, itw, m);
  inverse_layer(x, n, n / 2, itw + n / 2, m);
}

// Four limbs mod p, in (-p, p + 2^32): each is high 2^32 + low, halves exact as doubles
// (by the exponent trick: 2^52 + x has the bits of x below its exponent).
MORVANE_AVX2 inline __m256d load_limbs(const Limb* a, __m256d shift32, Modulus m) noexcept {
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a));
  const __m256i exponent = _mm256_set1_epi64x(0x4330000000000000);
  const __m256d two52 = _mm256_set1_pd(4503599627370496.0);
  const __m256i low_bits = _mm256_and_si256(v, _mm256_set1_epi64x(0xffffffff));
  const __m256d low =
      _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(low_bits, exponent)), two52);
  const __m256d high = _mm256_sub_pd(
      _mm256_castsi256_pd(_mm256_or_si256(_mm256_srli_epi64(v, 32), exponent)), two52);
  return _mm256_add_pd(mul_mod(high, shift32, m), low);
}

// x[0, n) = a[0, na) mod p, zero-padded; with half, also x[n, 2n) = x[0, n) times the
// roots in w: the first layer of a transform whose top half is zero.
MORVANE_AVX2 void load(double* x, std::size_t n, const Limb* a, std::size_t na, const double* w,
                       bool half, int k) noexcept {
  const Modulus m = modulus(k);
  const __m256d shift32 = _mm256_set1_pd(centered(Limb{1} << 32, kPrimes[k]));
  double* y = x + n;
  std::size_t j = 0;
  for (; j + 4 <= na; j += 4) {
    const __m256d v = load_limbs(a + j, shift32, m);
    _mm256_store_pd(x + j, v);
    if (half) _mm256_store_pd(y + j, mul_mod(v, _mm256_load_pd(w + j), m));
  }
  if (j < na) {
    Limb tail[4] = {0, 0, 0, 0};
    for (std::size_t i = j; i < na; ++i) tail[i - j] = a[i];
    const __m256d v = load_limbs(tail, shift32, m);
    _mm256_store_pd(x + j, v);
    if (half) _mm256_store_pd(y + j, mul_mod(v, _mm256_load_pd(w + j), m));
    j += 4;
  }
  const __m256d zero = _mm256_setzero_pd();
  for (; j < n; j += 4) {
    _mm256_store_pd(x + j, zero);
    if (half) _mm256_store_pd(y + j, zero);
  }
}

// x[0, n) = the forward transform of a[0, na) mod prime k.
MORVANE_AVX2 void load_forward(double* x, std::size_t n, const Limb* a, std::size_t na,
                               const double* tw, int k) noexcept {
  const Modulus m = modulus(k);
  if (2 * na > n || n < 16) {
    load(x, n, a, na, tw, false, k);
    forward(x, n, tw, m);
    return;
  }
  load(x, n / 2, a, na, tw + n / 2, true, k);
  forward(x, n / 2, tw, m);
  forward(x + n / 2, n / 2, tw, m);
}

MORVANE_AVX2 void pointwise(double* x, const double* y, std::size_t n, int k) noexcept {
  const Modulus m = modulus(k);
  for (std::size_t i = 0; i < n; i += 4) {
    _mm256_store_pd(x + i, mul_mod(_mm256_load_pd(x + i), _mm256_load_pd(y + i), m));
  }
}

// Nonnegative integers below 2^52 held in doubles, as integers.
MORVANE_AVX2 inline void store_integers(Limb* out, __m256d x) noexcept {
  const __m256d two52 = _mm256_set1_pd(4503599627370496.0);
  const __m256i bits = _mm256_castpd_si256(_mm256_add_pd(x, two52));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                      _mm256_xor_si256(bits, _mm256_castpd_si256(two52)));
}

// out[0, count) = the coefficients in res (one inverse transform per prime, n points
// each, scaled by n), with their carries. Garner's form, four at a time in doubles:
// c = x0 + p0 t1 + p0 p1 t2 with every x and t canonical; then c, below 2^150, in integers.
MORVANE_AVX2 void recombine(Limb* out, std::size_t count, const double* res,
                            unsigned log_n) noexcept {
  const std::size_t n = std::size_t{1} << log_n;
  const Modulus m0 = modulus(0);
  const Modulus m1 = modulus(1);
  const Modulus m2 = modulus(2);
  __m256d unscale[3];
  for (int k = 0; k < 3; ++k) {
    const Limb inv_n = kPrimes[k] - ((kPrimes[k] - 1) >> log_n);
    unscale[k] = _mm256_set1_pd(centered(inv_n, kPrimes[k]));
  }
  const __m256d inv0_mod1 = _mm256_set1_pd(kInv0Mod1);
  const __m256d inv0_mod2 = _mm256_set1_pd(kInv0Mod2);
  const __m256d inv1_mod2 = _mm256_set1_pd(kInv1Mod2);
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
  for (std::size_t i = 0; i < count; i += 4) {
    const __m256d x0 = canonical(mul_mod(_mm256_load_pd(res + i), unscale[0], m0), m0);
    const __m256d x1 = mul_mod(_mm256_load_pd(res + n + i), unscale[1], m1);
    const __m256d x2 = mul_mod(_mm256_load_pd(res + 2 * n + i), unscale[2], m2);
    const __m256d t1 = canonical(mul_mod(_mm256_sub_pd(x1, x0), inv0_mod1, m1), m1);
    const __m256d u = mul_mod(_mm256_sub_pd(x2, x0), inv0_mod2, m2);
    const __m256d t2 = canonical(mul_mod(_mm256_sub_pd(u, t1), inv1_mod2, m2), m2);
    alignas(32) Limb r0[4];
    alignas(32) Limb s1[4];
    alignas(32) Limb s2[4];
    store_integers(r0, x0);
    store_integers(s1, t1);
    store_integers(s2, t2);
    const std::size_t lanes = count - i < 4 ? count - i : 4;
    for (std::size_t l = 0; l < lanes; ++l) {
      // r0 + p0 t1 < p0 p1 < 2^100, and p01_lo t2 < 2^114: no wrap; the top is below 2^87.
      const DoubleLimb low =
          static_cast<DoubleLimb>(p0) * s1[l] + r0[l] + static_cast<DoubleLimb>(p01_lo) * s2[l];
      const DoubleLimb high = static_cast<DoubleLimb>(p01_hi) * s2[l] + (low >> 64);
      const DoubleLimb sum =
          static_cast<DoubleLimb>(static_cast<Limb>(low)) + middle_1 + top_2 + carry;
      out[i + l] = static_cast<Limb>(sum);
      carry = static_cast<Limb>(sum >> 64);
      middle_1 = static_cast<Limb>(high);
      top_2 = top_1;
      top_1 = static_cast<Limb>(high >> 64);
    }
  }
}

// The top level's powers of a primitive 2^log_n-th root and of its inverse, then every
// level's, for prime k.
MORVANE_AVX2 void make_roots(double* forward_tw, double* inverse_tw, unsigned log_n,
                             int k) noexcept {
  const Modulus m = modulus(k);
  const std::size_t n = std::size_t{1} << log_n;
  // Squaring a primitive 2^kMaxLog-th root gives one of each lower power of two.
  __m256d w = _mm256_set1_pd(kRoots[k]);
  __m256d w_inv = _mm256_set1_pd(kInverseRoots[k]);
  for (unsigned i = log_n; i < kMaxLog; ++i) {
    w = reduce(mul_mod(w, w, m), m);
    w_inv = reduce(mul_mod(w_inv, w_inv, m), m);
  }
  const std::size_t top = n / 2 < 16 ? 16 : n / 2;
  // fill_powers writes whole runs of 16; the tables have room, the extra powers unused.
  fill_powers(forward_tw + n / 2, top, _mm256_cvtsd_f64(w), m);
  fill_powers(inverse_tw + n / 2, top, _mm256_cvtsd_f64(w_inv), m);
  fill_levels(forward_tw, n);
  fill_levels(inverse_tw, n);
}

constinit int avx2_state = 0;  // 0 until asked, then 1 or -1

int load_relaxed(int* state) noexcept {
#ifdef _MSC_VER
  return __iso_volatile_load32(reinterpret_cast<volatile __int32*>(state));
#else
  return __atomic_load_n(state, __ATOMIC_RELAXED);
#endif
}

void store_relaxed(int* state, int value) noexcept {
#ifdef _MSC_VER
  __iso_volatile_store32(reinterpret_cast<volatile __int32*>(state), value);
#else
  __atomic_store_n(state, value, __ATOMIC_RELAXED);
#endif
}

// AVX2 (leaf 7, ebx bit 5) and FMA (leaf 1, ecx bit 12), and a system that saves the
// vector registers (OSXSAVE, then XCR0 bits 1 and 2).
bool ask_processor() noexcept {
  unsigned leaf1_ecx = 0;
  unsigned leaf7_ebx = 0;
  unsigned long long xcr0 = 0;
#ifdef _MSC_VER
  int r[4];
  __cpuid(r, 0);
  if (r[0] < 7) return false;
  __cpuid(r, 1);
  leaf1_ecx = static_cast<unsigned>(r[2]);
  __cpuidex(r, 7, 0);
  leaf7_ebx = static_cast<unsigned>(r[1]);
  if ((leaf1_ecx & (1u << 27)) != 0) xcr0 = _xgetbv(0);
#else
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d) == 0) return false;
  leaf1_ecx = c;
  if (__get_cpuid_count(7, 0, &a, &b, &c, &d) == 0) return false;
  leaf7_ebx = b;
  if ((leaf1_ecx & (1u << 27)) != 0) {
    unsigned low = 0, high = 0;
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    xcr0 = (static_cast<unsigned long long>(high) << 32) | low;
  }
#endif
  return (leaf1_ecx & (1u << 12)) != 0 && (leaf7_ebx & (1u << 5)) != 0 && (xcr0 & 6) == 6;
}

}  // namespace

bool available() noexcept {
  int state = load_relaxed(&avx2_state);
  if (state == 0) {
    state = ask_processor() ? 1 : -1;
    store_relaxed(&avx2_state, state);
  }
  return state > 0;
}

void force_unavailable(bool unavailable) noexcept {
  store_relaxed(&avx2_state, unavailable ? -1 : 0);
}

bool fits(std::size_t n) noexcept {
  return n >= 2 && std::uint64_t{n} <= (std::uint64_t{1} << kMaxLog);
}

unsigned log_points(std::size_t n) noexcept {
  const unsigned log_n = bit_width(n - 1);
  return log_n > 4 ? log_n : 4;
}

DoubleBuffer::DoubleBuffer(std::size_t n) {
  if (n == 0) return;
  // Four doubles more than asked, so that a 32-byte boundary falls within them.
  memory_ = base::allocate(n + 4, sizeof(double));
  const auto address = reinterpret_cast<std::uintptr_t>(memory_);
  data_ = reinterpret_cast<double*>((address + 31) & ~std::uintptr_t{31});
}

DoubleBuffer& DoubleBuffer::operator=(DoubleBuffer&& other) noexcept {
  if (this != &other) {
    base::deallocate(memory_);
    memory_ = other.memory_;
    data_ = other.data_;
    other.memory_ = nullptr;
    other.data_ = nullptr;
  }
  return *this;
}

DoubleBuffer::~DoubleBuffer() { base::deallocate(memory_); }

// Per prime, a forward and an inverse table of n doubles each, with room for
// fill_powers' runs of 16 at the smallest sizes.
Plan::Plan(unsigned log_n) : log_n_(log_n) {
  const std::size_t n = std::size_t{1} << log_n;
  const std::size_t per_table = n < 32 ? 32 : n;
  roots_ = DoubleBuffer(6 * per_table);
  for (int k = 0; k < 3; ++k) {
    double* forward_tw = roots_.get() + 2 * k * per_table;
    make_roots(forward_tw, forward_tw + per_table, log_n, k);
  }
}

const double* Plan::forward(int prime) const noexcept {
  const std::size_t n = std::size_t{1} << log_n_;
  return roots_.get() + 2 * static_cast<std::size_t>(prime) * (n < 32 ? 32 : n);
}

const double* Plan::inverse(int prime) const noexcept {
  const std::size_t n = std::size_t{1} << log_n_;
  return forward(prime) + (n < 32 ? 32 : n);
}

void mul(Limb* out, const Limb* a, std::size_t na, const Limb* b, std::size_t nb) {
  const std::size_t count = na + nb;
  const unsigned log_n = log_points(count);
  const std::size_t n = std::size_t{1} << log_n;
  const bool square = a == b && na == nb;
  const Plan plan(log_n);
  const DoubleBuffer res(3 * n);
  const DoubleBuffer other(square ? 0 : n);
  for (int k = 0; k < 3; ++k) {
    double* x = res.get() + k * n;
    load_forward(x, n, a, na, plan.forward(k), k);
    if (square) {
      pointwise(x, x, n, k);
    } else {
      load_forward(other.get(), n, b, nb, plan.forward(k), k);
      pointwise(x, other.get(), n, k);
    }
    inverse(x, n, plan.inverse(k), modulus(k));
  }
  recombine(out, count, res.get(), log_n);
}

Factor::Factor(const Plan& plan, const Limb* b, std::size_t nb, std::size_t max_other)
    : plan_(&plan), nb_(nb), log_n_(log_points(nb + max_other)) {
  const std::size_t n = std::size_t{1} << log_n_;
  transform_ = DoubleBuffer(3 * n);
  work_ = DoubleBuffer(3 * n);
  for (int k = 0; k < 3; ++k) load_forward(transform_.get() + k * n, n, b, nb, plan.forward(k), k);
}

void Factor::mul(Limb* out, const Limb* a, std::size_t na) {
  const std::size_t n = std::size_t{1} << log_n_;
  for (int k = 0; k < 3; ++k) {
    double* x = work_.get() + k * n;
    load_forward(x, n, a, na, plan_->forward(k), k);
    pointwise(x, transform_.get() + k * n, n, k);
    inverse(x, n, plan_->inverse(k), modulus(k));
  }
  recombine(out, na + nb_, work_.get(), log_n_);
}

}  // namespace morvane::limbs::ntt_avx2

#endif

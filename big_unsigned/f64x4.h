// Four doubles in one AVX2 register, and the few operations on them that the transforms of
// ntt_avx2.cpp take. GCC and clang get them as vector extensions and builtins, since GCC
// takes longer over their <immintrin.h> alone than over a whole unit of the core; MSVC gets
// its intrinsics. The shuffles go through one function, which takes each compiler's builtin
// for them (base/config.h).
//
// Every function is built for AVX2 and FMA (MORVANE_AVX2), so only code that checked the
// processor first may call them; values of F64x4 never cross into code built without.
#pragma once

#include "base/config.h"

#include <stdint.h>
#include <string.h>

#ifdef MORVANE_HAVE_X86_64_AVX2

#ifdef MORVANE_GNU_LIKE
#define MORVANE_AVX2 __attribute__((target("avx2,fma")))
#else
#include <immintrin.h>
#define MORVANE_AVX2
#endif

namespace morvane::big_unsigned::detail::f64x4 {

#ifdef MORVANE_GNU_LIKE

typedef double F64x4 __attribute__((vector_size(32)));
typedef uint64_t U64x4 __attribute__((vector_size(32)));
typedef int64_t Mask __attribute__((vector_size(32)));

MORVANE_AVX2 inline F64x4 broadcast(double x) noexcept { return F64x4{x, x, x, x}; }
MORVANE_AVX2 inline F64x4 make(double a, double b, double c, double d) noexcept {
  return F64x4{a, b, c, d};
}
// From and to memory aligned to 32 bytes.
MORVANE_AVX2 inline F64x4 load(const double* p) noexcept {
  return *reinterpret_cast<const F64x4*>(p);
}
MORVANE_AVX2 inline void store(double* p, F64x4 x) noexcept { *reinterpret_cast<F64x4*>(p) = x; }
// From memory of any alignment.
MORVANE_AVX2 inline F64x4 load_unaligned(const double* p) noexcept {
  F64x4 x;
  memcpy(&x, p, sizeof x);
  return x;
}
MORVANE_AVX2 inline F64x4 add(F64x4 a, F64x4 b) noexcept { return a + b; }
MORVANE_AVX2 inline F64x4 sub(F64x4 a, F64x4 b) noexcept { return a - b; }
MORVANE_AVX2 inline F64x4 mul(F64x4 a, F64x4 b) noexcept { return a * b; }
// a b + c, rounded once.
MORVANE_AVX2 inline F64x4 fused_mul_add(F64x4 a, F64x4 b, F64x4 c) noexcept {
#ifdef MORVANE_HAVE_ELEMENTWISE_FMA
  return __builtin_elementwise_fma(a, b, c);
#else
  return __builtin_ia32_vfmaddpd256(a, b, c);
#endif
}
// a b - c and c - a b, each rounded once.
MORVANE_AVX2 inline F64x4 mul_sub(F64x4 a, F64x4 b, F64x4 c) noexcept {
  return fused_mul_add(a, b, -c);
}
MORVANE_AVX2 inline F64x4 neg_mul_add(F64x4 a, F64x4 b, F64x4 c) noexcept {
  return fused_mul_add(-a, b, c);
}
// To the nearest integer, ties to even, without raising the inexact exception.
MORVANE_AVX2 inline F64x4 round_nearest(F64x4 x) noexcept {
  return __builtin_ia32_roundpd256(x, 0x08);
}
// y in the lanes where x < 0, 0 elsewhere.
MORVANE_AVX2 inline F64x4 where_negative(F64x4 x, F64x4 y) noexcept {
  return reinterpret_cast<F64x4>((x < F64x4{}) & reinterpret_cast<Mask>(y));
}
// Lanes of a and b by index, 0-3 of a, 4-7 of b.
template <int I0, int I1, int I2, int I3>
MORVANE_AVX2 inline F64x4 shuffle(F64x4 a, F64x4 b) noexcept {
#ifdef MORVANE_HAVE_SHUFFLEVECTOR
  return __builtin_shufflevector(a, b, I0, I1, I2, I3);
#else
  return __builtin_shuffle(a, b, Mask{I0, I1, I2, I3});
#endif
}
// {a0, b0, a2, b2} and {a1, b1, a3, b3}.
MORVANE_AVX2 inline F64x4 interleave_even(F64x4 a, F64x4 b) noexcept {
  return shuffle<0, 4, 2, 6>(a, b);
}
MORVANE_AVX2 inline F64x4 interleave_odd(F64x4 a, F64x4 b) noexcept {
  return shuffle<1, 5, 3, 7>(a, b);
}
// {a0, a1, b0, b1} and {a2, a3, b2, b3}.
MORVANE_AVX2 inline F64x4 low_halves(F64x4 a, F64x4 b) noexcept {
  return shuffle<0, 1, 4, 5>(a, b);
}
MORVANE_AVX2 inline F64x4 high_halves(F64x4 a, F64x4 b) noexcept {
  return shuffle<2, 3, 6, 7>(a, b);
}
// {a3, a2, a1, a0}.
MORVANE_AVX2 inline F64x4 reversed(F64x4 a) noexcept { return shuffle<3, 2, 1, 0>(a, a); }
MORVANE_AVX2 inline double first(F64x4 x) noexcept { return x[0]; }

// The low and the high 32 bits of four 64-bit words from p (any alignment), as doubles:
// 2^52 + x has the bits of x < 2^52 below its exponent.
MORVANE_AVX2 inline void split_words(const uint64_t* p, F64x4& low, F64x4& high) noexcept {
  U64x4 v;
  memcpy(&v, p, sizeof v);
  const U64x4 exponent = U64x4{} + 0x4330000000000000u;
  const F64x4 two52 = broadcast(4503599627370496.0);
  low = reinterpret_cast<F64x4>((v & 0xffffffffu) | exponent) - two52;
  high = reinterpret_cast<F64x4>((v >> 32) | exponent) - two52;
}
// Four integers in [0, 2^52) held in x, as words to p (any alignment).
MORVANE_AVX2 inline void store_words(uint64_t* p, F64x4 x) noexcept {
  const F64x4 two52 = broadcast(4503599627370496.0);
  const U64x4 v = reinterpret_cast<U64x4>(x + two52) ^ reinterpret_cast<U64x4>(two52);
  memcpy(p, &v, sizeof v);
}

#else

using F64x4 = __m256d;

inline F64x4 broadcast(double x) noexcept { return _mm256_set1_pd(x); }
inline F64x4 make(double a, double b, double c, double d) noexcept {
  return _mm256_setr_pd(a, b, c, d);
}
inline F64x4 load(const double* p) noexcept { return _mm256_load_pd(p); }
inline void store(double* p, F64x4 x) noexcept { _mm256_store_pd(p, x); }
inline F64x4 load_unaligned(const double* p) noexcept { return _mm256_loadu_pd(p); }
inline F64x4 add(F64x4 a, F64x4 b) noexcept { return _mm256_add_pd(a, b); }
inline F64x4 sub(F64x4 a, F64x4 b) noexcept { return _mm256_sub_pd(a, b); }
inline F64x4 mul(F64x4 a, F64x4 b) noexcept { return _mm256_mul_pd(a, b); }
inline F64x4 mul_sub(F64x4 a, F64x4 b, F64x4 c) noexcept { return _mm256_fmsub_pd(a, b, c); }
inline F64x4 neg_mul_add(F64x4 a, F64x4 b, F64x4 c) noexcept { return _mm256_fnmadd_pd(a, b, c); }
inline F64x4 round_nearest(F64x4 x) noexcept {
  return _mm256_round_pd(x, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
}
inline F64x4 where_negative(F64x4 x, F64x4 y) noexcept {
  return _mm256_and_pd(_mm256_cmp_pd(x, _mm256_setzero_pd(), _CMP_LT_OQ), y);
}
inline F64x4 interleave_even(F64x4 a, F64x4 b) noexcept { return _mm256_unpacklo_pd(a, b); }
inline F64x4 interleave_odd(F64x4 a, F64x4 b) noexcept { return _mm256_unpackhi_pd(a, b); }
inline F64x4 low_halves(F64x4 a, F64x4 b) noexcept { return _mm256_permute2f128_pd(a, b, 0x20); }
inline F64x4 high_halves(F64x4 a, F64x4 b) noexcept { return _mm256_permute2f128_pd(a, b, 0x31); }
inline F64x4 reversed(F64x4 a) noexcept { return _mm256_permute4x64_pd(a, 0x1b); }
inline double first(F64x4 x) noexcept { return _mm256_cvtsd_f64(x); }

inline void split_words(const uint64_t* p, F64x4& low, F64x4& high) noexcept {
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i exponent = _mm256_set1_epi64x(0x4330000000000000);
  const F64x4 two52 = broadcast(4503599627370496.0);
  const __m256i low_bits = _mm256_and_si256(v, _mm256_set1_epi64x(0xffffffff));
  low = _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(low_bits, exponent)), two52);
  high = _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(_mm256_srli_epi64(v, 32), exponent)),
                       two52);
}
inline void store_words(uint64_t* p, F64x4 x) noexcept {
  const F64x4 two52 = broadcast(4503599627370496.0);
  const __m256i v =
      _mm256_xor_si256(_mm256_castpd_si256(_mm256_add_pd(x, two52)), _mm256_castpd_si256(two52));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

#endif

}  // namespace morvane::big_unsigned::detail::f64x4

#endif

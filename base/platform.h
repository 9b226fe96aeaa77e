// Everything the core asks of a particular compiler or machine, decided in this one place
// (with base/bits.h and base/uint128.h): the 128-bit product, bit counts, whether a type
// copies as bytes, and whether the x86-64 limb loops and the AVX2 transforms (with their
// processor checks) are built. Everything else is standard C++20.
//
// Each choice falls back on standard C++. Defining MORVANE_PORTABLE takes every fallback
// on any compiler, so that the code other compilers run is built and tested here too.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "base/bits.h"
#include "base/uint128.h"

#if defined(__SIZEOF_INT128__) && !defined(MORVANE_PORTABLE)
#define MORVANE_HAVE_INT128 1
#endif

// GCC and clang, also for Windows, on x86-64: the compilers whose inline assembly the limb
// loops are written in.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(MORVANE_PORTABLE)
#define MORVANE_HAVE_X86_64_ASM 1
#include <cpuid.h>
#endif

// x86-64 with GCC, clang or MSVC: the compilers that take AVX2 and FMA intrinsics in
// functions of their own (GCC and clang through a target attribute), so that code for
// those instructions is built everywhere and run only where the processor has them.
#if (defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) || \
     (defined(_MSC_VER) && defined(_M_X64) && !defined(_M_ARM64EC))) &&  \
    !defined(MORVANE_PORTABLE)
#define MORVANE_HAVE_X86_64_AVX2 1
#endif

// Keeps a function out of line, where the compiler takes such a request.
#if defined(__GNUC__) || defined(__clang__)
#define MORVANE_NOINLINE __attribute__((noinline))
#elif defined(_MSC_VER)
#define MORVANE_NOINLINE __declspec(noinline)
#else
#define MORVANE_NOINLINE
#endif

namespace morvane::base {

// Holds the full product of two 64-bit numbers plus a 64-bit number or two.
#ifdef MORVANE_HAVE_INT128
// __extension__ keeps -Wpedantic quiet about a type the standard does not name.
__extension__ typedef unsigned __int128 WideUint;
#else
using WideUint = Uint128;
#endif

// std::is_trivially_copyable without <type_traits> (base/README.md says why): the
// compilers' own intrinsic, which their standard libraries use. Elsewhere false, which only
// costs the copies done with memcpy.
template <class T>
inline constexpr bool kTriviallyCopyable =
#if defined(__GNUC__) || defined(__clang__) || defined(_MSC_VER)
    __is_trivially_copyable(T);
#else
    false;
#endif

// a + b and a * b into `result`; false, with `result` unspecified, where they would wrap.
constexpr bool checked_add(size_t a, size_t b, size_t& result) noexcept {
  result = a + b;
  return result >= a;
}
constexpr bool checked_mul(size_t a, size_t b, size_t& result) noexcept {
  result = a * b;
  return a == 0 || result / a == b;
}

#if defined(MORVANE_HAVE_X86_64_ASM) || defined(MORVANE_HAVE_X86_64_AVX2)
// A word that threads may read and write at once without ordering anything else by it: the
// answers below, which every thread that races on the first question gets alike. MSVC,
// here only on x86-64, makes an aligned volatile int such a word.
inline int load_relaxed(const int& word) noexcept {
#ifdef _MSC_VER
  return *static_cast<const volatile int*>(&word);
#else
  return __atomic_load_n(&word, __ATOMIC_RELAXED);
#endif
}
inline void store_relaxed(int& word, int value) noexcept {
#ifdef _MSC_VER
  *static_cast<volatile int*>(&word) = value;
#else
  __atomic_store_n(&word, value, __ATOMIC_RELAXED);
#endif
}

namespace detail {
// The processor's answer to `ask`, asked once per process: `state` is 0 until asked, then
// 1 or -1.
inline bool asked_once(int& state, bool (*ask)() noexcept) noexcept {
  int answer = load_relaxed(state);
  if (answer == 0) {
    answer = ask() ? 1 : -1;
    store_relaxed(state, answer);
  }
  return answer > 0;
}
}  // namespace detail
#endif

#ifdef MORVANE_HAVE_X86_64_ASM
namespace detail {
inline constinit int x86_adx_state = 0;

inline bool ask_x86_adx() noexcept {
  unsigned a = 0, b = 0, c = 0, d = 0;
  return __get_cpuid_count(7, 0, &a, &b, &c, &d) != 0 && (b & (1u << 8)) != 0 &&
         (b & (1u << 19)) != 0;
}
}  // namespace detail

// Whether the processor has mulx (BMI2) and adcx/adox (ADX). Asks once per process.
inline bool has_x86_adx() noexcept {
  return detail::asked_once(detail::x86_adx_state, detail::ask_x86_adx);
}
#endif

#ifdef MORVANE_HAVE_X86_64_AVX2
namespace detail {
inline constinit int x86_avx2_fma_state = 0;

// In platform.cpp, which alone needs MSVC's <intrin.h>.
bool ask_x86_avx2_fma() noexcept;
}  // namespace detail

// Whether the processor and the system run AVX2 and FMA. Asks once per process.
inline bool has_x86_avx2_fma() noexcept {
  return detail::asked_once(detail::x86_avx2_fma_state, detail::ask_x86_avx2_fma);
}
#endif

}  // namespace morvane::base

// The features the core takes from a particular compiler or machine, each decided here
// once: every other header tests these macros, never a compiler. Each feature has a
// standard C++ fallback, and defining MORVANE_PORTABLE takes every fallback on any
// compiler, so that the code other compilers run is built and tested here too.
//
// Every C++ header of the core includes this one before anything else (tests/units.rs
// checks), so that a compiler or a standard below the floor stops at the line below,
// whichever header a file includes first; host/bridge.h, the crossing's C header, does
// not. What follows in the unit is C++17 that older modes mostly take as extensions:
// their warnings about it are off, so that this one line is the message.
#pragma once

#if defined(_MSVC_LANG) && _MSVC_LANG < 201703L ||                                    \
    !defined(_MSVC_LANG) && __cplusplus < 201703L ||                                  \
    defined(__apple_build_version__) && __clang_major__ < 11 ||                       \
    defined(__clang__) && !defined(__apple_build_version__) && __clang_major__ < 9 || \
    defined(__GNUC__) && !defined(__clang__) && __GNUC__ < 9 ||                       \
    defined(_MSC_VER) && !defined(__clang__) && _MSC_VER < 1914
#error "morvane needs C++17 (-std=c++17) and GCC 9, clang 9, Apple clang 11, MSVC 19.14 or newer"
#pragma GCC diagnostic ignored "-Wpragmas"
#pragma GCC diagnostic ignored "-Wunknown-warning-option"
#pragma GCC diagnostic ignored "-Wc++17-extensions"
#pragma GCC diagnostic ignored "-Wc++17-compat-mangling"
#endif

// GCC and clang, clang-cl included: their builtins, attributes, vector extensions and
// inline assembly.
#if defined(__GNUC__) || defined(__clang__)
#define MORVANE_GNU_LIKE 1
#endif

// The full product of two 64-bit numbers: a native 128-bit type, or MSVC's intrinsics for
// its halves on 64-bit machines, which it evaluates only at run time: from 19.25, whose
// __builtin_is_constant_evaluated keeps constant expressions off them (older cl.exe has no
// such builtin). Otherwise base::Uint128 multiplies 32-bit halves.
#if defined(__SIZEOF_INT128__) && !defined(MORVANE_PORTABLE)
#define MORVANE_HAVE_INT128 1
#elif defined(_MSC_VER) && !defined(__clang__) && _MSC_VER >= 1925 && \
    (defined(_M_X64) || defined(_M_ARM64)) && !defined(MORVANE_PORTABLE)
#define MORVANE_HAVE_MSVC_WIDE_PRODUCT 1
#endif

// x86-64 with GCC or clang, also for Windows: the compilers whose inline assembly the limb
// loops are written in.
#if defined(__x86_64__) && defined(MORVANE_GNU_LIKE) && !defined(MORVANE_PORTABLE)
#define MORVANE_HAVE_X86_64_ASM 1
#endif

// x86-64 with GCC, clang or MSVC: the compilers that take AVX2 and FMA code in functions of
// their own (GCC and clang through a target attribute), so that it is built everywhere and
// run only where the processor has them.
#if (defined(__x86_64__) && defined(MORVANE_GNU_LIKE) ||              \
     defined(_MSC_VER) && defined(_M_X64) && !defined(_M_ARM64EC)) && \
    !defined(MORVANE_PORTABLE)
#define MORVANE_HAVE_X86_64_AVX2 1
#endif

// Shuffles of vector extensions by constant indices: clang and GCC from 12 take
// __builtin_shufflevector, older GCC only __builtin_shuffle with a vector of indices.
#if defined(MORVANE_GNU_LIKE) && defined(__has_builtin)
#if __has_builtin(__builtin_shufflevector)
#define MORVANE_HAVE_SHUFFLEVECTOR 1
#endif
#endif

// A fused multiply-add of vector extensions: clang from 17 takes the generic
// __builtin_elementwise_fma, and newer clang no longer has the x86 one that GCC takes.
#if defined(MORVANE_GNU_LIKE) && defined(__has_builtin)
#if __has_builtin(__builtin_elementwise_fma)
#define MORVANE_HAVE_ELEMENTWISE_FMA 1
#endif
#endif

// Keeps a function out of line, where the compiler takes such a request.
#if defined(MORVANE_GNU_LIKE)
#define MORVANE_NOINLINE __attribute__((noinline))
#elif defined(_MSC_VER)
#define MORVANE_NOINLINE __declspec(noinline)
#else
#define MORVANE_NOINLINE
#endif

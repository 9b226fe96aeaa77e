// What the processor runs beyond its architecture's base, asked once per process. The
// questions need the compilers' <cpuid.h> or <intrin.h>, which cpu.cpp alone includes:
// some versions of <cpuid.h> have no include guard.
#pragma once

#include "base/config.h"

namespace morvane::base {

#if defined(MORVANE_HAVE_X86_64_ASM) || defined(MORVANE_HAVE_X86_64_AVX2)
namespace cpu_detail {

// An answer read and written by threads at once without ordering anything else by it:
// every thread that races on the first question gets the same one. MSVC, here only on
// x86-64, makes an aligned volatile int such a word.
inline int load_relaxed(const int& word) noexcept {
#ifdef MORVANE_GNU_LIKE
  return __atomic_load_n(&word, __ATOMIC_RELAXED);
#else
  return *static_cast<const volatile int*>(&word);
#endif
}
inline void store_relaxed(int& word, int value) noexcept {
#ifdef MORVANE_GNU_LIKE
  __atomic_store_n(&word, value, __ATOMIC_RELAXED);
#else
  *static_cast<volatile int*>(&word) = value;
#endif
}

// The processor's answer to `ask`, asked once: `state` is 0 until asked, then 1 or -1.
// Inline, as the limb loops ask on every call.
inline bool asked_once(int& state, bool (*ask)() noexcept) noexcept {
  int answer = load_relaxed(state);
  if (answer == 0) {
    answer = ask() ? 1 : -1;
    store_relaxed(state, answer);
  }
  return answer > 0;
}

}  // namespace cpu_detail
#endif

#ifdef MORVANE_HAVE_X86_64_ASM
namespace cpu_detail {
extern int x86_adx_state;
bool ask_x86_adx() noexcept;
}  // namespace cpu_detail

// Whether the processor has mulx (BMI2) and adcx/adox (ADX).
inline bool has_x86_adx() noexcept {
  return cpu_detail::asked_once(cpu_detail::x86_adx_state, cpu_detail::ask_x86_adx);
}
#endif

#ifdef MORVANE_HAVE_X86_64_AVX2
namespace cpu_detail {
extern int x86_avx2_fma_state;
bool ask_x86_avx2_fma() noexcept;
}  // namespace cpu_detail

// Whether the processor and the system run AVX2 and FMA.
inline bool has_x86_avx2_fma() noexcept {
  return cpu_detail::asked_once(cpu_detail::x86_avx2_fma_state, cpu_detail::ask_x86_avx2_fma);
}
#endif

}  // namespace morvane::base

#include "base/cpu.h"

#if defined(MORVANE_HAVE_X86_64_ASM) || defined(MORVANE_HAVE_X86_64_AVX2)

// MSVC's __cpuid takes an array of four; clang-cl, which also defines _MSC_VER, has the
// GNU-like <cpuid.h> and its five-argument macro.
#ifdef MORVANE_GNU_LIKE
#include <cpuid.h>
#else
#include <intrin.h>
#endif

namespace morvane::base::cpu_detail {
namespace {

// Leaf `leaf`, subleaf `sub`, as {eax, ebx, ecx, edx}; false where the processor has no
// such leaf.
bool cpuid(unsigned leaf, unsigned sub, unsigned (&r)[4]) noexcept {
#ifdef MORVANE_GNU_LIKE
  return __get_cpuid_count(leaf, sub, &r[0], &r[1], &r[2], &r[3]) != 0;
#else
  int regs[4];
  __cpuid(regs, 0);
  if (static_cast<unsigned>(regs[0]) < leaf) return false;
  __cpuidex(regs, static_cast<int>(leaf), static_cast<int>(sub));
  for (int i = 0; i < 4; ++i) r[i] = static_cast<unsigned>(regs[i]);
  return true;
#endif
}

}  // namespace

#ifdef MORVANE_HAVE_X86_64_ASM
int x86_adx_state = 0;

// BMI2 (leaf 7, ebx bit 8) and ADX (leaf 7, ebx bit 19).
bool ask_x86_adx() noexcept {
  unsigned r[4] = {};
  return cpuid(7, 0, r) && (r[1] & (1u << 8)) != 0 && (r[1] & (1u << 19)) != 0;
}
#endif

#ifdef MORVANE_HAVE_X86_64_AVX2
int x86_avx2_fma_state = 0;

// AVX2 (leaf 7, ebx bit 5) and FMA (leaf 1, ecx bit 12), and a system that saves the
// vector registers (OSXSAVE, then XCR0 bits 1 and 2).
bool ask_x86_avx2_fma() noexcept {
  unsigned leaf1[4] = {};
  unsigned leaf7[4] = {};
  if (!cpuid(1, 0, leaf1) || !cpuid(7, 0, leaf7)) return false;
  unsigned long long xcr0 = 0;
  if ((leaf1[2] & (1u << 27)) != 0) {
#ifdef MORVANE_GNU_LIKE
    unsigned low = 0, high = 0;
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    xcr0 = (static_cast<unsigned long long>(high) << 32) | low;
#else
    xcr0 = _xgetbv(0);
#endif
  }
  return (leaf1[2] & (1u << 12)) != 0 && (leaf7[1] & (1u << 5)) != 0 && (xcr0 & 6) == 6;
}
#endif

}  // namespace morvane::base::cpu_detail

#endif

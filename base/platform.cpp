#include "base/platform.h"

#ifdef MORVANE_HAVE_X86_64_AVX2

#ifdef _MSC_VER
#include <intrin.h>
#else
#include <cpuid.h>
#endif

namespace morvane::base::detail {

// AVX2 (leaf 7, ebx bit 5) and FMA (leaf 1, ecx bit 12), and a system that saves the
// vector registers (OSXSAVE, then XCR0 bits 1 and 2).
bool ask_x86_avx2_fma() noexcept {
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

}  // namespace morvane::base::detail

#endif

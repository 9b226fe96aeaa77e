// Stand-in for MSVC's header: the intrinsics the core uses (tools/test-cross-targets).
// clang takes the declarations of _umul128, __umulh and _xgetbv as its builtins of those
// names, as MSVC does; cpuid, which clang has no builtin for, is inline assembly, as in
// clang's own header.
#pragma once

#if defined(_M_X64) || defined(_M_IX86)
static inline void __cpuidex(int info[4], int leaf, int subleaf) {
  __asm__("cpuid"
          : "=a"(info[0]), "=b"(info[1]), "=c"(info[2]), "=d"(info[3])
          : "a"(leaf), "c"(subleaf));
}
static inline void __cpuid(int info[4], int leaf) { __cpuidex(info, leaf, 0); }
#endif

extern "C" {
#if defined(_M_X64) || defined(_M_IX86)
unsigned __int64 _xgetbv(unsigned int xcr);
#endif
#if defined(_M_X64)
unsigned __int64 _umul128(unsigned __int64 a, unsigned __int64 b, unsigned __int64* high);
#endif
#if defined(_M_ARM64)
unsigned __int64 __umulh(unsigned __int64 a, unsigned __int64 b);
#endif
}

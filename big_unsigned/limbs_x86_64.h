// The limb loops in x86-64 assembly, for GCC and clang (base/config.h decides), and where
// they are not built, stand-ins of the same names that no limb reaches. mul_1_adx and
// addmul_1_adx take any count; the others a multiple of four limbs (mul_1_twice_adx: of
// two), and the primitives of limbs.h run the rest in their portable loops. Those ask
// adx_loops_run() and kAdcLoopsRun which loops to take, so that each primitive is written
// once for every machine.
#pragma once

#include "base/config.h"

#include <stddef.h>

#include "base/cpu.h"
#include "big_unsigned/limb.h"

namespace morvane::big_unsigned::detail {

#ifdef MORVANE_HAVE_X86_64_ASM

// mulx with two independent carry chains (adcx, adox) is faster than what the compilers
// make of the portable loops, whose carries form one chain of add and adc; it runs where the
// processor has BMI2 and ADX.
inline bool adx_loops_run() noexcept { return base::has_x86_adx(); }

// Plain adc and sbb, which every x86-64 has.
inline constexpr bool kAdcLoopsRun = true;

// r[0, n) += a[0, n) * m + carry; returns the carry limb. The n % 4 low limbs go one at a
// time, the rest four at a time, the carries staying in the flags across both loops: the
// rows of a schoolbook of a few dozen limbs are short enough that a tail in portable code
// would cost a good part of each. Each loop counts up to zero in rcx so that jrcxz, which
// reads no flags, can end it. volatile, since a caller may drop the carry but never the
// stores.
inline Limb addmul_1_adx(Limb* r, const Limb* a, size_t n, Limb m, Limb carry) noexcept {
  Limb lo = 0;
  Limb hi = 0;
  const size_t head = n % 4;
  ptrdiff_t i = -static_cast<ptrdiff_t>(head);
  const ptrdiff_t groups = -static_cast<ptrdiff_t>(n - head);
  __asm__ volatile(
      "xor %[lo], %[lo]\n\t"
      "1:\n\t"
      "jrcxz 2f\n\t"
      "mulx (%[ah],%[i],8), %[lo], %[hi]\n\t"
      "adcx %[c], %[lo]\n\t"
      "adox (%[rh],%[i],8), %[lo]\n\t"
      "mov %[lo], (%[rh],%[i],8)\n\t"
      "mov %[hi], %[c]\n\t"
      "lea 1(%[i]), %[i]\n\t"
      "jmp 1b\n\t"
      "2:\n\t"
      "mov %[groups], %[i]\n\t"
      "3:\n\t"
      "jrcxz 4f\n\t"
      "mulx (%[a],%[i],8), %[lo], %[hi]\n\t"
      "adcx %[c], %[lo]\n\t"
      "adox (%[r],%[i],8), %[lo]\n\t"
      "mov %[lo], (%[r],%[i],8)\n\t"
      "mulx 8(%[a],%[i],8), %[lo], %[c]\n\t"
      "adcx %[hi], %[lo]\n\t"
      "adox 8(%[r],%[i],8), %[lo]\n\t"
      "mov %[lo], 8(%[r],%[i],8)\n\t"
      "mulx 16(%[a],%[i],8), %[lo], %[hi]\n\t"
      "adcx %[c], %[lo]\n\t"
      "adox 16(%[r],%[i],8), %[lo]\n\t"
      "mov %[lo], 16(%[r],%[i],8)\n\t"
      "mulx 24(%[a],%[i],8), %[lo], %[c]\n\t"
      "adcx %[hi], %[lo]\n\t"
      "adox 24(%[r],%[i],8), %[lo]\n\t"
      "mov %[lo], 24(%[r],%[i],8)\n\t"
      "lea 4(%[i]), %[i]\n\t"
      "jmp 3b\n\t"
      "4:\n\t"
      "mov $0, %[lo]\n\t"
      "adcx %[lo], %[c]\n\t"
      "adox %[lo], %[c]\n\t"
      : [c] "+&r"(carry), [lo] "=&r"(lo), [hi] "=&r"(hi), [i] "+&c"(i)
      : [ah] "r"(a + head), [rh] "r"(r + head), [a] "r"(a + n), [r] "r"(r + n),
        [groups] "r"(groups), "d"(m)
      : "cc", "memory");
  return carry;
}

// x[0, n) = x * m + carry; returns the carry limb. As addmul_1_adx, in two loops.
inline Limb mul_1_adx(Limb* x, size_t n, Limb m, Limb carry) noexcept {
  Limb lo = 0;
  Limb hi = 0;
  const size_t head = n % 4;
  ptrdiff_t i = -static_cast<ptrdiff_t>(head);
  const ptrdiff_t groups = -static_cast<ptrdiff_t>(n - head);
  __asm__ volatile(
      "xor %[lo], %[lo]\n\t"
      "1:\n\t"
      "jrcxz 2f\n\t"
      "mulx (%[xh],%[i],8), %[lo], %[hi]\n\t"
      "adcx %[c], %[lo]\n\t"
      "mov %[lo], (%[xh],%[i],8)\n\t"
      "mov %[hi], %[c]\n\t"
      "lea 1(%[i]), %[i]\n\t"
      "jmp 1b\n\t"
      "2:\n\t"
      "mov %[groups], %[i]\n\t"
      "3:\n\t"
      "jrcxz 4f\n\t"
      "mulx (%[x],%[i],8), %[lo], %[hi]\n\t"
      "adcx %[c], %[lo]\n\t"
      "mov %[lo], (%[x],%[i],8)\n\t"
      "mulx 8(%[x],%[i],8), %[lo], %[c]\n\t"
      "adcx %[hi], %[lo]\n\t"
      "mov %[lo], 8(%[x],%[i],8)\n\t"
      "mulx 16(%[x],%[i],8), %[lo], %[hi]\n\t"
      "adcx %[c], %[lo]\n\t"
      "mov %[lo], 16(%[x],%[i],8)\n\t"
      "mulx 24(%[x],%[i],8), %[lo], %[c]\n\t"
      "adcx %[hi], %[lo]\n\t"
      "mov %[lo], 24(%[x],%[i],8)\n\t"
      "lea 4(%[i]), %[i]\n\t"
      "jmp 3b\n\t"
      "4:\n\t"
      "mov $0, %[lo]\n\t"
      "adcx %[lo], %[c]\n\t"
      : [c] "+&r"(carry), [lo] "=&r"(lo), [hi] "=&r"(hi), [i] "+&c"(i)
      : [xh] "r"(x + head), [x] "r"(x + n), [groups] "r"(groups), "d"(m)
      : "cc", "memory");
  return carry;
}

// x[0, n) = (x * m + first) * m + second for n a multiple of 2, in one pass: the first
// product's carries run on adcx and the second's, which takes each limb of the first as
// soon as it is made, on adox. Returns the two carry limbs in first and second.
inline void mul_1_twice_adx(Limb* x, size_t n, Limb m, Limb& first, Limb& second) noexcept {
  Limb lo = 0;
  Limb hi_first = 0;
  Limb hi_second = 0;
  ptrdiff_t i = -static_cast<ptrdiff_t>(n);
  __asm__ volatile(
      "xor %[lo], %[lo]\n\t"
      "1:\n\t"
      "jrcxz 2f\n\t"
      "mulx (%[x],%[i],8), %[lo], %[h1]\n\t"
      "adcx %[c1], %[lo]\n\t"
      "mulx %[lo], %[lo], %[h2]\n\t"
      "adox %[c2], %[lo]\n\t"
      "mov %[lo], (%[x],%[i],8)\n\t"
      "mulx 8(%[x],%[i],8), %[lo], %[c1]\n\t"
      "adcx %[h1], %[lo]\n\t"
      "mulx %[lo], %[lo], %[c2]\n\t"
      "adox %[h2], %[lo]\n\t"
      "mov %[lo], 8(%[x],%[i],8)\n\t"
      "lea 2(%[i]), %[i]\n\t"
      "jmp 1b\n\t"
      "2:\n\t"
      "mov $0, %[lo]\n\t"
      "adcx %[lo], %[c1]\n\t"
      "adox %[lo], %[c2]\n\t"
      : [c1] "+&r"(first), [c2] "+&r"(second), [lo] "=&r"(lo), [h1] "=&r"(hi_first),
        [h2] "=&r"(hi_second), [i] "+&c"(i)
      : [x] "r"(x + n), "d"(m)
      : "cc", "memory");
}

// out[0, n) = x[0, n) + y[0, n) + carry (0 or 1) for n a multiple of 4 (sub: x - y -
// borrow); returns the carry (borrow) out. out may be x or y, as each limb is read before
// it is written. Adding -1 to the carry puts it into CF.
#define MORVANE_LIMBS_ADC_LOOP(op)                       \
  Limb t = 0;                                            \
  ptrdiff_t i = -static_cast<ptrdiff_t>(n);              \
  __asm__ volatile(                                      \
      "add $-1, %[c]\n\t"                                \
      "1:\n\t"                                           \
      "jrcxz 2f\n\t"                                     \
      "mov (%[x],%[i],8), %[t]\n\t" op                   \
      " (%[y],%[i],8), %[t]\n\t"                         \
      "mov %[t], (%[o],%[i],8)\n\t"                      \
      "mov 8(%[x],%[i],8), %[t]\n\t" op                  \
      " 8(%[y],%[i],8), %[t]\n\t"                        \
      "mov %[t], 8(%[o],%[i],8)\n\t"                     \
      "mov 16(%[x],%[i],8), %[t]\n\t" op                 \
      " 16(%[y],%[i],8), %[t]\n\t"                       \
      "mov %[t], 16(%[o],%[i],8)\n\t"                    \
      "mov 24(%[x],%[i],8), %[t]\n\t" op                 \
      " 24(%[y],%[i],8), %[t]\n\t"                       \
      "mov %[t], 24(%[o],%[i],8)\n\t"                    \
      "lea 4(%[i]), %[i]\n\t"                            \
      "jmp 1b\n\t"                                       \
      "2:\n\t"                                           \
      "mov $0, %[c]\n\t"                                 \
      "adc $0, %[c]\n\t"                                 \
      : [c] "+&r"(carry), [t] "=&r"(t), [i] "+&c"(i)     \
      : [o] "r"(out + n), [x] "r"(x + n), [y] "r"(y + n) \
      : "cc", "memory");                                 \
  return carry

inline Limb add_n_adc(Limb* out, const Limb* x, const Limb* y, size_t n, Limb carry) noexcept {
  MORVANE_LIMBS_ADC_LOOP("adc");
}
inline Limb sub_n_sbb(Limb* out, const Limb* x, const Limb* y, size_t n, Limb carry) noexcept {
  MORVANE_LIMBS_ADC_LOOP("sbb");
}
#undef MORVANE_LIMBS_ADC_LOOP

#else

// No assembly here: every limb goes through the portable loops, and these are never called.
constexpr bool adx_loops_run() noexcept { return false; }
inline constexpr bool kAdcLoopsRun = false;

inline Limb addmul_1_adx(Limb*, const Limb*, size_t, Limb, Limb carry) noexcept { return carry; }
inline Limb mul_1_adx(Limb*, size_t, Limb, Limb carry) noexcept { return carry; }
inline void mul_1_twice_adx(Limb*, size_t, Limb, Limb&, Limb&) noexcept {}
inline Limb add_n_adc(Limb*, const Limb*, const Limb*, size_t, Limb carry) noexcept {
  return carry;
}
inline Limb sub_n_sbb(Limb*, const Limb*, const Limb*, size_t, Limb carry) noexcept {
  return carry;
}

#endif

}  // namespace morvane::big_unsigned::detail

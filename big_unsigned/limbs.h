// Arithmetic on raw arrays of 64-bit limbs, least significant limb first: the layer that
// BigUnsigned is written in. Each function touches exactly the limbs it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

// Define MORVANE_LIMBS_PORTABLE to build (and so test) the portable loops on x86-64 too.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && \
    !defined(MORVANE_LIMBS_PORTABLE)
#include <cpuid.h>
#define MORVANE_LIMBS_X86_ADX 1
#endif

namespace morvane::limbs {

using Limb = std::uint64_t;

// Holds the full product of two limbs plus a limb; __extension__ keeps -Wpedantic quiet.
__extension__ typedef unsigned __int128 DoubleLimb;

inline constexpr unsigned kLimbBits = 64;

// Owns limbs that are always written before they are read: no zero-filling pass over them.
class LimbBuffer {
 public:
  LimbBuffer() noexcept = default;
  explicit LimbBuffer(std::size_t n) {
    if (n > std::size_t(-1) / sizeof(Limb)) throw std::bad_alloc();
    if (n != 0) data_ = static_cast<Limb*>(::operator new(n * sizeof(Limb)));
  }
  LimbBuffer(LimbBuffer&& other) noexcept : data_(other.data_) { other.data_ = nullptr; }
  LimbBuffer& operator=(LimbBuffer&& other) noexcept {
    if (this != &other) {
      ::operator delete(data_);
      data_ = other.data_;
      other.data_ = nullptr;
    }
    return *this;
  }
  ~LimbBuffer() { ::operator delete(data_); }

  Limb* get() const noexcept { return data_; }
  Limb& operator[](std::size_t i) const noexcept { return data_[i]; }

 private:
  Limb* data_ = nullptr;
};

// Past this many limbs a bit length would not fit in std::uint64_t. No memory holds that
// many, so a count beyond it fails as an allocation would, rather than being left to wrap.
inline constexpr std::size_t kMaxLimbs = std::uint64_t(-1) / kLimbBits;

inline void check_limb_count(std::size_t count) {
  if (count > kMaxLimbs) throw std::bad_alloc();
}

// For std::copy and std::fill, whose <algorithm> would cost every file that includes this
// one a quarter of a second. The ranges of copy must not overlap.
inline void copy(Limb* to, const Limb* from, std::size_t n) noexcept {
  if (n != 0) __builtin_memcpy(to, from, n * sizeof(Limb));
}
inline void zero(Limb* x, std::size_t n) noexcept {
  if (n != 0) __builtin_memset(x, 0, n * sizeof(Limb));
}

// std::bit_width without <bit>: 0 for 0, else one more than the highest set bit's position.
inline constexpr unsigned bit_width(Limb x) noexcept {
  return x == 0 ? 0 : kLimbBits - static_cast<unsigned>(__builtin_clzll(x));
}

#ifdef MORVANE_LIMBS_X86_ADX
// mulx with two independent carry chains (adcx, adox) is about twice as fast as what the
// compilers make of the portable loops, whose carries form one chain of add and adc.
inline bool has_adx() noexcept {
  static const bool supported = [] {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid_count(7, 0, &a, &b, &c, &d) == 0) return false;
    return (b & (1u << 8)) != 0 && (b & (1u << 19)) != 0;  // BMI2 (mulx) and ADX
  }();
  return supported;
}

// r[0, n) += a[0, n) * m + carry for n a multiple of 4; returns the carry limb. The loop
// counts up to zero in rcx so that jrcxz, which reads no flags, can end it. volatile, since
// a caller may drop the carry but never the stores.
inline Limb addmul_1_adx(Limb* r, const Limb* a, std::size_t n, Limb m, Limb carry) noexcept {
  Limb lo = 0;
  Limb hi = 0;
  long i = -static_cast<long>(n);
  __asm__ volatile(
      "xor %[lo], %[lo]\n\t"
      "1:\n\t"
      "jrcxz 2f\n\t"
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
      "jmp 1b\n\t"
      "2:\n\t"
      "mov $0, %[lo]\n\t"
      "adcx %[lo], %[c]\n\t"
      "adox %[lo], %[c]\n\t"
      : [c] "+&r"(carry), [lo] "=&r"(lo), [hi] "=&r"(hi), [i] "+&c"(i)
      : [a] "r"(a + n), [r] "r"(r + n), "d"(m)
      : "cc", "memory");
  return carry;
}

// x[0, n) = x * m + carry for n a multiple of 4; returns the carry limb.
inline Limb mul_1_adx(Limb* x, std::size_t n, Limb m, Limb carry) noexcept {
  Limb lo = 0;
  Limb hi = 0;
  long i = -static_cast<long>(n);
  __asm__ volatile(
      "xor %[lo], %[lo]\n\t"
      "1:\n\t"
      "jrcxz 2f\n\t"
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
      "jmp 1b\n\t"
      "2:\n\t"
      "mov $0, %[lo]\n\t"
      "adcx %[lo], %[c]\n\t"
      : [c] "+&r"(carry), [lo] "=&r"(lo), [hi] "=&r"(hi), [i] "+&c"(i)
      : [x] "r"(x + n), "d"(m)
      : "cc", "memory");
  return carry;
}

// x[0, n) += y[0, n) + carry (0 or 1) for n a multiple of 4 (sub: -= y + borrow); returns
// the carry (borrow) out. Adding -1 to the carry puts it into CF.
#define MORVANE_LIMBS_ADC_LOOP(op)                   \
  Limb t = 0;                                        \
  long i = -static_cast<long>(n);                    \
  __asm__ volatile(                                  \
      "add $-1, %[c]\n\t"                            \
      "1:\n\t"                                       \
      "jrcxz 2f\n\t"                                 \
      "mov (%[y],%[i],8), %[t]\n\t" op               \
      " %[t], (%[x],%[i],8)\n\t"                     \
      "mov 8(%[y],%[i],8), %[t]\n\t" op              \
      " %[t], 8(%[x],%[i],8)\n\t"                    \
      "mov 16(%[y],%[i],8), %[t]\n\t" op             \
      " %[t], 16(%[x],%[i],8)\n\t"                   \
      "mov 24(%[y],%[i],8), %[t]\n\t" op             \
      " %[t], 24(%[x],%[i],8)\n\t"                   \
      "lea 4(%[i]), %[i]\n\t"                        \
      "jmp 1b\n\t"                                   \
      "2:\n\t"                                       \
      "mov $0, %[c]\n\t"                             \
      "adc $0, %[c]\n\t"                             \
      : [c] "+&r"(carry), [t] "=&r"(t), [i] "+&c"(i) \
      : [x] "r"(x + n), [y] "r"(y + n)               \
      : "cc", "memory");                             \
  return carry

inline Limb add_n_adc(Limb* x, const Limb* y, std::size_t n, Limb carry) noexcept {
  MORVANE_LIMBS_ADC_LOOP("adc");
}
inline Limb sub_n_sbb(Limb* x, const Limb* y, std::size_t n, Limb carry) noexcept {
  MORVANE_LIMBS_ADC_LOOP("sbb");
}
#undef MORVANE_LIMBS_ADC_LOOP
#endif

// x = x * m + a over n limbs; returns the limb carried out of the top. With n == 0 the
// carry is just a.
inline Limb mul_1_add(Limb* x, std::size_t n, Limb m, Limb a) noexcept {
  Limb carry = a;
  std::size_t i = 0;
#ifdef MORVANE_LIMBS_X86_ADX
  if (n >= 4 && has_adx()) {
    // The odd limbs first, then the rest four at a time.
    for (; i < n % 4; ++i) {
      const DoubleLimb t = static_cast<DoubleLimb>(x[i]) * m + carry;
      x[i] = static_cast<Limb>(t);
      carry = static_cast<Limb>(t >> kLimbBits);
    }
    return mul_1_adx(x + i, n - i, m, carry);
  }
#endif
  for (; i < n; ++i) {
    // (2^64 - 1)^2 + (2^64 - 1) < 2^128, so this cannot wrap.
    const DoubleLimb t = static_cast<DoubleLimb>(x[i]) * m + carry;
    x[i] = static_cast<Limb>(t);
    carry = static_cast<Limb>(t >> kLimbBits);
  }
  return carry;
}

// r[0, n) += a[0, n) * m; returns the carry limb.
inline Limb addmul_1(Limb* r, const Limb* a, std::size_t n, Limb m) noexcept {
  Limb carry = 0;
  std::size_t i = 0;
#ifdef MORVANE_LIMBS_X86_ADX
  if (n >= 4 && has_adx()) {
    for (; i < n % 4; ++i) {
      const DoubleLimb t = static_cast<DoubleLimb>(a[i]) * m + r[i] + carry;
      r[i] = static_cast<Limb>(t);
      carry = static_cast<Limb>(t >> kLimbBits);
    }
    return addmul_1_adx(r + i, a + i, n - i, m, carry);
  }
#endif
  for (; i < n; ++i) {
    // (2^64 - 1)^2 + 2 (2^64 - 1) = 2^128 - 1: no wrap.
    const DoubleLimb t = static_cast<DoubleLimb>(a[i]) * m + r[i] + carry;
    r[i] = static_cast<Limb>(t);
    carry = static_cast<Limb>(t >> kLimbBits);
  }
  return carry;
}

// x = x / d over n limbs; returns x mod d. d must not be 0.
inline Limb div_1(Limb* x, std::size_t n, Limb d) noexcept {
  Limb rem = 0;
  for (std::size_t i = n; i-- > 0;) {
    // rem < d keeps the quotient within one limb.
    const DoubleLimb t = (static_cast<DoubleLimb>(rem) << kLimbBits) | x[i];
    const Limb q = static_cast<Limb>(t / d);
    // The remainder is below d, so its low limb alone is exact; saves a second division.
    rem = x[i] - q * d;
    x[i] = q;
  }
  return rem;
}

// The count of limbs left after dropping most significant zero limbs.
inline std::size_t normalized_size(const Limb* x, std::size_t n) noexcept {
  while (n > 0 && x[n - 1] == 0) --n;
  return n;
}

// 0 for n == 0, else one more than the position of the highest set bit. The top limb must
// be nonzero, and 64 * n must fit in std::uint64_t.
inline std::uint64_t bit_length(const Limb* x, std::size_t n) noexcept {
  if (n == 0) return 0;
  return std::uint64_t{kLimbBits} * (n - 1) + bit_width(x[n - 1]);
}

// ORs bits into x from bit offset (< 64) of limb index on. Bits that spill past that limb
// go to the next one, which must exist whenever there is a spill.
inline void or_bits_at(Limb* x, std::size_t index, unsigned offset, Limb bits) noexcept {
  x[index] |= bits << offset;
  // A shift by the full limb width is undefined, and at offset 0 nothing spills anyway.
  if (offset != 0) {
    const Limb spill = bits >> (kLimbBits - offset);
    if (spill != 0) x[index + 1] |= spill;
  }
}

}  // namespace morvane::limbs

// An unsigned 128-bit integer as two 64-bit halves, for compilers that have no such type:
// the operations the limb arithmetic uses, with the meaning they have on unsigned __int128
// (everything wraps modulo 2^128). WideUint, at the end, is what the core uses.
#pragma once

#include "base/config.h"

#include <stdint.h>

#include "base/bits.h"

#ifdef MORVANE_HAVE_MSVC_WIDE_PRODUCT
#include <intrin.h>
#endif

namespace morvane::base {

class Uint128 {
 public:
  constexpr Uint128() noexcept = default;
  constexpr Uint128(uint64_t low) noexcept : low_(low) {}
  static constexpr Uint128 from_halves(uint64_t high, uint64_t low) noexcept {
    Uint128 x(low);
    x.high_ = high;
    return x;
  }

  constexpr explicit operator uint64_t() const noexcept { return low_; }
  constexpr uint64_t high() const noexcept { return high_; }
  constexpr uint64_t low() const noexcept { return low_; }

  // The full product of two 64-bit numbers.
  static constexpr Uint128 multiply(uint64_t a, uint64_t b) noexcept {
#ifdef MORVANE_HAVE_MSVC_WIDE_PRODUCT
    if (!__builtin_is_constant_evaluated()) {
#if defined(_M_X64)
      uint64_t high = 0;
      const uint64_t low = _umul128(a, b, &high);
      return from_halves(high, low);
#else
      return from_halves(__umulh(a, b), a * b);
#endif
    }
#endif
    // Four products of 32-bit halves; the middle sum stays below 3 * 2^32.
    constexpr uint64_t kLow32 = 0xffff'ffffu;
    const uint64_t low_low = (a & kLow32) * (b & kLow32);
    const uint64_t low_high = (a & kLow32) * (b >> 32);
    const uint64_t high_low = (a >> 32) * (b & kLow32);
    const uint64_t high_high = (a >> 32) * (b >> 32);
    const uint64_t middle = (low_low >> 32) + (low_high & kLow32) + (high_low & kLow32);
    return from_halves(high_high + (low_high >> 32) + (high_low >> 32) + (middle >> 32),
                       (middle << 32) | (low_low & kLow32));
  }

  friend constexpr Uint128 operator+(Uint128 a, Uint128 b) noexcept {
    const uint64_t low = a.low_ + b.low_;
    return from_halves(a.high_ + b.high_ + (low < a.low_ ? 1 : 0), low);
  }
  friend constexpr Uint128 operator-(Uint128 a, Uint128 b) noexcept {
    return from_halves(a.high_ - b.high_ - (a.low_ < b.low_ ? 1 : 0), a.low_ - b.low_);
  }
  friend constexpr Uint128 operator*(Uint128 a, Uint128 b) noexcept {
    Uint128 product = multiply(a.low_, b.low_);
    product.high_ += a.low_ * b.high_ + a.high_ * b.low_;
    return product;
  }
  friend constexpr Uint128 operator/(Uint128 a, Uint128 b) noexcept {
    Uint128 remainder;
    return divide(a, b, remainder);
  }
  friend constexpr Uint128 operator%(Uint128 a, Uint128 b) noexcept {
    Uint128 remainder;
    divide(a, b, remainder);
    return remainder;
  }
  friend constexpr Uint128 operator<<(Uint128 a, unsigned n) noexcept {
    if (n == 0) return a;
    if (n >= 64) return from_halves(a.low_ << (n - 64), 0);
    return from_halves((a.high_ << n) | (a.low_ >> (64 - n)), a.low_ << n);
  }
  friend constexpr Uint128 operator>>(Uint128 a, unsigned n) noexcept {
    if (n == 0) return a;
    if (n >= 64) return Uint128(a.high_ >> (n - 64));
    return from_halves(a.high_ >> n, (a.low_ >> n) | (a.high_ << (64 - n)));
  }
  friend constexpr Uint128 operator|(Uint128 a, Uint128 b) noexcept {
    return from_halves(a.high_ | b.high_, a.low_ | b.low_);
  }
  friend constexpr Uint128 operator&(Uint128 a, Uint128 b) noexcept {
    return from_halves(a.high_ & b.high_, a.low_ & b.low_);
  }
  friend constexpr bool operator==(Uint128 a, Uint128 b) noexcept {
    return a.high_ == b.high_ && a.low_ == b.low_;
  }
  friend constexpr bool operator!=(Uint128 a, Uint128 b) noexcept { return !(a == b); }
  friend constexpr bool operator<(Uint128 a, Uint128 b) noexcept {
    return a.high_ != b.high_ ? a.high_ < b.high_ : a.low_ < b.low_;
  }

 private:
  // By a 64-bit divisor: two steps of long division in 64-bit digits (what to_decimal and
  // the transforms' constants need). By a wider one, a bit at a time, which only
  // constant expressions and tests ask for. b must not be 0.
  static constexpr Uint128 divide(Uint128 a, Uint128 b, Uint128& remainder) noexcept {
    if (b.high_ == 0) {
      const uint64_t high = a.high_ / b.low_;
      uint64_t rest = 0;
      const uint64_t low = divide_step(a.high_ % b.low_, a.low_, b.low_, rest);
      remainder = Uint128(rest);
      return from_halves(high, low);
    }
    Uint128 quotient;
    Uint128 rest;
    for (unsigned i = 128; i-- > 0;) {
      // A top bit shifted out makes rest at least 2^128 > b, and the wrapping subtraction
      // below is then still exact.
      const bool spilled = (rest.high_ >> 63) != 0;
      rest = (rest << 1) | ((a >> i) & Uint128(1));
      if (spilled || !(rest < b)) {
        rest = rest - b;
        quotient = quotient | (Uint128(1) << i);
      }
    }
    remainder = rest;
    return quotient;
  }

  // (high 2^64 + low) / d for high < d, which keeps the quotient within 64 bits: long
  // division in 32-bit digits with a normalised divisor, each quotient digit estimated
  // from the top digits and corrected at most twice (Knuth's algorithm D).
  static constexpr uint64_t divide_step(uint64_t high, uint64_t low, uint64_t d,
                                        uint64_t& remainder) noexcept {
    constexpr uint64_t kBase = uint64_t{1} << 32;
    const unsigned shift = static_cast<unsigned>(count_leading_zeros(d));
    d <<= shift;
    const uint64_t d1 = d >> 32;
    const uint64_t d0 = d & (kBase - 1);
    const uint64_t top = shift == 0 ? high : (high << shift) | (low >> (64 - shift));
    low <<= shift;
    const uint64_t low1 = low >> 32;
    const uint64_t low0 = low & (kBase - 1);

    uint64_t q1 = top / d1;
    uint64_t r = top - q1 * d1;
    while (q1 >= kBase || q1 * d0 > r * kBase + low1) {
      --q1;
      r += d1;
      if (r >= kBase) break;
    }
    const uint64_t middle = top * kBase + low1 - q1 * d;
    uint64_t q0 = middle / d1;
    r = middle - q0 * d1;
    while (q0 >= kBase || q0 * d0 > r * kBase + low0) {
      --q0;
      r += d1;
      if (r >= kBase) break;
    }
    remainder = (middle * kBase + low0 - q0 * d) >> shift;
    return q1 * kBase + q0;
  }

  uint64_t high_ = 0;
  uint64_t low_ = 0;
};

// Holds the full product of two 64-bit numbers plus a 64-bit number or two.
#ifdef MORVANE_HAVE_INT128
// __extension__ keeps -Wpedantic quiet about a type the standard does not name.
__extension__ typedef unsigned __int128 WideUint;
#else
using WideUint = Uint128;
#endif

}  // namespace morvane::base

// The standard C++ fallbacks of base/config.h's features against what the compiler offers
// here.
#include "base/config.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "base/bits.h"
#include "base/checked.h"
#include "base/uint128.h"

namespace morvane::base {
namespace {

// Its products and quotients are fixed at compile time too (the transforms' constants).
static_assert(Uint128::multiply(~uint64_t{0}, ~uint64_t{0}) ==
              Uint128::from_halves(~uint64_t{0} - 1, 1));
// 4 * 4611685941117976577 = 18446743764471906308, which leaves 309237645308 of 2^64.
static_assert((Uint128{1} << 64) % 4611685941117976577u == Uint128{309237645308u});

#ifdef __SIZEOF_INT128__
// __extension__ keeps pedantic builds from warning about a type that is not standard C++.
__extension__ typedef unsigned __int128 Native;

// The high half is widened before the shift, since shifting a 64-bit value by 64 is undefined.
Native native(Uint128 x) { return (Native{x.high()} << 64) | x.low(); }

// Edge values of each half, then random ones, every operation against the native type.
TEST(Uint128Test, MatchesTheNativeType) {
  constexpr uint64_t kMax = ~uint64_t{0};
  std::vector<Uint128> values;
  for (const uint64_t high : {uint64_t{0}, uint64_t{1}, uint64_t{1} << 63, kMax}) {
    for (const uint64_t low : {uint64_t{0}, uint64_t{1}, uint64_t{0xffffffff}, kMax}) {
      values.push_back(Uint128::from_halves(high, low));
    }
  }
  std::mt19937_64 random(12345);
  for (int i = 0; i < 200; ++i) {
    // The random shift varies the length of the high half; without it nearly all values would have
    // their top bits in use.
    const uint64_t high = random() >> (random() % 64);
    // Every other value has a high half of zero, so that operands fitting in 64 bits are met as
    // often as wide ones.
    values.push_back(Uint128::from_halves(i % 2 == 0 ? 0 : high, random()));
  }
  for (const Uint128 a : values) {
    // 16 edge values and 200 random ones give 216 * 216 = 46,656 ordered pairs, each value also
    // with itself. Sums, differences and products that do not fit must wrap modulo 2^128, as the
    // unsigned native type does.
    for (const Uint128 b : values) {
      const Native x = native(a);
      const Native y = native(b);
      EXPECT_EQ(native(a + b), x + y);
      EXPECT_EQ(native(a - b), x - y);
      EXPECT_EQ(native(a * b), x * y);
      EXPECT_EQ(native(Uint128::multiply(a.low(), b.low())), Native{a.low()} * b.low());
      EXPECT_EQ(native(a | b), (x | y));
      EXPECT_EQ(a < b, x < y);
      // Division by zero is undefined for the native type, so there is nothing to compare with.
      if (y != 0) {
        EXPECT_EQ(native(a / b), x / y) << a.high() << ' ' << a.low() << " / " << b.low();
        EXPECT_EQ(native(a % b), x % y);
      }
    }
    // The steps include 0, and 63 and 70 on either side of the boundary between the halves. The
    // last one is 126, as a shift by 128 is undefined for the native type.
    for (unsigned shift = 0; shift < 128; shift += 7) {
      EXPECT_EQ(native(a << shift), native(a) << shift);
      EXPECT_EQ(native(a >> shift), native(a) >> shift);
    }
  }
}
#endif

TEST(PlatformTest, BytesInTheirOrderOnAnyMachine) {
  const unsigned char little[8] = {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01};
  EXPECT_EQ(load_little_endian(little), 0x0102030405060708u);
  unsigned char big[8] = {};
  store_big_endian(big, 0x0102030405060708u);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(big[i], i + 1);
}

TEST(PlatformTest, CountsLeadingZeros) {
  static_assert(count_leading_zeros(1) == 63 && bit_width(0) == 0);
  // Zero has no top bit to count down to, so it is checked apart from the loop: the answer is the
  // full width.
  EXPECT_EQ(count_leading_zeros(0), 64u);
  for (unsigned bit = 0; bit < 64; ++bit) {
    const uint64_t top = uint64_t{1} << bit;
    EXPECT_EQ(count_leading_zeros(top), 63 - bit);
    // Bits below the top one must not matter: for bit 5 the value is 32 + 16 + 1 = 49, still with
    // 58 leading zeros.
    EXPECT_EQ(count_leading_zeros(top | (top >> 1) | 1), 63 - bit);
    EXPECT_EQ(bit_width(top), bit + 1);
  }
}

TEST(PlatformTest, CheckedArithmeticRefusesToWrap) {
  constexpr size_t kMax = static_cast<size_t>(-1);
  size_t out = 0;
  EXPECT_TRUE(checked_add(kMax - 1, 1, out));
  EXPECT_EQ(out, kMax);
  EXPECT_FALSE(checked_add(kMax, 1, out));
  // kMax is a multiple of 3, so this product is exactly kMax, the largest that fits. One more in
  // the first factor gives kMax + 3, which would wrap to 2.
  EXPECT_TRUE(checked_mul(kMax / 3, 3, out));
  EXPECT_FALSE(checked_mul(kMax / 3 + 1, 3, out));
  // A zero factor can never overflow, and a check that works by dividing must not divide by it.
  EXPECT_TRUE(checked_mul(0, kMax, out));
  EXPECT_EQ(out, 0u);
}

}  // namespace
}  // namespace morvane::base

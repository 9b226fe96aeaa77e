/*
 * Checks the bytesmin expander, which sizes its array by the literal's value whatever radix or
 * leading zeros it was written with. Tables of inputs cover short literals and errors, and long
 * ones are compared as byte values. Many inputs also appear in the tests of bytes, where the same
 * zeros either widen the array or are refused.
 */
#include "src/bytesmin.h"

#include <gtest/gtest.h>

#include "support/expander_cases.h"

namespace morvane {
namespace {

using testing::error;
using testing::expanded_bytes;
using testing::expect_expansions;

// Zero still takes one byte, never an empty array. A leading zero does not select octal: 010 is
// ten, and 0o010 is eight. The last two rows sit on either side of 2 to the 64th, where eight
// bytes become nine.
TEST(Bytesmin, FewestBytesWhateverTheForm) {
  expect_expansions(
      bytesmin::bytesmin,
      {
          {"0", "[0u8]"},
          {"00", "[0u8]"},
          {"0x0000", "[0u8]"},
          {"0b0", "[0u8]"},
          {"0o0", "[0u8]"},
          {"0u8", "[0u8]"},
          {"1", "[1u8]"},
          {"9", "[9u8]"},
          {"255", "[255u8]"},
          {"256", "[1u8, 0u8]"},
          {"0x0001", "[1u8]"},
          {"0o010", "[8u8]"},
          {"010", "[10u8]"},
          {"300u8", "[1u8, 44u8]"},
          {"1_000u64", "[3u8, 232u8]"},
          {"0xff", "[255u8]"},
          {"\u00ab0x_0F\u00bb", "[15u8]"},
          {"18446744073709551616", "[1u8, 0u8, 0u8, 0u8, 0u8, 0u8, 0u8, 0u8, 0u8]"},
          {"18446744073709551615", "[255u8, 255u8, 255u8, 255u8, 255u8, 255u8, 255u8, 255u8]"},
      });
}

// A minus is refused even before zero. Offsets count bytes: the opening mark of the invisible
// group takes two in UTF-8, so the minus inside it is at 2.
TEST(Bytesmin, RefusesNegativeValuesAndBadInput) {
  expect_expansions(
      bytesmin::bytesmin,
      {
          {"-1", error("negative values unsupported"), "-@0"},
          {"- 0", error("negative values unsupported"), "-@0"},
          {"-0x00", error("negative values unsupported"), "-@0"},
          {"`-5`", error("negative values unsupported"), "`-5`@0"},
          {"\u00ab-\u00bb 1", error("negative values unsupported"), "-@2"},
          {"", error("unexpected end of input, expected integer literal")},
          {"1.0", error("expected integer literal"), "1.0@0"},
          {"x", error("expected integer literal"), "x@0"},
          {"1 2", error("unexpected token"), "2@2"},
          {"- 1 2", error("unexpected token"), "2@4"},  // intake comes before the sign
      });
}

TEST(Bytesmin, LongLiterals) {
  const std::vector<std::uint8_t> ten_pow_99 =
      expanded_bytes(bytesmin::bytesmin, "1" + std::string(99, '0'));
  ASSERT_EQ(ten_pow_99.size(), 42u);
  EXPECT_EQ((std::vector<std::uint8_t>(ten_pow_99.begin(), ten_pow_99.begin() + 4)),
            (std::vector<std::uint8_t>{1, 212, 42, 234}));

  const std::string hex_digits = "123456789abcdef0fedcba9876543210123456789abcdef0fedcba9876543210";
  // The first digit is not zero, so no byte is dropped and 64 digits give 32.
  EXPECT_EQ(expanded_bytes(bytesmin::bytesmin, "0x" + hex_digits).size(), 32u);
  const std::vector<std::uint8_t> zeros_first =
      expanded_bytes(bytesmin::bytesmin, "0x00000000" + hex_digits.substr(8));
  // The four leading zero bytes are dropped, leaving 56 digits or 28 bytes, the first of them
  // 0x9a.
  ASSERT_EQ(zeros_first.size(), 28u);
  EXPECT_EQ(zeros_first[0], 0x9a);
}

}  // namespace
}  // namespace morvane

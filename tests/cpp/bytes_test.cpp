/*
 * Checks how the bytes expander turns an integer literal into a big-endian array of u8 values, and
 * which literals it refuses. Most tests hand expect_expansions a table whose rows give the input,
 * the expected output as source text and, for errors, the text and offset of the token blamed.
 * Decimal and octal literals are sized by their value, hex and binary ones by the digits written.
 * Long literals go through expanded_bytes instead, which yields the byte values so that sizes and
 * single bytes can be compared.
 */
#include "src/bytes.h"

#include <gtest/gtest.h>

#include "src/bytesmin.h"
#include "support/expander_cases.h"

namespace morvane {
namespace {

using testing::error;
using testing::expanded_bytes;
using testing::expect_expansions;

constexpr const char* kDecimalZeros =
    "leading zeros are not preserved or supported on integer literals in decimal form";
constexpr const char* kOctalZeros =
    "leading zeros are not preserved or supported on integer literals in octal form";

// The value alone sets the length here: 1000 is 3 * 256 + 232, so two bytes. A type suffix neither
// limits nor pads the result, as 300u8 gives 1 and 44 although 300 does not fit in a u8. The last
// row is 2 to the 64th, one more than eight bytes can hold, so it needs a ninth.
TEST(Bytes, DecimalAndOctalGiveTheFewestBytes) {
  expect_expansions(bytes::bytes,
                    {
                        {"1", "[1u8]"},
                        {"7", "[7u8]"},
                        {"9", "[9u8]"},
                        {"256", "[1u8, 0u8]"},
                        {"1_000u64", "[3u8, 232u8]"},
                        {"300u8", "[1u8, 44u8]"},
                        {"0o10", "[8u8]"},
                        {"0o377", "[255u8]"},
                        {"0o400", "[1u8, 0u8]"},
                        {"18446744073709551616", "[1u8, 0u8, 0u8, 0u8, 0u8, 0u8, 0u8, 0u8, 0u8]"},
                    });
}

// Two hex digits or eight binary digits make a byte, and a part left over at the front makes one
// more. So 0x001 has three digits and gives two bytes, and nine binary digits also give two, while
// 0x1 and 0x01 both give one. Zeros count like other digits, and the suffix adds no width.
TEST(Bytes, HexAndBinaryWidthFollowsTheDigitsWritten) {
  expect_expansions(
      bytes::bytes,
      {
          {"0x0001", "[0u8, 1u8]"},
          {"0x001", "[0u8, 1u8]"},
          {"0x01", "[1u8]"},
          {"0x1", "[1u8]"},
          {"0x00001", "[0u8, 0u8, 1u8]"},
          {"0x100", "[1u8, 0u8]"},
          {"0x0", "[0u8]"},
          {"0x00", "[0u8]"},
          {"0x000", "[0u8, 0u8]"},
          {"0x0000", "[0u8, 0u8]"},
          {"0b0", "[0u8]"},
          {"0b00000000", "[0u8]"},
          {"0b00000001", "[1u8]"},
          {"0b000000001", "[0u8, 1u8]"},
          {"0b1_0000_0000", "[1u8, 0u8]"},
          {"0x_0F", "[15u8]"},
          {"0x0F_u8", "[15u8]"},
          {"0x00u8", "[0u8]"},
          {"0x0100u16", "[1u8, 0u8]"},
          {"0x00_00_0", "[0u8, 0u8, 0u8]"},  // separators are not digits
          {"0x0000_0000_0000_0000_01", "[0u8, 0u8, 0u8, 0u8, 0u8, 0u8, 0u8, 0u8, 1u8]"},
          {"\u00ab0x0001\u00bb", "[0u8, 1u8]"},
      });
}

// Even a lone 0 is refused in decimal and in octal, though 0x0 and 0b0 are accepted above. The
// error covers the whole literal, suffix included, so its position is the literal's start.
TEST(Bytes, RefusesLeadingZerosInDecimalAndOctal) {
  expect_expansions(bytes::bytes,
                    {
                        {"0", error(kDecimalZeros), "0@0"},
                        {"00", error(kDecimalZeros), "00@0"},
                        {"0u8", error(kDecimalZeros), "0u8@0"},
                        {"0_1", error(kDecimalZeros), "0_1@0"},
                        {"010", error(kDecimalZeros), "010@0"},
                        {"0_x1", error(kDecimalZeros), "0_x1@0"},  // the decimal 0 with suffix x1
                        {"0_o7", error(kDecimalZeros), "0_o7@0"},
                        // A 0 whose suffix is no uppercase radix prefix.
                        {"0Xz", error(kDecimalZeros), "0Xz@0"},
                        {"0B102", error(kDecimalZeros), "0B102@0"},
                        {"0o0", error(kOctalZeros), "0o0@0"},
                        {"0o010", error(kOctalZeros), "0o010@0"},
                        {"0o_01", error(kOctalZeros), "0o_01@0"},
                    });
}

// Inputs with several faults show which one wins. `00 1` has leading zeros and a token too many,
// and the extra token is reported; `-00` reports the sign and not the zeros. A sign inside the
// literal token, as in the backquoted row, blames that whole token, while a separate one blames
// just the minus. Empty input has no token to blame, so its row gives no position.
TEST(Bytes, ErrorsComeInOrderIntakeNegativeLeadingZeros) {
  expect_expansions(bytes::bytes,
                    {
                        {"-1", error("negative values unsupported"), "-@0"},
                        {"-0", error("negative values unsupported"), "-@0"},
                        {"-00", error("negative values unsupported"), "-@0"},
                        {"-0x00", error("negative values unsupported"), "-@0"},
                        {"-0o01", error("negative values unsupported"), "-@0"},
                        {"`-010`", error("negative values unsupported"), "`-010`@0"},
                        {"00 1", error("unexpected token"), "1@3"},
                        {"- 00 x", error("unexpected token"), "x@5"},
                        {"", error("unexpected end of input, expected integer literal")},
                        {"(0x01)", error("expected integer literal"), "(@0"},
                    });
}

TEST(Bytes, LongHexKeepsEveryDigitsWidth) {
  const std::string hex_digits = "123456789abcdef0fedcba9876543210123456789abcdef0fedcba9876543210";
  // 64 hex digits, two to a byte, give 32 bytes.
  const auto full = expanded_bytes(bytes::bytes, "0x" + hex_digits);
  ASSERT_EQ(full.size(), 32u);
  EXPECT_EQ(full[0], 0x12);
  // Replacing the first eight digits with zeros keeps the count at 64, so the length stays 32.
  // Four zero bytes come first, and then 0x9a, the ninth and tenth digits.
  const auto zeros_first = expanded_bytes(bytes::bytes, "0x00000000" + hex_digits.substr(8));
  ASSERT_EQ(zeros_first.size(), 32u);
  // The extra parentheses keep the preprocessor from splitting the argument at the commas inside
  // the braces.
  EXPECT_EQ((std::vector<std::uint8_t>(zeros_first.begin(), zeros_first.begin() + 5)),
            (std::vector<std::uint8_t>{0, 0, 0, 0, 0x9a}));

  // 99 zeros and a 1 are 100 digits, so 50 bytes with just the last one set.
  const auto one = expanded_bytes(bytes::bytes, "0x" + std::string(99, '0') + "1");
  EXPECT_EQ(one, [] {
    std::vector<std::uint8_t> v(50, 0);
    v.back() = 1;
    return v;
  }());
  EXPECT_EQ(expanded_bytes(bytes::bytes, "0x" + std::string(100, 'f')),
            std::vector<std::uint8_t>(50, 0xff));

  const auto ten_pow_99 = expanded_bytes(bytes::bytes, "1" + std::string(99, '0'));
  // With no leading zeros in a decimal literal, both expanders must agree.
  EXPECT_EQ(ten_pow_99, expanded_bytes(bytesmin::bytesmin, "1" + std::string(99, '0')));
  // Ten to the 99th takes 329 bits, which is 41 full bytes and one bit more.
  EXPECT_EQ(ten_pow_99.size(), 42u);
}

}  // namespace
}  // namespace morvane

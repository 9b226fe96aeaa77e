#include "intake/scan_int_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "big_unsigned/big_unsigned.h"
#include "src/literal_value.h"
#include "support/decimal.h"

namespace morvane {
namespace {

struct ScanCase {
  const char* text;
  std::optional<std::string> digits;  // nothing: not an integer literal
  const char* suffix = "";
};

const ScanCase kAccepted[] = {
    {"5", "5"},
    {"0", "0"},
    {"007", "7"},
    {"1_000", "1000"},
    {"0x_00FF_u16", "255", "u16"},
    {"0x__7___f_", "127"},
    {"0b1010", "10"},
    {"0o777", "511"},
    {"5u8", "5", "u8"},
    {"5i128", "5", "i128"},
    {"5usize", "5", "usize"},
    {"5whatever", "5", "whatever"},  // any identifier: the type names are not compared
    {"0X1F", "0", "X1F"},            // only lowercase prefixes count
    {"0B1", "0", "B1"},
    {"0_x1", "0", "x1"},
    {"0_o7", "0", "o7"},
    {"0E", "0", "E"},
    {"1e", "1", "e"},  // no exponent digit: the 'e' starts a suffix
    {"1e_", "1", "e_"},
    {"1ex", "1", "ex"},
    {"1E_u8", "1", "E_u8"},
    {"0o0A", "0", "A"},  // letters end octal and binary digits
    {"0b1f", "1", "f"},
    {"0b1e3", "1", "e3"},  // exponents exist only in decimal
    {"0xE", "14"},
    {"0x1e3", "483"},
    {"0e1\u05c5", "0", "e1\u05c5"},  // the exponent's rest is no identifier
    {"1\u00e9", "1", "\u00e9"},
    {"1z\u200cb\u200d", "1", "z\u200cb\u200d"},  // joiners continue an identifier
    {"1\U00010D50", "1", "\U00010D50"},          // a letter of Unicode 16.0
    {"-5", "-5"},
    {"-0", "-0"},
    {"-0x00", "-0"},
    {"18446744073709551616", "18446744073709551616"},
    {"0xffffffffffffffffffffffffffffffff", "340282366920938463463374607431768211455"},
};

const char* const kRejected[] = {
    "",          "-",       "--5",         "x5",      "_5",    "u8",    "0x",    "0x_",
    "0b",        "0o_u8",   "0xg",         "0b2",     "0b12",  "0o8",   "0o19",  "1.0",
    "1.",        "1.0e3",   "1e3",         "1E3",     "1e_3",  "1e3u8", "1e+3",  "1e-3",
    "1e+",       "1e_-",    "5-",          "5 u8",    "5u8.0", "5\xff", "5\xc3", "5\xed\xa0\x80",
    "5\xc0\xaf", "5\u00b7", "5\U0001F600", "5\u200c", "0x1.0", "0b1.0", "0o7.0",
};

TEST(ScanIntText, AcceptsIntegerLiterals) {
  for (const ScanCase& c : kAccepted) {
    const auto scanned = scan_int_text(c.text);
    ASSERT_TRUE(scanned.has_value()) << c.text;
    EXPECT_EQ(testing::decimal_digits(*scanned), *c.digits) << c.text;
    EXPECT_EQ(scanned->suffix, c.suffix) << c.text;
    // The value read in its own radix is the one its decimal text gives.
    EXPECT_EQ(unsigned_value(*scanned),
              BigUnsigned::parse_decimal(testing::decimal_digits(*scanned)))
        << c.text;
  }
}

TEST(ScanIntText, RejectsEverythingElse) {
  for (const char* text : kRejected) {
    EXPECT_FALSE(scan_int_text(text).has_value()) << '"' << text << '"';
  }
}

// As rustc 1.95 takes them as expressions: these it refuses with "invalid base prefix for
// number literal", the others below with an invalid suffix or not at all.
const char* const kUppercaseRadixPrefixes[] = {
    "0X1F",   "0XFF_FF", "0O17", "0B101", "0X1Fu8", "0XFFusize",
    "0B1_u8", "-0X1F",   "0X",   "0X_",   "0Bu8",   "0Xfi",
    "0Xfu8x",  // rustc looks no further than the first 'i' or 'u'
};
const char* const kNoUppercaseRadixPrefix[] = {
    "0X1F\u00e9", "0Xz", "0B102", "0O8",  "0O17e", "0Xg1", "0_X1F", "00X1",
    "1X1F",       "5X",  "12foo", "0x1F", "0",     "0u8",  "0E",    "0b1",
};

TEST(ScanIntText, FindsUppercaseRadixPrefixes) {
  for (const char* text : kUppercaseRadixPrefixes) {
    ASSERT_TRUE(scan_int_text(text).has_value()) << text;
    EXPECT_TRUE(has_uppercase_radix_prefix(text)) << text;
  }
  for (const char* text : kNoUppercaseRadixPrefix) {
    ASSERT_TRUE(scan_int_text(text).has_value()) << text;
    EXPECT_FALSE(has_uppercase_radix_prefix(text)) << text;
  }
}

TEST(ScanIntText, LongLiteralsKeepTheirExactValue) {
  // 100 hex digits f: 16^100 - 1.
  const auto hex = scan_int_text("0x" + std::string(100, 'f'));
  ASSERT_TRUE(hex.has_value());
  EXPECT_EQ(testing::decimal_digits(*hex),
            "258224987808690858965591917200301187432970579282922351283065"
            "9356540647622016841194629645353280137831435903171972747493375");
  const std::string ten_pow_99 = "1" + std::string(99, '0');
  const auto decimal = scan_int_text("000" + ten_pow_99 + "u8");
  ASSERT_TRUE(decimal.has_value());
  EXPECT_EQ(testing::decimal_digits(*decimal), ten_pow_99);
}

}  // namespace
}  // namespace morvane

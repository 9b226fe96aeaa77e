#include "intake/scan_int_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "big_unsigned/big_unsigned.h"
#include "support/decimal.h"

namespace morvane {
namespace {

using base::TextView;

// What follows the digits: the suffix, which the scan only checks.
constexpr TextView suffix_of(TextView text, const ScannedInt& scanned) {
  return TextView(scanned.digits.end(), static_cast<size_t>(text.end() - scanned.digits.end()));
}

// Whether `text` scans as an integer literal of `radix` whose digits, as written, are
// `digits` (`separators` of them underscores), followed by `suffix`.
constexpr bool scans(TextView text, unsigned radix, TextView digits, size_t separators,
                     TextView suffix, bool negative = false) {
  const ScannedInt scanned = scan_int_text(text);
  return scanned.radix == radix && scanned.negative == negative && scanned.digits == digits &&
         scanned.separators == separators && suffix_of(text, scanned) == suffix;
}
constexpr bool refused(TextView text) { return !scan_int_text(text); }

// The scan at compile time, for every row whose suffix is ASCII.
static_assert(scans("5", 10, "5", 0, ""));
static_assert(scans("007", 10, "007", 0, ""));
static_assert(scans("1_000", 10, "1_000", 1, ""));
static_assert(scans("0x_00FF_u16", 16, "_00FF_", 2, "u16"));
static_assert(scans("0x__7___f_", 16, "__7___f_", 6, ""));
static_assert(scans("0b1010", 2, "1010", 0, ""));
static_assert(scans("0o777", 8, "777", 0, ""));
static_assert(scans("5i128", 10, "5", 0, "i128"));
static_assert(scans("5whatever", 10, "5", 0, "whatever"));  // the type names are not compared
static_assert(scans("0X1F", 10, "0", 0, "X1F"));            // only lowercase prefixes count
static_assert(scans("0B1", 10, "0", 0, "B1"));
static_assert(scans("0_x1", 10, "0_", 1, "x1"));
static_assert(scans("0_o7", 10, "0_", 1, "o7"));
static_assert(scans("0E", 10, "0", 0, "E"));
static_assert(scans("1e", 10, "1", 0, "e"));  // no exponent digit: the 'e' starts a suffix
static_assert(scans("1e_", 10, "1", 0, "e_"));
static_assert(scans("1ex", 10, "1", 0, "ex"));
static_assert(scans("1E_u8", 10, "1", 0, "E_u8"));
static_assert(scans("0o0A", 8, "0", 0, "A"));  // letters end octal and binary digits
static_assert(scans("0b1f", 2, "1", 0, "f"));
static_assert(scans("0b1e3", 2, "1", 0, "e3"));  // exponents exist only in decimal
static_assert(scans("0xE", 16, "E", 0, ""));
static_assert(scans("0x1e3", 16, "1e3", 0, ""));
static_assert(scans("-5", 10, "5", 0, "", true));
static_assert(scans("-0x00", 16, "00", 0, "", true));

static_assert(refused(""));
static_assert(refused("-"));
static_assert(refused("--5"));
static_assert(refused("x5"));
static_assert(refused("_5"));
static_assert(refused("u8"));
static_assert(refused("0x"));
static_assert(refused("0x_"));
static_assert(refused("0b"));
static_assert(refused("0o_u8"));
static_assert(refused("0xg"));
static_assert(refused("0b2"));
static_assert(refused("0b12"));
static_assert(refused("0o8"));
static_assert(refused("0o19"));
static_assert(refused("1.0"));
static_assert(refused("1."));
static_assert(refused("1.0e3"));
static_assert(refused("1e3"));
static_assert(refused("1E3"));
static_assert(refused("1e_3"));
static_assert(refused("1e3u8"));
static_assert(refused("1e+3"));
static_assert(refused("1e-3"));
static_assert(refused("1e+"));
static_assert(refused("1e_-"));
static_assert(refused("5-"));
static_assert(refused("5 u8"));
static_assert(refused("5u8.0"));
static_assert(refused("0x1.0"));
static_assert(refused("0b1.0"));
static_assert(refused("0o7.0"));

// Suffixes beyond ASCII, whose tables are read at run time.
TEST(ScanIntText, SuffixesBeyondAscii) {
  EXPECT_TRUE(scans("1\u00e9", 10, "1", 0, "\u00e9"));
  EXPECT_TRUE(scans("0e1\u05c5", 10, "0", 0, "e1\u05c5"));  // the exponent's rest is no identifier
  EXPECT_TRUE(scans("1z\u200cb\u200d", 10, "1", 0, "z\u200cb\u200d"));  // joiners continue one
  EXPECT_TRUE(scans("1\U00010D50", 10, "1", 0, "\U00010D50"));          // a letter of Unicode 16.0
  for (const char* text :
       {"5\xff", "5\xc3", "5\xed\xa0\x80", "5\xc0\xaf", "5\u00b7", "5\U0001F600", "5\u200c"}) {
    EXPECT_TRUE(refused(text)) << '"' << text << '"';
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
    ASSERT_TRUE(scan_int_text(text)) << text;
    EXPECT_TRUE(has_uppercase_radix_prefix(text)) << text;
  }
  for (const char* text : kNoUppercaseRadixPrefix) {
    ASSERT_TRUE(scan_int_text(text)) << text;
    EXPECT_FALSE(has_uppercase_radix_prefix(text)) << text;
  }
}
static_assert(has_uppercase_radix_prefix("-0X1F") && !has_uppercase_radix_prefix("0_X1F"));

// The value read in its own radix is the one its decimal text gives.
TEST(ScanIntText, LongLiteralsKeepTheirExactValue) {
  // 100 hex digits f: 16^100 - 1.
  const std::string hex_text = "0x" + std::string(100, 'f');
  const ScannedInt hex = scan_int_text(hex_text);
  ASSERT_TRUE(hex);
  EXPECT_EQ(testing::decimal_digits(hex),
            "258224987808690858965591917200301187432970579282922351283065"
            "9356540647622016841194629645353280137831435903171972747493375");
  const std::string ten_pow_99 = "1" + std::string(99, '0');
  const std::string decimal_text = "000" + ten_pow_99 + "u8";
  const ScannedInt decimal = scan_int_text(decimal_text);
  ASSERT_TRUE(decimal);
  EXPECT_EQ(testing::decimal_digits(decimal), ten_pow_99);
  const ScannedInt separated = scan_int_text("0x_ff_ff_ffff_ffff_ffff_ffff_u128");
  ASSERT_TRUE(separated);
  EXPECT_EQ(testing::decimal_digits(separated), "1208925819614629174706175");
}

}  // namespace
}  // namespace morvane

#include "big_unsigned/big_unsigned.h"

#include <gmp.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// Lets failures show values as decimal; static rather than unnamed so lookup by argument
// type still finds it.
static void PrintTo(const BigUnsigned& value, std::ostream* os) { *os << value.to_decimal(); }

namespace {

using Bytes = std::vector<std::uint8_t>;

class Mpz {
 public:
  Mpz() { mpz_init(value_); }
  ~Mpz() { mpz_clear(value_); }
  Mpz(const Mpz&) = delete;
  Mpz& operator=(const Mpz&) = delete;
  mpz_ptr get() { return value_; }

 private:
  mpz_t value_;
};

// What GMP makes of text in radix, in the shapes BigUnsigned reports.
struct Reference {
  std::uint64_t bit_length = 0;
  Bytes bytes{0};
  std::string decimal = "0";
};

Reference reference_of(const std::string& text, int radix) {
  Mpz z;
  EXPECT_EQ(mpz_set_str(z.get(), text.c_str(), radix), 0);
  Reference ref;
  // GMP gives zero one bit and no bytes; the defaults already hold our answers for zero.
  if (mpz_sgn(z.get()) == 0) return ref;
  ref.bit_length = mpz_sizeinbase(z.get(), 2);
  ref.bytes.assign((ref.bit_length + 7) / 8, 0);
  std::size_t written = 0;
  mpz_export(ref.bytes.data(), &written, 1, 1, 1, 0, z.get());
  ref.bytes.resize(written);
  ref.decimal.assign(mpz_sizeinbase(z.get(), 10) + 2, '\0');
  mpz_get_str(ref.decimal.data(), 10, z.get());
  ref.decimal.resize(std::strlen(ref.decimal.c_str()));
  return ref;
}

void expect_matches_gmp(const BigUnsigned& value, const std::string& text, int radix) {
  SCOPED_TRACE("radix " + std::to_string(radix) + ", " + std::to_string(text.size()) +
               " digits: " + text.substr(0, 60));
  const Reference ref = reference_of(text, radix);
  EXPECT_EQ(value.bit_length(), ref.bit_length);
  EXPECT_EQ(value.big_endian_bytes(), ref.bytes);
  const std::string decimal = value.to_decimal();
  EXPECT_EQ(decimal, ref.decimal);
  EXPECT_EQ(value.is_zero(), ref.bit_length == 0);
  EXPECT_EQ(BigUnsigned::parse_decimal(decimal), value);
}

std::string random_digits(std::mt19937_64& rng, std::size_t length, std::string_view alphabet) {
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::string text(length, '0');
  for (char& c : text) c = alphabet[pick(rng)];
  return text;
}

// Every third text gets a run of leading zeros.
std::string maybe_zero_pad(std::mt19937_64& rng, std::string text, std::size_t i) {
  if (i % 3 != 0) return text;
  const std::size_t zeros = std::uniform_int_distribution<std::size_t>(1, 40)(rng);
  return std::string(zeros, '0') + text;
}

BigUnsigned decimal(std::string_view text) { return BigUnsigned::parse_decimal(text).value(); }

TEST(BigUnsignedTest, DecimalExactCases) {
  const std::string ten_to_99 = "1" + std::string(99, '0');
  const struct {
    std::string text;
    std::uint64_t bit_length;
    Bytes bytes;
    std::string decimal;
  } cases[] = {
      {"0", 0, {0}, "0"},
      {"000", 0, {0}, "0"},
      {"007", 3, {7}, "7"},
      {"1", 1, {1}, "1"},
      {"255", 8, {255}, "255"},
      {"256", 9, {1, 0}, "256"},
      {"18446744073709551615", 64, Bytes(8, 0xff), "18446744073709551615"},
      {"18446744073709551616", 65, {1, 0, 0, 0, 0, 0, 0, 0, 0}, "18446744073709551616"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const BigUnsigned value = decimal(c.text);
    EXPECT_EQ(value.bit_length(), c.bit_length);
    EXPECT_EQ(value.big_endian_bytes(), c.bytes);
    EXPECT_EQ(value.to_decimal(), c.decimal);
    EXPECT_EQ(value.is_zero(), c.bit_length == 0);
  }

  const BigUnsigned big = decimal(ten_to_99);
  EXPECT_EQ(big.bit_length(), 329u);
  const Bytes bytes = big.big_endian_bytes();
  ASSERT_EQ(bytes.size(), 42u);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), (Bytes{1, 212, 42, 234}));
  EXPECT_EQ(big.to_decimal(), ten_to_99);
  EXPECT_EQ(BigUnsigned(), decimal("0"));
}

TEST(BigUnsignedTest, ParseDecimalRejectsNonDigits) {
  using namespace std::string_view_literals;
  for (const std::string_view text :
       {""sv, "-1"sv, "-0"sv, "1a"sv, "+1"sv, " 1"sv, "1 "sv, "1_000"sv, "0x10"sv, "1:"sv, "/1"sv,
        "1\0"sv, "\xd9\xa1"sv, "12345678901234567890-"sv}) {
    EXPECT_EQ(BigUnsigned::parse_decimal(text), std::nullopt) << text;
  }
}

TEST(BigUnsignedTest, FromRadixDigitsExactCases) {
  const struct {
    std::string digits;
    unsigned radix;
    std::string decimal;
  } cases[] = {
      {"", 16, "0"},
      {"0000", 16, "0"},
      {"0001", 16, "1"},
      {"ff", 16, "255"},
      {"FF", 16, "255"},
      {"fFfFfFfFfFfFfFfF", 16, "18446744073709551615"},
      {"10000000000000000", 16, "18446744073709551616"},
      {"777", 8, "511"},
      // The top digit's three bits straddle the first limb boundary.
      {"1777777777777777777777", 8, "18446744073709551615"},
      {"2000000000000000000000", 8, "18446744073709551616"},
      // 129 bits of ones: straddles at bits 64 and 128.
      {std::string(43, '7'), 8, "680564733841876926926749214863536422911"},
      {"101", 2, "5"},
      {"0" + std::string(64, '1'), 2, "18446744073709551615"},
      {"1" + std::string(64, '0'), 2, "18446744073709551616"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.digits + " in radix " + std::to_string(c.radix));
    EXPECT_EQ(BigUnsigned::from_radix_digits(c.digits, c.radix), decimal(c.decimal));
  }
}

TEST(BigUnsignedTest, FromRadixDigitsOutsideItsContract) {
  for (const unsigned radix : {0u, 1u, 3u, 10u, 32u, 36u, 256u}) {
    EXPECT_TRUE(BigUnsigned::from_radix_digits("123", radix).is_zero()) << radix;
  }
  // Characters that are not digits of the radix read as 0, in place.
  const struct {
    std::string digits;
    unsigned radix;
    std::string same_as;
  } cases[] = {
      {"1x1", 16, "101"},
      {"1\xff", 16, "10"},
      {std::string("1\0", 2), 16, "10"},
      {"g", 16, "0"},
      {"/:@G`g", 16, "000000"},
      {"19", 8, "10"},
      {"1f7", 8, "107"},
      {"2", 2, "0"},
      {"1a1", 2, "101"},
      {"-1", 2, "01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.same_as + " in radix " + std::to_string(c.radix));
    EXPECT_EQ(BigUnsigned::from_radix_digits(c.digits, c.radix),
              BigUnsigned::from_radix_digits(c.same_as, c.radix));
  }
}

TEST(BigUnsignedTest, ParseDecimalMatchesGmpOnRandomDigits) {
  std::mt19937_64 rng(0x6d6f7276616e6531);
  std::vector<std::size_t> lengths;
  for (std::size_t length = 1; length <= 64; ++length) lengths.push_back(length);
  std::uniform_int_distribution<std::size_t> long_length(65, 10'000);
  for (int i = 0; i < 300; ++i) lengths.push_back(long_length(rng));
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    const std::string text = maybe_zero_pad(rng, random_digits(rng, lengths[i], "0123456789"), i);
    expect_matches_gmp(decimal(text), text, 10);
  }
  for (const std::size_t zeros : {1, 19, 20, 38, 1000}) {
    expect_matches_gmp(decimal(std::string(zeros, '0')), std::string(zeros, '0'), 10);
  }
}

// Values at limb and chunk boundaries, which random digits almost never hit.
TEST(BigUnsignedTest, ParseDecimalMatchesGmpAtBoundaries) {
  Mpz power;
  Mpz value;
  auto check = [&](long delta) {
    if (delta >= 0) {
      mpz_add_ui(value.get(), power.get(), static_cast<unsigned long>(delta));
    } else {
      mpz_sub_ui(value.get(), power.get(), static_cast<unsigned long>(-delta));
    }
    std::string text(mpz_sizeinbase(value.get(), 10) + 2, '\0');
    mpz_get_str(text.data(), 10, value.get());
    text.resize(std::strlen(text.c_str()));
    expect_matches_gmp(decimal(text), text, 10);
  };
  for (unsigned long k = 0; k <= 320; ++k) {
    mpz_ui_pow_ui(power.get(), 2, k);
    for (const long delta : {-1L, 0L, 1L}) check(delta);
  }
  for (unsigned long k = 0; k <= 400; ++k) {
    mpz_ui_pow_ui(power.get(), 10, k);
    for (const long delta : {-1L, 0L}) check(delta);
  }
}

TEST(BigUnsignedTest, FromRadixDigitsMatchesGmpOnRandomDigits) {
  std::mt19937_64 rng(0x6d6f7276616e6532);
  const struct {
    unsigned radix;
    std::string_view alphabet;
    unsigned bits_per_digit;
  } radices[] = {
      {2, "01", 1},
      {8, "01234567", 3},
      {16, "0123456789abcdefABCDEF", 4},
  };
  for (const auto& r : radices) {
    std::vector<std::size_t> lengths;
    // Every length up to four limbs, so each way a digit can meet a limb boundary shows up.
    for (std::size_t length = 1; length <= 256 / r.bits_per_digit; ++length) {
      lengths.push_back(length);
    }
    // About as many bits as 10,000 decimal digits.
    std::uniform_int_distribution<std::size_t> long_length(1, 33'000 / r.bits_per_digit);
    for (int i = 0; i < 100; ++i) lengths.push_back(long_length(rng));
    for (std::size_t i = 0; i < lengths.size(); ++i) {
      const std::string text = maybe_zero_pad(rng, random_digits(rng, lengths[i], r.alphabet), i);
      expect_matches_gmp(BigUnsigned::from_radix_digits(text, r.radix), text,
                         static_cast<int>(r.radix));
    }
  }
}

}  // namespace
}  // namespace morvane

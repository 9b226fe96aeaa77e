#include "big_unsigned/big_unsigned.h"

#include <gmp.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "base/list.h"
#include "base/optional.h"
#include "base/text.h"
#include "big_unsigned/conversions.h"
#include "big_unsigned/multiply.h"
#include "big_unsigned/ntt.h"
#include "support/decimal.h"
#include "support/equal_values.h"
#include "support/gmp_product.h"
#include "support/parse_schoolbook.h"

namespace morvane::big_unsigned {

// Lets failures show values as decimal; static rather than unnamed so lookup by argument
// type still finds it.
static void PrintTo(const BigUnsigned& value, std::ostream* os) {
  const std::string text = testing::to_decimal(value);
  os->write(text.data(), static_cast<std::streamsize>(text.size()));
}

namespace {

using Bytes = std::vector<std::uint8_t>;

// The library's own containers as the standard ones the expectations are written in.
template <class T>
std::vector<T> to_vector(const base::List<T>& list) {
  return std::vector<T>(list.begin(), list.end());
}

// The value of decimal text that must parse.
BigUnsigned decimal(std::string_view text) {
  const base::Optional<BigUnsigned> value = BigUnsigned::parse_decimal(text);
  EXPECT_TRUE(value.has_value()) << text.substr(0, 60);
  return value ? *value : BigUnsigned();
}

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
  EXPECT_EQ(to_vector(value.big_endian_bytes()), ref.bytes);
  const std::string written = testing::to_decimal(value);
  EXPECT_EQ(written, ref.decimal);
  EXPECT_EQ(value == BigUnsigned(), ref.bit_length == 0);
  EXPECT_EQ(decimal(written), value);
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

// first, then count copies of rest. (GCC 12 at -O3 warns falsely on "1" + std::string.)
std::string led_by(char first, std::size_t count, char rest) {
  std::string text(count + 1, rest);
  text[0] = first;
  return text;
}

TEST(BigUnsignedTest, DecimalExactCases) {
  const std::string ten_to_99 = led_by('1', 99, '0');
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
    EXPECT_EQ(to_vector(value.big_endian_bytes()), c.bytes);
    EXPECT_EQ(testing::to_decimal(value), c.decimal);
    EXPECT_EQ(value == BigUnsigned(), c.bit_length == 0);
  }

  const BigUnsigned big = decimal(ten_to_99);
  EXPECT_EQ(big.bit_length(), 329u);
  const Bytes bytes = to_vector(big.big_endian_bytes());
  ASSERT_EQ(bytes.size(), 42u);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), (Bytes{1, 212, 42, 234}));
  EXPECT_EQ(testing::to_decimal(big), ten_to_99);
  EXPECT_EQ(BigUnsigned(), decimal("0"));
}

TEST(BigUnsignedTest, ParseDecimalRejectsNonDigits) {
  using namespace std::string_view_literals;
  for (const std::string_view text :
       {""sv, "-1"sv, "-0"sv, "1a"sv, "+1"sv, " 1"sv, "1 "sv, "1_000"sv, "0x10"sv, "1:"sv, "/1"sv,
        "1\0"sv, "\xd9\xa1"sv, "12345678901234567890-"sv}) {
    EXPECT_FALSE(BigUnsigned::parse_decimal(text).has_value()) << text;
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
      {led_by('0', 64, '1'), 2, "18446744073709551615"},
      {led_by('1', 64, '0'), 2, "18446744073709551616"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.digits + " in radix " + std::to_string(c.radix));
    EXPECT_EQ(BigUnsigned::from_radix_digits(c.digits, c.radix), decimal(c.decimal));
  }
}

TEST(BigUnsignedTest, FromRadixDigitsOutsideItsContract) {
  for (const unsigned radix : {0u, 1u, 3u, 10u, 32u, 36u, 256u}) {
    EXPECT_EQ(BigUnsigned::from_radix_digits("123", radix), BigUnsigned()) << radix;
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

using detail::Limb;
using Limbs = std::vector<Limb>;
using testing::gmp_product;

// Random limbs, all ones (every carry taken), or random under zero high limbs (mul takes
// unnormalised factors too).
enum class Fill { kRandom, kOnes, kZeroTop };

Limbs make_limbs(std::mt19937_64& rng, std::size_t n, Fill fill) {
  Limbs x(n);
  for (Limb& l : x) l = fill == Fill::kOnes ? ~Limb{0} : rng();
  if (fill == Fill::kZeroTop)
    std::fill(x.begin() + static_cast<std::ptrdiff_t>(n - n / 3), x.end(), 0);
  return x;
}

using detail::NttBackend;

// Each backend of the transforms, named to the facade: the 62-bit one everywhere, the AVX2
// one where the processor runs it. Every one is the only one somewhere.
template <class Body>
void on_every_backend(Body body) {
  const struct {
    NttBackend backend;
    const char* name;
  } backends[] = {{NttBackend::k62Bit, "the 62-bit transforms"},
                  {NttBackend::kAvx2, "the AVX2 transforms"}};
  for (const auto& b : backends) {
    if (!detail::ntt_runs(b.backend)) continue;
    SCOPED_TRACE(b.name);
    body(b.backend);
  }
}

void each_algorithm_matches_the_schoolbook_and_gmp(NttBackend backend) {
  constexpr std::size_t k = detail::kKaratsubaThreshold;
  constexpr std::size_t t = detail::kNttThreshold;
  constexpr std::size_t v = detail::kAvx2NttThreshold;
  constexpr std::size_t q = detail::kToom32Threshold;
  constexpr std::size_t t3 = detail::kToom33Threshold;
  // The nearest shape that Toom-3,2 takes, r : r * kToom32MaxRatio / kToom32MaxRatioScale.
  constexpr std::size_t r = (q / detail::kToom32MaxRatio + 1) * detail::kToom32MaxRatioScale;
  constexpr std::size_t r_nb = r / detail::kToom32MaxRatioScale * detail::kToom32MaxRatio;
  const struct {
    std::size_t na, nb;
  } shapes[] = {{1, 1},
                {2, 1},
                {1, 2},
                {3, 3},
                {7, 5},
                // Karatsuba's crossover, and where it hands unbalanced factors to slices.
                {k - 1, k - 1},
                {k, k},
                {k + 1, k},
                {k, k + 1},
                {2 * k - 1, k},
                {2 * k, k},
                {2 * k + 1, k},
                {5 * k + 3, k},
                {k, 1},
                // Toom-3,2's crossover, and the ends of its shapes: just over half, and the
                // nearest it takes beside the next nearer, which goes to Karatsuba.
                {3 * q / 2, q - 1},
                {3 * q / 2, q},
                {3 * q / 2 + 1, q + 1},
                {2 * q + 1, q + 2},
                {r, r_nb},
                {r, r_nb + 1},
                // Toom-3's crossover, odd sizes, and the shortest b it takes.
                {t3 - 1, t3 - 1},
                {t3, t3},
                {t3 + 2, t3 + 1},
                {3 * t3 + 2, 3 * t3 - 1},
                {3 * t3, 5 * t3 / 2 + 1},
                {100, 67},
                {250, 175},
                {101, 51},
                {100, 50},
                {99, 50},
                {300, 299},
                {257, 129},
                // The AVX2 transform's crossover, and its shortest transform of 16 points.
                {v - 1, v - 1},
                {v, v},
                {2 * v + 3, v},
                {9, 7},
                // The transform's crossover, sizes that fill its length exactly or just spill over,
                // and very unequal factors.
                {t - 1, t - 1},
                {t, t},
                {t + 1, t},
                {3 * t, t},
                {1024, 1024},
                {1025, 1023},
                {2048, 1},
                {4000, 3}};
  std::mt19937_64 rng(0x6d756c74);
  for (const auto& shape : shapes) {
    for (const Fill fill : {Fill::kRandom, Fill::kOnes, Fill::kZeroTop}) {
      SCOPED_TRACE(std::to_string(shape.na) + " x " + std::to_string(shape.nb) + " limbs, fill " +
                   std::to_string(static_cast<int>(fill)));
      const Limbs a = make_limbs(rng, shape.na, fill);
      const Limbs b = make_limbs(rng, shape.nb, fill == Fill::kZeroTop ? Fill::kRandom : fill);
      const Limbs expected = gmp_product(a, b);
      const std::size_t n = a.size() + b.size();
      Limbs scratch(
          detail::mul_scratch_size(std::max(a.size(), b.size()), std::min(a.size(), b.size())));
      Limbs out(n);
      // The schoolbook takes the longer factor first.
      const Limbs& longer = a.size() >= b.size() ? a : b;
      const Limbs& shorter = a.size() >= b.size() ? b : a;
      detail::mul_schoolbook(out.data(), longer.data(), longer.size(), shorter.data(),
                             shorter.size());
      EXPECT_EQ(out, expected) << "schoolbook";
      detail::mul_without_transforms(out.data(), a.data(), a.size(), b.data(), b.size(),
                                     scratch.data());
      EXPECT_EQ(out, expected) << "karatsuba";
      detail::mul_ntt(out.data(), a.data(), a.size(), b.data(), b.size(), backend);
      EXPECT_EQ(out, expected) << "ntt";
      detail::mul_ntt(out.data(), a.data(), a.size(), b.data(), b.size());
      EXPECT_EQ(out, expected) << "mul_ntt";
      detail::mul(out.data(), a.data(), a.size(), b.data(), b.size(), scratch.data());
      EXPECT_EQ(out, expected) << "mul";
      // The plan twice the size, as a conversion shares it between levels.
      const detail::NttPlan plan(2 * n, backend);
      detail::NttFactor factor(plan, b.data(), b.size(), a.size());
      factor.mul(out.data(), a.data(), a.size());
      EXPECT_EQ(out, expected) << "ntt factor";
      // A shorter factor than the transform was sized for.
      const Limbs half(a.begin(), a.begin() + static_cast<std::ptrdiff_t>((a.size() + 1) / 2));
      Limbs short_out(half.size() + b.size());
      factor.mul(short_out.data(), half.data(), half.size());
      EXPECT_EQ(short_out, gmp_product(half, b)) << "ntt factor, shorter";
    }
  }
}

// Squares take their own schoolbook, Karatsuba and Toom-3 steps of squares, below and
// above each crossover, odd and even.
void squares_match_gmp(NttBackend backend) {
  constexpr std::size_t k = detail::kKaratsubaSquareThreshold;
  constexpr std::size_t t3 = detail::kToom3SquareThreshold;
  std::mt19937_64 rng(0x73717561);
  for (const std::size_t n :
       {std::size_t{1}, std::size_t{2}, std::size_t{3}, k - 1, k, k + 1, 2 * k + 1, t3 - 1, t3,
        t3 + 1, t3 + 2, 3 * t3 + 1, std::size_t{700}, detail::kNttThreshold,
        detail::kNttThreshold + 1, detail::kAvx2NttThreshold, detail::kAvx2NttThreshold + 1}) {
    for (const Fill fill : {Fill::kRandom, Fill::kOnes, Fill::kZeroTop}) {
      SCOPED_TRACE(std::to_string(n) + " limbs, fill " + std::to_string(static_cast<int>(fill)));
      const Limbs a = make_limbs(rng, n, fill);
      const Limbs expected = gmp_product(a, a);
      Limbs out(2 * n);
      detail::mul_ntt(out.data(), a.data(), n, a.data(), n, backend);
      EXPECT_EQ(out, expected) << "ntt";
      detail::mul_ntt(out.data(), a.data(), n, a.data(), n);
      EXPECT_EQ(out, expected) << "mul_ntt";
      Limbs scratch(detail::mul_scratch_size(n, n));
      detail::mul(out.data(), a.data(), n, a.data(), n, scratch.data());
      EXPECT_EQ(out, expected) << "mul";
      detail::mul_without_transforms(out.data(), a.data(), n, a.data(), n, scratch.data());
      EXPECT_EQ(out, expected) << "karatsuba";
    }
  }
}

// Karatsuba's differences and Toom-3,2's values at 1 and -1 take either sign, or none, and
// carry into one more limb or not, by what their pieces hold: factors made of pieces that
// are zero, all ones or one of two random values, in every combination, at each step's
// smallest size.
TEST(LimbsMulTest, EverySignAndCarryOfTheSteps) {
  const struct {
    const char* step;
    std::size_t m, a_pieces, b_pieces;
  } steps[] = {{"karatsuba", detail::kKaratsubaThreshold, 2, 2},
               {"toom32", detail::kToom32Threshold, 3, 2},
               {"toom33", detail::kToom33Threshold, 3, 3}};
  std::mt19937_64 rng(0x7369676e);
  for (const auto& step : steps) {
    SCOPED_TRACE(step.step);
    const Limbs palette[] = {Limbs(step.m, 0), Limbs(step.m, ~Limb{0}),
                             make_limbs(rng, step.m, Fill::kRandom),
                             make_limbs(rng, step.m, Fill::kRandom)};
    constexpr std::size_t kinds = sizeof(palette) / sizeof(palette[0]);
    const std::size_t pieces = step.a_pieces + step.b_pieces;
    std::size_t combinations = 1;
    for (std::size_t i = 0; i < pieces; ++i) combinations *= kinds;
    Limbs scratch(detail::mul_scratch_size(step.a_pieces * step.m, step.b_pieces * step.m));
    for (std::size_t c = 0; c < combinations; ++c) {
      Limbs a;
      Limbs b;
      std::size_t digits = c;
      for (std::size_t i = 0; i < pieces; ++i, digits /= kinds) {
        const Limbs& piece = palette[digits % kinds];
        Limbs& factor = i < step.a_pieces ? a : b;
        factor.insert(factor.end(), piece.begin(), piece.end());
      }
      SCOPED_TRACE("pieces " + std::to_string(c));
      const Limbs expected = gmp_product(a, b);
      Limbs out(a.size() + b.size());
      detail::mul_without_transforms(out.data(), a.data(), a.size(), b.data(), b.size(),
                                     scratch.data());
      ASSERT_EQ(out, expected);
      detail::mul(out.data(), a.data(), a.size(), b.data(), b.size(), scratch.data());
      ASSERT_EQ(out, expected);
    }
  }
}

TEST(LimbsMulTest, EveryAlgorithmMatchesTheSchoolbookAndGmp) {
  on_every_backend(each_algorithm_matches_the_schoolbook_and_gmp);
}

TEST(LimbsMulTest, SquaresMatchGmp) { on_every_backend(squares_match_gmp); }

// (B^n - 1)^2 = B^2n - 2 B^n + 1 for B = 2^64: with every limb all ones, every coefficient
// of the convolution is as large as n limbs make it, at the AVX2 transforms' longest. (The
// portable transforms' primes leave 2^36 times more room.)
TEST(LimbsMulTest, LargestCoefficientsAtTheLongestAvx2Transform) {
  if (!detail::ntt_runs(NttBackend::kAvx2)) GTEST_SKIP() << "no AVX2 transforms here";
  constexpr std::size_t n = std::size_t{1} << 20;
  ASSERT_TRUE(detail::ntt_avx2::fits(2 * n));
  const Limbs a(n, ~Limb{0});
  const Limbs b = a;  // not a square, which takes one transform less
  Limbs expected(2 * n, 0);
  expected[0] = 1;
  expected[n] = ~Limb{1};
  std::fill(expected.begin() + n + 1, expected.end(), ~Limb{0});
  Limbs out(2 * n);
  detail::mul_ntt(out.data(), a.data(), n, b.data(), n, NttBackend::kAvx2);
  EXPECT_TRUE(out == expected);
}

// What GMP makes of decimal text, as limbs.
Limbs gmp_decimal_limbs(const std::string& text) {
  Mpz z;
  EXPECT_EQ(mpz_set_str(z.get(), text.c_str(), 10), 0);
  Limbs out(mpz_size(z.get()));
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = mpz_getlimbn(z.get(), static_cast<mp_size_t>(i));
  return out;
}

// Texts whose values sit at the edges: every digit 9, every digit 0, a power of ten, a
// power of ten less one, and random digits.
std::vector<std::string> decimal_texts(std::mt19937_64& rng, std::size_t n) {
  return {std::string(n, '9'), std::string(n, '0'), led_by('1', n - 1, '0'),
          led_by('0', n - 1, '9'), random_digits(rng, n, "0123456789")};
}

TEST(DecimalTest, SchoolbookAndSplitMatchGmp) {
  std::mt19937_64 rng(0x73706c74);
  // Reused, as the benchmarks reuse it: each call must replace whatever the last one left.
  base::List<Limb> out;
  for (const std::size_t n :
       {1, 18, 19, 20, 37, 38, 39, 57, 58, 95, 96, 500, 1215, 1216, 1217, 2432, 4001}) {
    for (const std::string& text : decimal_texts(rng, n)) {
      SCOPED_TRACE(std::to_string(n) + " digits: " + text.substr(0, 40));
      const Limbs expected = gmp_decimal_limbs(text);
      ASSERT_TRUE(testing::parse_decimal_schoolbook(text.data(), n, out));
      EXPECT_EQ(to_vector(out), expected) << "schoolbook";
      // Leaves of one chunk up to past the text, so every split depth gets its turn.
      for (const std::size_t leaf : {19, 20, 38, 100, 1216, 5000}) {
        ASSERT_TRUE(detail::parse_decimal_split(text.data(), n, leaf, out));
        EXPECT_EQ(to_vector(out), expected) << "split down to " << leaf;
      }
    }
  }
}

// Sizes on both sides of each point where parse_decimal changes course: the split
// threshold, the first texts of each split level (19 * 2^i + 1 digits), a head of the
// leaves' size and one digit more (after two blocks of 19 * 256), and where a level's power
// of ten starts being transformed once for all its parts.
void parse_decimal_matches_gmp_around_every_crossover() {
  constexpr std::size_t s = detail::kSplitThreshold;
  constexpr std::size_t leaf = detail::kSplitLeafDigits;
  constexpr std::size_t f = 19 * detail::kNttFactorThreshold;
  constexpr std::size_t g = 19 * detail::kAvx2NttFactorThreshold;
  std::mt19937_64 rng(0x63726f73);
  const std::size_t sizes[] = {s - 1,
                               s,
                               s + 1,
                               s + 19,
                               2 * s + 1,
                               19 * 128 + 1,
                               19 * 256,
                               19 * 256 + 1,
                               19 * 512 + 1,
                               2 * 19 * 256 + leaf,
                               2 * 19 * 256 + leaf + 1,
                               f - 1,
                               f,
                               f + 1,
                               2 * f,
                               2 * f + 1,
                               g - 1,
                               g,
                               g + 1,
                               2 * g + 1,
                               4 * g + 1,
                               4 * g + 20};
  for (const std::size_t n : sizes) {
    for (const std::string& text : decimal_texts(rng, n)) {
      SCOPED_TRACE(std::to_string(n) + " digits: " + text.substr(0, 40));
      const Reference ref = reference_of(text, 10);
      const base::Optional<BigUnsigned> value = BigUnsigned::parse_decimal(text);
      ASSERT_TRUE(value.has_value());
      EXPECT_EQ(value->bit_length(), ref.bit_length);
      EXPECT_EQ(to_vector(value->big_endian_bytes()), ref.bytes);
    }
  }
}

// On the transforms the processor takes; big_unsigned_portable_test, whose build has only
// the 62-bit ones, runs the same on those.
TEST(BigUnsignedTest, ParseDecimalMatchesGmpAroundEveryCrossover) {
  parse_decimal_matches_gmp_around_every_crossover();
}

// The top of a split: a head and two or three blocks of 19 * 2^k digits (k = 10 here, a
// level whose power is transformed on both backends), all parsed before they are joined.
// The head is one digit, short of the transform, long, or a whole block; the values are
// texts of decimal_texts, which give zero heads and zero blocks too, and a head followed
// by zeros; leaves of one chunk and of the default size.
TEST(DecimalTest, SplitTopMatchesGmpForEveryShapeOfHead) {
  constexpr std::size_t block = 19 << 10;
  std::mt19937_64 rng(0x746f7073);
  base::List<Limb> out;
  for (const std::size_t n : {2 * block + 1, 2 * block + block / 8, 2 * block + block / 2,
                              3 * block, 3 * block + 1, 3 * block + block / 2, 4 * block}) {
    std::vector<std::string> texts = decimal_texts(rng, n);
    texts.push_back(random_digits(rng, n - 2 * block, "0123456789") + std::string(2 * block, '0'));
    for (const std::string& text : texts) {
      SCOPED_TRACE(std::to_string(n) + " digits: " + text.substr(0, 40));
      const Limbs expected = gmp_decimal_limbs(text);
      for (const std::size_t leaf : {std::size_t{19}, detail::kSplitLeafDigits}) {
        ASSERT_TRUE(detail::parse_decimal_split(text.data(), n, leaf, out));
        EXPECT_EQ(to_vector(out), expected) << "split down to " << leaf;
      }
    }
  }
}

TEST(BigUnsignedTest, ParseDecimalMatchesGmpOnALongText) {
  std::mt19937_64 rng(0x6c6f6e67);
  const std::string text = random_digits(rng, 200'000, "0123456789");
  const Reference ref = reference_of(text, 10);
  const base::Optional<BigUnsigned> value = BigUnsigned::parse_decimal(text);
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(value->bit_length(), ref.bit_length);
  EXPECT_EQ(to_vector(value->big_endian_bytes()), ref.bytes);
}

TEST(BigUnsignedTest, ParseDecimalRejectsANonDigitAnywhere) {
  std::mt19937_64 rng(0x62616421);
  for (const std::size_t n : {std::size_t{40}, detail::kSplitThreshold, std::size_t{30'000}}) {
    const std::string digits = random_digits(rng, n, "0123456789");
    for (const std::size_t pos :
         {std::size_t{0}, std::size_t{1}, std::size_t{8}, n / 2, n - 9, n - 1}) {
      for (const char bad : {'/', ':', 'a', '\0', '-', '\xb9'}) {
        std::string text = digits;
        text[pos] = bad;
        EXPECT_FALSE(BigUnsigned::parse_decimal(text).has_value())
            << n << " digits, " << static_cast<int>(bad) << " at " << pos;
      }
    }
  }
}

}  // namespace
}  // namespace morvane::big_unsigned

// BigUnsigned against GMP on digit texts built to reach the shapes that break carries and
// chunk boundaries: long runs of zeros and of the top digit, and repeated patterns.
//
// The first byte picks the radix (low 2 bits: 10, 16, 2, 8). With bit 2 the rest of the
// input is the text itself, stray characters and all. Otherwise it is ops of one byte
// (low 2 bits the kind, the rest n - 1) and one argument byte `a`:
//   0 n digits, one from each following byte     1 (a + 1) * n * m zeros
//   2 (a + 1) * n * m top digits                 3 the last a % 32 + 1 digits, n more times
// where m is 1, or 8 when bit 6 allows a huge text. Bit 3 writes hex letters in upper case;
// bits 4-5 pick a radix that must give zero.
//
// With bit 7 the rest builds two factors instead, whose products by every algorithm and
// both transforms must match GMP's: ops of one byte (low 2 bits the kind, the rest n - 1)
//   0 n limbs of eight bytes each    1 (a + 1) * n zero limbs
//   2 (a + 1) * n limbs of all ones  3 ends the first factor
// so that the transforms meet their largest coefficients and their carries.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/list.h"
#include "base/text.h"
#include "big_unsigned/big_unsigned.h"
#include "big_unsigned/multiply.h"
#include "big_unsigned/ntt.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/gmp_reference.h"
#include "tests/cpp/support/decimal.h"
#include "tests/cpp/support/equal_values.h"
#include "tests/cpp/support/gmp_product.h"

namespace {

using morvane::fuzz::is_ascii_digit;
using morvane::fuzz::is_digit_in;

using morvane::big_unsigned::BigUnsigned;
namespace detail = morvane::big_unsigned::detail;

// Up to this many digits everything is checked, the quadratic to_decimal included.
constexpr std::size_t kMaxDigits = 10000;
// Past every crossover of the subquadratic decimal parsing: splitting from 3,000 digits,
// Karatsuba, the number-theoretic transforms from about 5,000 (AVX2) or 40,000 (portable).
// Texts this long skip the quadratic to_decimal to stay fast.
constexpr std::size_t kMaxHugeDigits = std::size_t{1} << 16;

constexpr std::array<unsigned, 4> kRadices = {10, 16, 2, 8};
constexpr std::array<unsigned, 4> kUnsupportedRadices = {0, 3, 10, 64};

std::string generate(morvane::fuzz::ByteReader& in, unsigned radix, bool upper, bool huge) {
  const std::string_view alphabet = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  const char top = alphabet[radix - 1];
  const std::size_t limit = huge ? kMaxHugeDigits : kMaxDigits;
  const std::size_t scale = huge ? 8 : 1;
  std::string digits;
  while (!in.empty() && digits.size() < limit) {
    const std::uint8_t op = in.byte();
    const std::size_t n = (op >> 2) + 1u;
    switch (op & 3) {
      case 0:
        for (std::size_t i = 0; i < n && !in.empty(); ++i) digits += alphabet[in.byte() % radix];
        break;
      case 1:
        digits.append((in.byte() + 1u) * n * scale, '0');
        break;
      case 2:
        digits.append((in.byte() + 1u) * n * scale, top);
        break;
      case 3: {
        const std::size_t length = std::min<std::size_t>(in.byte() % 32 + 1u, digits.size());
        const std::string pattern = digits.substr(digits.size() - length);
        for (std::size_t i = 0; i < n && digits.size() < limit; ++i) digits += pattern;
        break;
      }
    }
  }
  if (digits.size() > limit) digits.resize(limit);
  return digits;
}

void expect_equal(const BigUnsigned& value, const morvane::fuzz::Mpz& reference) {
  FUZZ_CHECK((value == BigUnsigned()) == reference.is_zero());
  FUZZ_CHECK(value.bit_length() == reference.bit_length());
  const morvane::base::List<std::uint8_t> bytes = value.big_endian_bytes();
  FUZZ_CHECK(std::vector<std::uint8_t>(bytes.begin(), bytes.end()) == reference.big_endian_bytes());
  // The same value reached another way must be the same object, limb for limb.
  FUZZ_CHECK(BigUnsigned::from_radix_digits(reference.hex(), 16) == value);
  if (value.bit_length() > kMaxDigits * 4) return;
  const std::string decimal = morvane::testing::to_decimal(value);
  FUZZ_CHECK(decimal == reference.decimal());
  const auto reparsed = BigUnsigned::parse_decimal(decimal);
  FUZZ_CHECK(reparsed.has_value() && *reparsed == value);
}

// Past the transforms' crossovers and a few of their lengths.
constexpr std::size_t kMaxFactorLimbs = std::size_t{1} << 13;

using morvane::testing::gmp_product;
using Limbs = std::vector<detail::Limb>;

void append_factor(morvane::fuzz::ByteReader& in, Limbs& a, Limbs& b) {
  Limbs* factor = &a;
  while (!in.empty() && a.size() + b.size() < 2 * kMaxFactorLimbs) {
    const std::uint8_t op = in.byte();
    const std::size_t n = (op >> 2) + 1u;
    switch (op & 3) {
      case 0:
        for (std::size_t i = 0; i < n; ++i) {
          detail::Limb limb = 0;
          for (int k = 0; k < 8; ++k) limb = limb << 8 | in.byte();
          factor->push_back(limb);
        }
        break;
      case 1:
        factor->insert(factor->end(), (in.byte() + 1u) * n, 0);
        break;
      case 2:
        factor->insert(factor->end(), (in.byte() + 1u) * n, ~detail::Limb{0});
        break;
      case 3:
        factor = &b;
        break;
    }
  }
  a.resize(std::min(a.size(), kMaxFactorLimbs));
  b.resize(std::min(b.size(), kMaxFactorLimbs));
}

// The product on one backend, named to the facade, and a factor transformed once on it, as
// decimal parsing uses one, also for an a longer than the transform was sized for where it
// has room.
void check_backend(const Limbs& a, const Limbs& b, const Limbs& expected,
                   detail::NttBackend backend) {
  Limbs out(a.size() + b.size());
  detail::mul_ntt(out.data(), a.data(), a.size(), b.data(), b.size(), backend);
  FUZZ_CHECK(out == expected);
  const detail::NttPlan plan(a.size() + b.size(), backend);
  detail::NttFactor factor(plan, b.data(), b.size(), a.size());
  factor.mul(out.data(), a.data(), a.size());
  FUZZ_CHECK(out == expected);
}

void check_products(const Limbs& a, const Limbs& b) {
  if (a.empty() || b.empty()) return;
  const Limbs expected = gmp_product(a, b);
  Limbs out(a.size() + b.size());
  Limbs scratch(
      detail::mul_scratch_size(std::max(a.size(), b.size()), std::min(a.size(), b.size())));
  detail::mul(out.data(), a.data(), a.size(), b.data(), b.size(), scratch.data());
  FUZZ_CHECK(out == expected);
  // The steps that mul leaves to the transforms above their thresholds, at every size.
  detail::mul_without_transforms(out.data(), a.data(), a.size(), b.data(), b.size(),
                                 scratch.data());
  FUZZ_CHECK(out == expected);
  detail::mul_ntt(out.data(), a.data(), a.size(), b.data(), b.size());
  FUZZ_CHECK(out == expected);
  // Each backend the processor runs, the 62-bit one everywhere; both take every product of
  // factors up to kMaxFactorLimbs.
  for (const detail::NttBackend backend : {detail::NttBackend::k62Bit, detail::NttBackend::kAvx2}) {
    if (detail::ntt_runs(backend)) check_backend(a, b, expected, backend);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  morvane::fuzz::ByteReader in(data, size);
  const std::uint8_t head = in.byte();
  if ((head & 128) != 0) {
    Limbs a;
    Limbs b;
    append_factor(in, a, b);
    check_products(a, b);
    return 0;
  }
  const unsigned radix = kRadices[head & 3];
  const std::string digits =
      (head & 4) ? std::string(in.take(kMaxDigits)) : generate(in, radix, head & 8, head & 64);

  FUZZ_CHECK(BigUnsigned::from_radix_digits(digits, kUnsupportedRadices[(head >> 4) & 3]) ==
             BigUnsigned());

  morvane::fuzz::Mpz reference;
  if (radix == 10) {
    const bool valid = !digits.empty() && std::all_of(digits.begin(), digits.end(),
                                                      [](char c) { return is_digit_in(c, 10); });
    const auto value = BigUnsigned::parse_decimal(digits);
    FUZZ_CHECK(value.has_value() == valid);
    if (!valid) return 0;
    FUZZ_CHECK(reference.set(digits, 10));
    expect_equal(*value, reference);
    return 0;
  }
  // Anything that is not a digit of the radix reads as 0.
  std::string cleaned = digits;
  for (char& c : cleaned) {
    if (!is_digit_in(c, radix)) c = '0';
  }
  if (!cleaned.empty()) FUZZ_CHECK(reference.set(cleaned, static_cast<int>(radix)));
  expect_equal(BigUnsigned::from_radix_digits(digits, radix), reference);
  return 0;
}

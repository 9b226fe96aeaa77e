// scan_int_text on arbitrary bytes: an accepted text must come apart exactly into sign,
// prefix, digits, separators and suffix, and its value must agree with GMP.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "fuzz/gmp_reference.h"
#include "intake/scan_int_text.h"
#include "src/literal_value.h"
#include "tests/cpp/support/decimal.h"

namespace {

using morvane::fuzz::ends_with;
using morvane::fuzz::is_ascii_digit;
using morvane::fuzz::is_digit_in;
using morvane::fuzz::starts_with;

// Scanning is linear, but the value checks are quadratic in the digit count.
constexpr std::size_t kMaxValueText = 4096;

std::string_view prefix_of(unsigned radix) {
  switch (radix) {
    case 2:
      return "0b";
    case 8:
      return "0o";
    case 16:
      return "0x";
  }
  return "";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto scanned = morvane::scan_int_text(text);
  if (!scanned) return 0;

  FUZZ_CHECK(scanned->negative == starts_with(text, '-'));
  const unsigned radix = scanned->radix;
  FUZZ_CHECK(radix == 2 || radix == 8 || radix == 10 || radix == 16);
  const std::string_view rest = text.substr(scanned->negative ? 1 : 0);
  const std::string_view prefix = prefix_of(radix);
  FUZZ_CHECK(starts_with(rest, prefix));
  if (radix == 10) {
    FUZZ_CHECK(!starts_with(rest, "0x") && !starts_with(rest, "0o") && !starts_with(rest, "0b"));
  }

  const std::string_view suffix = scanned->suffix;
  FUZZ_CHECK(suffix.size() <= rest.size() - prefix.size());
  FUZZ_CHECK(ends_with(text, suffix));
  if (!suffix.empty()) {
    // Separators are skipped and a digit never starts a suffix, in any radix.
    FUZZ_CHECK(suffix[0] != '_' && !is_ascii_digit(suffix[0]) && !is_digit_in(suffix[0], radix));
  }

  const std::string& digits = scanned->radix_digits;
  FUZZ_CHECK(!digits.empty());
  for (const char c : digits) FUZZ_CHECK(is_digit_in(c, radix));
  std::string written;
  for (const char c : rest.substr(prefix.size(), rest.size() - prefix.size() - suffix.size())) {
    if (c != '_') written += c;
  }
  FUZZ_CHECK(written == digits);

  if (text.size() > kMaxValueText) return 0;
  const std::string decimal = morvane::testing::decimal_digits(*scanned);
  FUZZ_CHECK(starts_with(decimal, '-') == scanned->negative);
  const std::string_view magnitude = std::string_view(decimal).substr(scanned->negative ? 1 : 0);
  FUZZ_CHECK(!magnitude.empty());
  for (const char c : magnitude) FUZZ_CHECK(is_ascii_digit(c));
  FUZZ_CHECK(magnitude == "0" || magnitude[0] != '0');

  morvane::fuzz::Mpz reference;
  FUZZ_CHECK(reference.set(digits, static_cast<int>(radix)));
  FUZZ_CHECK(magnitude == reference.decimal());

  FUZZ_CHECK(morvane::unsigned_value(*scanned) == morvane::BigUnsigned::parse_decimal(decimal));
  FUZZ_CHECK(morvane::unsigned_value(*scanned).has_value() == !scanned->negative);
  return 0;
}

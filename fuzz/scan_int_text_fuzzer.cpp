// scan_int_text on arbitrary bytes: an accepted text must come apart exactly into sign,
// prefix, digits, separators and suffix, and its value must agree with GMP.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "fuzz/gmp_reference.h"
#include "intake/scan_int_text.h"
#include "tests/cpp/support/decimal.h"

namespace {

using morvane::fuzz::is_ascii_digit;
using morvane::fuzz::is_digit_in;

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
  const morvane::ScannedInt scanned = morvane::scan_int_text(text);
  if (!scanned) return 0;

  FUZZ_CHECK(scanned.negative == (!text.empty() && text[0] == '-'));
  const unsigned radix = scanned.radix;
  FUZZ_CHECK(radix == 2 || radix == 8 || radix == 10 || radix == 16);
  const std::string_view rest = text.substr(scanned.negative ? 1 : 0);
  const std::string_view prefix = prefix_of(radix);
  FUZZ_CHECK(rest.substr(0, prefix.size()) == prefix);
  if (radix == 10) {
    const std::string_view start = rest.substr(0, 2);
    FUZZ_CHECK(start != "0x" && start != "0o" && start != "0b");
  }

  // The digits are a view of the text, right after the prefix; the suffix is what follows.
  const std::string_view digits(scanned.digits.data(), scanned.digits.size());
  FUZZ_CHECK(digits.data() == rest.data() + prefix.size());
  FUZZ_CHECK(digits.size() <= rest.size() - prefix.size());
  const std::string_view suffix = rest.substr(prefix.size() + digits.size());
  if (!suffix.empty()) {
    // Separators are taken with the digits and a digit never starts a suffix, in any radix.
    FUZZ_CHECK(suffix[0] != '_' && !is_ascii_digit(suffix[0]) && !is_digit_in(suffix[0], radix));
  }

  std::string written;
  std::size_t separators = 0;
  for (const char c : digits) {
    if (c == '_') {
      ++separators;
      continue;
    }
    FUZZ_CHECK(is_digit_in(c, radix));
    written += c;
  }
  FUZZ_CHECK(!written.empty() && separators == scanned.separators);

  if (text.size() > kMaxValueText) return 0;
  const std::string decimal = morvane::testing::decimal_digits(scanned);
  FUZZ_CHECK((decimal[0] == '-') == scanned.negative);
  const std::string_view magnitude = std::string_view(decimal).substr(scanned.negative ? 1 : 0);
  FUZZ_CHECK(!magnitude.empty());
  for (const char c : magnitude) FUZZ_CHECK(is_ascii_digit(c));
  FUZZ_CHECK(magnitude == "0" || magnitude[0] != '0');

  morvane::fuzz::Mpz reference;
  FUZZ_CHECK(reference.set(written, static_cast<int>(radix)));
  FUZZ_CHECK(magnitude == reference.decimal());
  return 0;
}

// Decimal text of values, to check the conversions by: long division of the big-endian
// bytes in 32-bit words, quadratic and plain, sharing nothing with the code under test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "big_unsigned/big_unsigned.h"
#include "intake/scan_int_text.h"

namespace morvane::testing {

// Base 10, most significant digit first, no leading zeros; "0" for zero.
inline std::string to_decimal(const big_unsigned::BigUnsigned& value) {
  constexpr std::uint64_t kChunk = 1'000'000'000;
  const auto bytes = value.big_endian_bytes();
  // 32-bit words, most significant first.
  std::vector<std::uint32_t> rest((bytes.size() + 3) / 4);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::size_t from_end = bytes.size() - 1 - i;
    rest[rest.size() - 1 - from_end / 4] |= std::uint32_t{bytes[i]} << (8 * (from_end % 4));
  }
  std::vector<std::uint32_t> chunks;  // base 10^9, least significant first
  while (!rest.empty() && !(rest.size() == 1 && rest[0] == 0)) {
    std::vector<std::uint32_t> quotient;
    std::uint64_t remainder = 0;
    for (const std::uint32_t word : rest) {
      remainder = remainder << 32 | word;
      const auto digit = static_cast<std::uint32_t>(remainder / kChunk);
      remainder %= kChunk;
      if (!quotient.empty() || digit != 0) quotient.push_back(digit);
    }
    chunks.push_back(static_cast<std::uint32_t>(remainder));
    rest = std::move(quotient);
  }
  if (chunks.empty()) return "0";
  std::string text = std::to_string(chunks.back());
  for (std::size_t i = chunks.size() - 1; i-- > 0;) {
    const std::string chunk = std::to_string(chunks[i]);
    text += std::string(9 - chunk.size(), '0') + chunk;
  }
  return text;
}

// The scanned value in decimal, with '-' in front when negative.
inline std::string decimal_digits(const ScannedInt& scanned) {
  std::string digits;
  for (const char c : scanned.digits) {
    if (c != '_') digits += c;
  }
  std::string decimal;
  if (scanned.radix == 10) {
    const std::size_t first = digits.find_first_not_of('0');
    decimal = first == std::string::npos ? "0" : digits.substr(first);
  } else {
    decimal = to_decimal(big_unsigned::BigUnsigned::from_radix_digits(digits, scanned.radix));
  }
  return scanned.negative ? "-" + decimal : decimal;
}

}  // namespace morvane::testing

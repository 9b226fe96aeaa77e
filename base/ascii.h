// ASCII character classes: one definition for the intake and the conversions alike.
#pragma once

#include "base/config.h"

#include <stdint.h>

namespace morvane::base {

constexpr bool is_ascii_digit(char32_t c) noexcept { return c >= '0' && c <= '9'; }

constexpr bool is_ascii_letter(char32_t c) noexcept {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

namespace ascii_detail {

struct HexDigitValues {
  uint8_t of[256];
};

constexpr HexDigitValues hex_digit_values() {
  HexDigitValues values{};
  for (unsigned c = 0; c < 256; ++c) {
    if (is_ascii_digit(c)) {
      values.of[c] = static_cast<uint8_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      values.of[c] = static_cast<uint8_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      values.of[c] = static_cast<uint8_t>(c - 'A' + 10);
    } else {
      values.of[c] = 16;
    }
  }
  return values;
}

inline constexpr HexDigitValues kHexDigitValues = hex_digit_values();

}  // namespace ascii_detail

// 0-15 for '0'-'9', 'a'-'f' and 'A'-'F'; 16 for anything else. Looked up, as the loops
// over a literal's digits read one a character.
constexpr unsigned hex_digit_value(char c) noexcept {
  return ascii_detail::kHexDigitValues.of[static_cast<unsigned char>(c)];
}

}  // namespace morvane::base

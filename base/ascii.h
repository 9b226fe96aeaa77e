// ASCII character classes: one definition for the intake and the conversions alike.
#pragma once

#include "base/config.h"

namespace morvane::base {

constexpr bool is_ascii_digit(char32_t c) noexcept { return c >= '0' && c <= '9'; }

constexpr bool is_ascii_letter(char32_t c) noexcept {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// 0-15 for '0'-'9', 'a'-'f' and 'A'-'F'; 16 for anything else.
constexpr unsigned hex_digit_value(char32_t c) noexcept {
  if (is_ascii_digit(c)) return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  return 16;
}

}  // namespace morvane::base

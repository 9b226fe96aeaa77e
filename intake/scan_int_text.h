// Reading the text of one integer literal token, as Rust lexes it. The scan only looks: what
// it finds are views into the text, so it allocates nothing, and it runs at compile time as
// well (tests/cpp/scan_int_text_test.cpp checks it there).
#pragma once

#include "base/config.h"

#include <stddef.h>
#include <stdint.h>

#include "base/ascii.h"
#include "base/text.h"
#include "intake/xid.h"

namespace morvane {

// The value stays in the radix it was written in: a million hex digits would cost far more
// to turn into decimal text than to read as bits.
struct ScannedInt {
  unsigned radix = 0;     // 2, 8, 10 or 16; 0 when the text is no integer literal
  bool negative = false;  // the text began with '-'
  // The digits as written, without prefix or suffix, with `separators` underscores among
  // them.
  base::TextView digits;
  size_t separators = 0;

  constexpr explicit operator bool() const noexcept { return radix != 0; }
};

namespace scan_detail {

// Decodes the UTF-8 sequence at the front of `text` and drops it; false for malformed,
// overlong or surrogate sequences, which no identifier holds.
constexpr bool pop_code_point(base::TextView& text, char32_t& code_point) {
  const auto lead = static_cast<unsigned char>(text[0]);
  size_t length = 1;
  char32_t smallest = 0;
  if (lead < 0x80) {
    code_point = lead;
  } else if ((lead & 0xe0) == 0xc0) {
    length = 2, code_point = lead & 0x1f, smallest = 0x80;
  } else if ((lead & 0xf0) == 0xe0) {
    length = 3, code_point = lead & 0x0f, smallest = 0x800;
  } else if ((lead & 0xf8) == 0xf0) {
    length = 4, code_point = lead & 0x07, smallest = 0x10000;
  } else {
    return false;
  }
  if (text.size() < length) return false;
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xc0) != 0x80) return false;
    code_point = (code_point << 6) | (next & 0x3f);
  }
  if (code_point < smallest || code_point > 0x10ffff ||
      (code_point >= 0xd800 && code_point <= 0xdfff)) {
    return false;
  }
  text = text.substr(length);
  return true;
}

// ASCII by hand, so that suffixes of ASCII scan at compile time too.
constexpr bool is_identifier_start(char32_t c) {
  if (c < 0x80) return c == U'_' || base::is_ascii_letter(c);
  return is_xid_start(c);
}
constexpr bool is_identifier_continue(char32_t c) {
  if (c < 0x80) return c == U'_' || base::is_ascii_letter(c) || base::is_ascii_digit(c);
  return is_xid_continue(c);
}

// A non-empty identifier: '_' or XID_Start first, XID_Continue after.
constexpr bool is_identifier(base::TextView text) {
  char32_t c = 0;
  if (text.empty() || !pop_code_point(text, c) || !is_identifier_start(c)) return false;
  while (!text.empty()) {
    if (!pop_code_point(text, c) || !is_identifier_continue(c)) return false;
  }
  return true;
}

// At an 'e' or 'E' after decimal digits: whether what follows makes the text a float
// (an exponent with digits, or a signed one) rather than an integer whose suffix begins
// with the 'e'.
constexpr bool exponent_makes_float(base::TextView after_e) {
  bool exponent_digit_seen = false;
  for (size_t i = 0; i < after_e.size(); ++i) {
    const char c = after_e[i];
    if (c == '+' || c == '-') return true;
    if (c == '_') continue;
    if (base::is_ascii_digit(c)) {
      exponent_digit_seen = true;
      continue;
    }
    return exponent_digit_seen && is_identifier(after_e.substr(i));
  }
  return exponent_digit_seen;
}

}  // namespace scan_detail

// No radix when `text` is not an integer literal, optionally preceded by '-': a float such
// as 1.0 or 1e3, a digit outside the radix, no digit at all, or a suffix that is not an
// identifier.
constexpr ScannedInt scan_int_text(base::TextView text) {
  ScannedInt scanned;
  scanned.negative = text.starts_with('-');
  base::TextView rest = scanned.negative ? text.substr(1) : text;

  unsigned radix = 10;
  if (rest.starts_with("0x")) {
    radix = 16;
  } else if (rest.starts_with("0o")) {
    radix = 8;
  } else if (rest.starts_with("0b")) {
    radix = 2;
  } else if (rest.empty() || !base::is_ascii_digit(rest[0])) {
    return ScannedInt();
  }
  if (radix != 10) rest = rest.substr(2);

  size_t end = 0;
  size_t separators = 0;
  // A digit of the radix first: it is almost every character.
  for (; end < rest.size(); ++end) {
    const char c = rest[end];
    if (base::hex_digit_value(c) < radix) continue;
    if (c == '_') {
      ++separators;
      continue;
    }
    if (radix == 10) {
      if (c == '.') return ScannedInt();
      if (c == 'e' || c == 'E') {
        if (scan_detail::exponent_makes_float(rest.substr(end + 1))) return ScannedInt();
        break;
      }
    }
    // A decimal digit beyond the radix is a malformed literal; a letter starts a suffix.
    if (base::is_ascii_digit(c)) return ScannedInt();
    break;
  }
  if (end == separators) return ScannedInt();  // no digit at all

  const base::TextView suffix = rest.substr(end);
  if (!suffix.empty() && !scan_detail::is_identifier(suffix)) return ScannedInt();

  scanned.radix = radix;
  scanned.digits = rest.substr(0, end);
  scanned.separators = separators;
  return scanned;
}

// Whether `text`, optionally preceded by '-', is a lone 0 whose suffix rustc takes for a radix
// prefix written in uppercase: X, O or B, then up to the first 'i' or 'u' nothing but '_' and
// digits of that radix (0X, 0X1F, 0B101, 0XFFu8, also 0Xfu8x). rustc refuses such a literal
// as an expression; read as 0 it would give a wrong value in silence.
constexpr bool has_uppercase_radix_prefix(base::TextView text) {
  if (text.starts_with('-')) text = text.substr(1);
  if (text.size() < 2 || text[0] != '0') return false;
  unsigned radix = 0;
  switch (text[1]) {
    case 'X':
      radix = 16;
      break;
    case 'O':
      radix = 8;
      break;
    case 'B':
      radix = 2;
      break;
    default:
      return false;
  }
  for (const char c : text.substr(2)) {
    if (c == 'i' || c == 'u') break;
    if (c != '_' && base::hex_digit_value(c) >= radix) return false;
  }
  return true;
}

}  // namespace morvane

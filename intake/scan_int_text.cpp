#include "intake/scan_int_text.h"

#include "base/ascii.h"
#include "intake/xid.h"

namespace morvane {
namespace {

using base::is_ascii_digit;
using base::Optional;
using base::Text;
using base::TextView;

// Decodes the UTF-8 sequence at the front of `text` and drops it; nothing for malformed,
// overlong or surrogate sequences, which no identifier holds.
Optional<char32_t> pop_code_point(TextView& text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  size_t length;
  char32_t code_point;
  char32_t smallest;
  if (lead < 0x80) {
    text = text.substr(1);
    return lead;
  } else if ((lead & 0xe0) == 0xc0) {
    length = 2, code_point = lead & 0x1f, smallest = 0x80;
  } else if ((lead & 0xf0) == 0xe0) {
    length = 3, code_point = lead & 0x0f, smallest = 0x800;
  } else if ((lead & 0xf8) == 0xf0) {
    length = 4, code_point = lead & 0x07, smallest = 0x10000;
  } else {
    return {};
  }
  if (text.size() < length) return {};
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xc0) != 0x80) return {};
    code_point = (code_point << 6) | (next & 0x3f);
  }
  if (code_point < smallest || code_point > 0x10ffff ||
      (code_point >= 0xd800 && code_point <= 0xdfff)) {
    return {};
  }
  text = text.substr(length);
  return code_point;
}

// A non-empty identifier: '_' or XID_Start first, XID_Continue after.
bool is_identifier(TextView text) {
  if (text.empty()) return false;
  const auto first = pop_code_point(text);
  if (!first || (*first != U'_' && !is_xid_start(*first))) return false;
  while (!text.empty()) {
    const auto next = pop_code_point(text);
    if (!next || !is_xid_continue(*next)) return false;
  }
  return true;
}

// At an 'e' or 'E' after decimal digits: whether what follows makes the text a float
// (an exponent with digits, or a signed one) rather than an integer whose suffix begins
// with the 'e'.
bool exponent_makes_float(TextView after_e) {
  bool exponent_digit_seen = false;
  for (size_t i = 0; i < after_e.size(); ++i) {
    const char c = after_e[i];
    if (c == '+' || c == '-') return true;
    if (c == '_') continue;
    if (is_ascii_digit(c)) {
      exponent_digit_seen = true;
      continue;
    }
    return exponent_digit_seen && is_identifier(after_e.substr(i));
  }
  return exponent_digit_seen;
}

// The digits of `run` without its `separators` underscores: most literals have none, and
// are copied whole.
Text without_separators(TextView run, size_t separators) {
  if (separators == 0) return Text(run);
  Text digits(run.size() - separators, '\0');
  char* out = digits.mutable_data();
  for (const char c : run) {
    if (c != '_') *out++ = c;
  }
  return digits;
}

}  // namespace

base::Optional<ScannedInt> scan_int_text(base::TextView text) {
  const bool negative = text.starts_with('-');
  TextView rest = negative ? text.substr(1) : text;

  unsigned radix = 10;
  if (rest.starts_with("0x")) {
    radix = 16;
  } else if (rest.starts_with("0o")) {
    radix = 8;
  } else if (rest.starts_with("0b")) {
    radix = 2;
  } else if (rest.empty() || !is_ascii_digit(rest[0])) {
    return {};
  }
  if (radix != 10) rest = rest.substr(2);

  size_t end = 0;
  size_t separators = 0;
  for (; end < rest.size(); ++end) {
    const char c = rest[end];
    if (c == '_') {
      ++separators;
      continue;
    }
    if (radix == 10) {
      if (c == '.') return {};
      if (c == 'e' || c == 'E') {
        if (exponent_makes_float(rest.substr(end + 1))) return {};
        break;
      }
    }
    const unsigned value = base::hex_digit_value(c);
    if (value >= radix) {
      // A decimal digit beyond the radix is a malformed literal; a letter starts a suffix.
      if (is_ascii_digit(c)) return {};
      break;
    }
  }
  if (end == separators) return {};  // no digit at all

  const TextView suffix = rest.substr(end);
  if (!suffix.empty() && !is_identifier(suffix)) return {};

  return ScannedInt{negative, radix, without_separators(rest.substr(0, end), separators),
                    Text(suffix)};
}

bool has_uppercase_radix_prefix(base::TextView text) {
  if (text.starts_with('-')) text = text.substr(1);
  if (text.size() < 2 || text[0] != '0') return false;
  unsigned radix;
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

// Reading the text of one integer literal token, as Rust lexes it.
#pragma once

#include "base/optional.h"
#include "base/text.h"

namespace morvane {

// The value stays in the radix it was written in: a million hex digits would cost far more
// to turn into decimal text than to read as bits.
struct ScannedInt {
  bool negative = false;  // the text began with '-'
  unsigned radix = 10;    // 2, 8, 10 or 16
  // The digits as written, without prefix, separators or suffix.
  base::Text radix_digits;
  // Empty, or the identifier that follows the digits.
  base::Text suffix;
};

// Nothing when `text` is not an integer literal, optionally preceded by '-': a float such
// as 1.0 or 1e3, a digit outside the radix, no digit at all, or a suffix that is not an
// identifier.
base::Optional<ScannedInt> scan_int_text(base::TextView text);

// Whether `text`, optionally preceded by '-', is a lone 0 whose suffix rustc takes for a radix
// prefix written in uppercase: X, O or B, then up to the first 'i' or 'u' nothing but '_' and
// digits of that radix (0X, 0X1F, 0B101, 0XFFu8, also 0Xfu8x). rustc refuses such a literal
// as an expression; read as 0 it would give a wrong value in silence.
bool has_uppercase_radix_prefix(base::TextView text);

}  // namespace morvane

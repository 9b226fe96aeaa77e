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

}  // namespace morvane

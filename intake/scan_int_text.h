// Reading the text of one integer literal token, as Rust lexes it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace morvane {

struct ScannedInt {
  // The value in decimal, most significant digit first, without leading zeros ("0" for
  // zero), with '-' in front for a text that begins with '-'.
  std::string digits;
  // Empty, or the identifier that follows the digits (a view into the scanned text).
  std::string_view suffix;
};

// Nothing when `text` is not an integer literal, optionally preceded by '-': a float such
// as 1.0 or 1e3, a digit outside the radix, no digit at all, or a suffix that is not an
// identifier.
std::optional<ScannedInt> scan_int_text(std::string_view text);

}  // namespace morvane

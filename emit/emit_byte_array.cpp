#include "emit/emit_byte_array.h"

#include <stdint.h>
#include <string.h>

#include "base/checked.h"

namespace morvane {
namespace {

// A byte's decimal digits, left-aligned in three characters, and how many there are.
struct Digits {
  char text[3];
  uint8_t size;
};

struct DigitTable {
  Digits of[256];
};

constexpr DigitTable digit_table() {
  DigitTable table{};
  for (unsigned value = 0; value < 256; ++value) {
    Digits& digits = table.of[value];
    digits.size = value >= 100 ? 3 : value >= 10 ? 2 : 1;
    unsigned rest = value;
    for (unsigned i = digits.size; i-- > 0; rest /= 10) {
      digits.text[i] = static_cast<char>('0' + rest % 10);
    }
  }
  return table;
}

// Looked up rather than divided out: an array of a million bytes is mostly this loop.
constexpr DigitTable kDigits = digit_table();

// The printed form of a u8-suffixed literal: its decimal digits then "u8". All three digit
// places are copied, and the suffix overwrites those past the digits.
char* write_u8_suffixed(uint8_t value, char* out) {
  const Digits& digits = kDigits.of[value];
  memcpy(out, digits.text, 3);
  out += digits.size;
  memcpy(out, "u8", 2);
  return out + 2;
}

}  // namespace

host::Expansion emit_byte_array(base::ByteView bytes, size_t leading_zeros) {
  // Sized first, then written in place.
  // Each byte takes at most "255u8, ", so a count past SIZE_MAX / 7 is past any memory.
  size_t count = 0;
  if (!base::checked_add(leading_zeros, bytes.size(), count) || count > SIZE_MAX / 7) {
    return host::Panic("overflow");
  }
  // The brackets, ", " between elements and "0u8" for each leading zero.
  size_t size = count == 0 ? 2 : 2 * count + 3 * leading_zeros;
  for (const uint8_t byte : bytes) size += kDigits.of[byte].size + 2u;

  base::Text text(size, '\0');
  char* out = text.mutable_data();
  *out++ = '[';
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) {
      memcpy(out, ", ", 2);
      out += 2;
    }
    out = write_u8_suffixed(i < leading_zeros ? 0 : bytes.data()[i - leading_zeros], out);
  }
  *out = ']';
  return host::Output::from_call_site_text(base::move(text));
}

}  // namespace morvane

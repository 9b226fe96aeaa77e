#include "emit/emit_byte_array.h"

#include <stdint.h>

#include "base/checked.h"

namespace morvane {
namespace {

// The printed form of a u8-suffixed literal: its decimal digits then "u8".
size_t u8_suffixed_size(uint8_t value) { return value >= 100 ? 5 : value >= 10 ? 4 : 3; }

char* write_u8_suffixed(uint8_t value, char* out) {
  if (value >= 100) *out++ = static_cast<char>('0' + value / 100);
  if (value >= 10) *out++ = static_cast<char>('0' + value / 10 % 10);
  *out++ = static_cast<char>('0' + value % 10);
  *out++ = 'u';
  *out++ = '8';
  return out;
}

// A separator before every element but the first.
char* write_element(uint8_t value, bool first, char* out) {
  if (!first) {
    *out++ = ',';
    *out++ = ' ';
  }
  return write_u8_suffixed(value, out);
}

}  // namespace

host::Expansion emit_byte_array(base::ByteView bytes, size_t leading_zeros) {
  // Sized first, then written in place: an array of a million bytes is mostly this loop.
  // Each byte takes at most "255u8, ", so a count past SIZE_MAX / 7 is past any memory.
  size_t count = 0;
  if (!base::checked_add(leading_zeros, bytes.size(), count) || count > SIZE_MAX / 7) {
    return host::Panic("overflow");
  }
  // The brackets, and ", " between elements.
  size_t size = count == 0 ? 2 : 2 * count + 3 * leading_zeros;
  for (const uint8_t byte : bytes) size += u8_suffixed_size(byte);

  base::Text text(size, '\0');
  char* out = text.mutable_data();
  *out++ = '[';
  for (size_t i = 0; i < leading_zeros; ++i) out = write_element(0, i == 0, out);
  for (size_t i = 0; i < bytes.size(); ++i) {
    out = write_element(bytes.data()[i], leading_zeros + i == 0, out);
  }
  *out = ']';
  return host::Output::from_call_site_text(base::move(text));
}

}  // namespace morvane

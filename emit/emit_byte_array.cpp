#include "emit/emit_byte_array.h"

#include <stdint.h>
#include <string.h>

#include "base/checked.h"

namespace morvane {
namespace {

// A byte's element followed by its separator, "255u8, " at the longest, left-aligned in
// seven characters, and how many of them there are.
struct Element {
  char text[7];
  uint8_t size;
};

struct ElementTable {
  Element of[256];
};

constexpr ElementTable element_table() {
  ElementTable table{};
  for (unsigned value = 0; value < 256; ++value) {
    Element& element = table.of[value];
    const unsigned digits = value >= 100 ? 3 : value >= 10 ? 2 : 1;
    unsigned rest = value;
    for (unsigned i = digits; i-- > 0; rest /= 10) {
      element.text[i] = static_cast<char>('0' + rest % 10);
    }
    const char suffix[] = "u8, ";
    for (unsigned i = 0; i < 4; ++i) element.text[digits + i] = suffix[i];
    element.size = static_cast<uint8_t>(digits + 4);
  }
  return table;
}

// Looked up rather than divided out: an array of a million bytes is mostly this loop.
constexpr ElementTable kElements = element_table();

// An element before another: all seven places are copied, and what comes next overwrites
// those past the element's own, as at least "0u8]" comes next.
char* write_element(uint8_t value, char* out) {
  const Element& element = kElements.of[value];
  memcpy(out, element.text, 7);
  return out + element.size;
}

// The last element, without its separator: its digits, then "u8" over the places past
// them.
char* write_last_element(uint8_t value, char* out) {
  const Element& element = kElements.of[value];
  memcpy(out, element.text, 3);
  out += element.size - 4;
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
  // Each element with a separator, "0u8, " for each leading zero; the last one's
  // separator is the two brackets' room.
  size_t size = count == 0 ? 2 : 5 * leading_zeros;
  for (const uint8_t byte : bytes) size += kElements.of[byte].size;

  base::Text text(size, '\0');
  char* out = text.mutable_data();
  *out++ = '[';
  if (count != 0) {
    // Every element but the last with its separator, then the last alone.
    const bool last_is_zero = bytes.empty();
    const size_t zeros_before_last = last_is_zero ? leading_zeros - 1 : leading_zeros;
    const size_t bytes_before_last = last_is_zero ? 0 : bytes.size() - 1;
    for (size_t i = 0; i < zeros_before_last; ++i) {
      memcpy(out, "0u8, ", 5);
      out += 5;
    }
    for (size_t i = 0; i < bytes_before_last; ++i) out = write_element(bytes.data()[i], out);
    out = write_last_element(last_is_zero ? 0 : bytes.data()[bytes_before_last], out);
  }
  *out = ']';
  return host::Output::from_call_site_text(base::move(text));
}

}  // namespace morvane

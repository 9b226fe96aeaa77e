#include "emit/emit_byte_array.h"

#include <stdint.h>

#include "base/allocate.h"

namespace morvane {

host::Output emit_byte_array(base::ByteView bytes) {
  // Sized first, then written in place: an array of a million bytes is mostly this loop.
  // Each byte takes at most "255u8, ", so a size that could wrap is past any memory.
  if (bytes.size() > SIZE_MAX / 7) base::out_of_memory();
  // The brackets, and ", " between bytes.
  size_t size = bytes.empty() ? 2 : 2 * bytes.size();
  for (const uint8_t byte : bytes) size += host::u8_suffixed_size(byte);

  base::Text text(size, '\0');
  char* out = text.mutable_data();
  *out++ = '[';
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) {
      *out++ = ',';
      *out++ = ' ';
    }
    out = host::write_u8_suffixed(bytes.data()[i], out);
  }
  *out = ']';
  return host::Output::from_call_site_text(base::move(text));
}

}  // namespace morvane

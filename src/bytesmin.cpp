/*
 * Turns one literal into its value's bytes without padding, so 0x00ff gives the single byte 255.
 */
#include "src/bytesmin.h"

#include "emit/emit_byte_array.h"
#include "src/literal_value.h"

namespace morvane::bytesmin {

host::Expansion bytesmin(host::TokenStream input) {
  auto read = read_literal_value(input);
  if (const NoLiteral* none = read.error()) return none->output();
  // Zero still gives one byte, 0.
  return emit_byte_array(read.value()->value.big_endian_bytes());
}

}  // namespace morvane::bytesmin

/*
 * Reads one literal, then emits its value's bytes or the reader's error.
 */
#include "src/bytesmin.h"

#include "emit/emit_byte_array.h"
#include "src/literal_value.h"

namespace morvane::bytesmin {

host::Expansion bytesmin(host::TokenStream input) {
  const auto read = read_literal_value(input);
  if (const MacroError* error = read.error()) return compile_error_output(*error);
  const LiteralValue& literal = *read.value();
  // Written width is lost: 0x0001 gives one byte, 1, and zero still gives one byte, 0.
  return emit_byte_array(literal.value.big_endian_bytes());
}

}  // namespace morvane::bytesmin

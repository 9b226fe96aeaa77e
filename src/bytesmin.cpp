#include "src/bytesmin.h"

#include "emit/emit_byte_array.h"
#include "src/literal_value.h"

namespace morvane::bytesmin {

host::TokenStream bytesmin(host::TokenStream input) {
  auto read = read_literal_value(input);
  if (const auto* error = std::get_if<MacroError>(&read)) return compile_error_tokens(*error);
  return emit_byte_array(std::get<LiteralValue>(read).value.big_endian_bytes());
}

}  // namespace morvane::bytesmin

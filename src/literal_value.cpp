#include "src/literal_value.h"

namespace morvane {

base::Result<LiteralValue, MacroError> read_literal_value(const host::TokenStream& input) {
  auto read = read_int_literal(input);
  if (MacroError* error = read.error()) return base::move(*error);
  IntLiteral& literal = *read.value();
  auto value = literal.value.unsigned_value();
  if (!value) return MacroError::at(literal.span, "negative values unsupported");
  return LiteralValue{base::move(literal), base::move(*value)};
}

}  // namespace morvane

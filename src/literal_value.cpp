#include "src/literal_value.h"

namespace morvane {

std::variant<LiteralValue, MacroError> read_literal_value(const host::TokenStream& input) {
  auto read = read_int_literal(input);
  if (auto* error = std::get_if<MacroError>(&read)) return std::move(*error);
  IntLiteral& literal = std::get<IntLiteral>(read);
  auto value = literal.value.unsigned_value();
  if (!value) return MacroError::at(literal.span, "negative values unsupported");
  return LiteralValue{std::move(literal), std::move(*value)};
}

}  // namespace morvane

#include "src/literal_value.h"

namespace morvane {

base::Optional<BigUnsigned> unsigned_value(const ScannedInt& scanned) {
  if (scanned.negative) return {};
  if (scanned.radix == 10) return BigUnsigned::parse_decimal(scanned.radix_digits);
  return BigUnsigned::from_radix_digits(scanned.radix_digits, scanned.radix);
}

base::Result<LiteralValue, MacroError> read_literal_value(const host::TokenStream& input) {
  auto read = read_int_literal(input);
  if (MacroError* error = read.error()) return base::move(*error);
  IntLiteral& literal = *read.value();
  auto value = unsigned_value(literal.value);
  if (!value) return MacroError::at(literal.span, "negative values unsupported");
  return LiteralValue{base::move(literal), base::move(*value)};
}

}  // namespace morvane

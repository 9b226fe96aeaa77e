#include "src/literal_value.h"

namespace morvane {
namespace {

using big_unsigned::BigUnsigned;

// The digits without their separators: most literals have none, and are read where they
// stand.
BigUnsigned value_of(const ScannedInt& scan, base::TextView digits) {
  if (scan.radix != 10) return BigUnsigned::from_radix_digits(digits, scan.radix);
  // Digits only, so this always has a value.
  return *BigUnsigned::parse_decimal(digits);
}

BigUnsigned unsigned_value(const ScannedInt& scan) {
  if (scan.separators == 0) return value_of(scan, scan.digits);
  base::Text digits(scan.digits.size() - scan.separators, '\0');
  char* out = digits.mutable_data();
  for (const char c : scan.digits) {
    if (c != '_') *out++ = c;
  }
  return value_of(scan, digits);
}

}  // namespace

base::Result<LiteralValue, MacroError> read_literal_value(host::TokenStream input) {
  auto read = read_int_literal(input);
  if (MacroError* error = read.error()) return base::move(*error);
  const IntLiteral& literal = *read.value();
  if (literal.scan.negative) return MacroError::at(literal.span, "negative values unsupported");
  return LiteralValue{literal, unsigned_value(literal.scan)};
}

}  // namespace morvane

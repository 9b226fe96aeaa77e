// The first steps both expanders share: one integer literal from the input, and its value,
// which must not be negative.
#pragma once

#include "base/result.h"
#include "big_unsigned/big_unsigned.h"
#include "host/token_stream.h"
#include "intake/macro_error.h"
#include "intake/read_int_literal.h"

namespace morvane {

struct LiteralValue {
  IntLiteral literal;
  BigUnsigned value;
};

// What BigUnsigned::parse_decimal makes of the literal's decimal digits: nothing when it is
// negative, else the value. Other radices are read as bits, never through decimal text.
base::Optional<BigUnsigned> unsigned_value(const ScannedInt& scanned);

// The intake's error, or "negative values unsupported" at the literal's span.
base::Result<LiteralValue, MacroError> read_literal_value(const host::TokenStream& input);

}  // namespace morvane

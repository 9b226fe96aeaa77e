// The first steps both expanders share: one integer literal from the input, and its value,
// which must not be negative.
#pragma once

#include "base/config.h"

#include "base/result.h"
#include "big_unsigned/big_unsigned.h"
#include "host/token_stream.h"
#include "intake/macro_error.h"
#include "intake/read_int_literal.h"

namespace morvane {

struct LiteralValue {
  IntLiteral literal;
  big_unsigned::BigUnsigned value;
};

// The intake's error, or "negative values unsupported" at the literal's span. Other radices
// than decimal are read as bits, never through decimal text.
base::Result<LiteralValue, MacroError> read_literal_value(host::TokenStream input);

}  // namespace morvane

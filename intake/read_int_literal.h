// Reading a macro's whole input as exactly one integer literal, optionally negated.
#pragma once

#include "base/config.h"

#include "base/result.h"
#include "host/token_stream.h"
#include "intake/macro_error.h"
#include "intake/scan_int_text.h"

namespace morvane {

struct IntLiteral {
  host::Span span;  // the literal's, or that of the '-' token before it
  // What the text says, kept in its own radix; negative for a literal behind a '-' token
  // as for one whose own text begins with '-'. Its views point into the input's text.
  ScannedInt scan;
};

// Invisible groups are transparent; any other group is one token. Errors:
// "unexpected end of input, expected integer literal" for an empty input,
// "expected integer literal" at the first token when it does not start a literal,
// "invalid base prefix for number literal" at the literal token for a 0 with an uppercase
// radix prefix (has_uppercase_radix_prefix), and "unexpected token" at the first token after
// the literal. Reads no further than that.
base::Result<IntLiteral, MacroError> read_int_literal(host::TokenStream input);

}  // namespace morvane

// Reading a macro's whole input as exactly one integer literal, optionally negated.
#pragma once

#include "base/result.h"
#include "base/text.h"
#include "host/token_stream.h"
#include "intake/macro_error.h"
#include "intake/scan_int_text.h"

namespace morvane {

struct IntLiteral {
  base::Text text;   // as written, with '-' in front for a negated literal
  host::Span span;   // the literal's, or that of the '-' token before it
  ScannedInt value;  // what the text says, kept in its own radix
};

// Invisible groups are transparent; any other group is one token. Errors:
// "unexpected end of input, expected integer literal" for an empty input,
// "expected integer literal" at the first token when it does not start a literal,
// "invalid base prefix for number literal" at the literal token for a 0 with an uppercase
// radix prefix (has_uppercase_radix_prefix), and "unexpected token" at the first token after
// the literal.
base::Result<IntLiteral, MacroError> read_int_literal(const host::TokenStream& input);

}  // namespace morvane

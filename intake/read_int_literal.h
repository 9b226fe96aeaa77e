// Reading a macro's whole input as exactly one integer literal, optionally negated.
#pragma once

#include "base/optional.h"
#include "base/result.h"
#include "host/output.h"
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

// Why no literal came: the user's error, or none yet, for an input given only in part
// (TokenStream::complete) whose answer lies past the trees given.
class NoLiteral {
 public:
  NoLiteral(MacroError error) noexcept : error_(base::move(error)) {}
  static NoLiteral needing_whole_input() noexcept { return NoLiteral(); }

  // Null when the whole input is needed.
  const MacroError* error() const noexcept { return error_ ? &*error_ : nullptr; }
  // What the expansion gives back: the error's compile_error!, or the request for the
  // whole input.
  host::Output output() const;

 private:
  NoLiteral() noexcept = default;
  base::Optional<MacroError> error_;
};

// Invisible groups are transparent; any other group is one token. Errors:
// "unexpected end of input, expected integer literal" for an empty input,
// "expected integer literal" at the first token when it does not start a literal,
// "invalid base prefix for number literal" at the literal token for a 0 with an uppercase
// radix prefix (has_uppercase_radix_prefix), and "unexpected token" at the first token after
// the literal. Reads no further than that; an input given only in part needs the whole input
// when its trees end before that token, or before the literal or the one after a '-', and
// gives the same answer as the whole input otherwise. A complete input never needs more.
base::Result<IntLiteral, NoLiteral> read_int_literal(host::TokenStream input);

}  // namespace morvane

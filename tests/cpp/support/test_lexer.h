// Rust-like source text to host tokens, for tests: every token's span is a byte range of
// the text, so a case can name the token an error points at.
//
//   «...»     an invisible group, as macro_rules! makes around $e:expr fragments
//   `text`    one literal token whose printed text is `text` verbatim (e.g. `-5`, which
//             only another macro can make)
//   (..) [..] {..}, identifiers, punctuation (Joint when punctuation follows), numbers,
//   "strings", 'c' and b'..' / b".." literals
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/token_stream.h"
#include "support/std_interop.h"
#include "support/token_view.h"

namespace morvane::testing {

struct Source {
  std::string text;
  host::TokenBuffer tokens;
  // Indexed by span handle; entry 0 stands for the call site.
  std::vector<std::pair<std::size_t, std::size_t>> ranges;

  host::TokenStream stream() const { return stream_of(tokens); }
  // The stream as the crossing hands it over.
  morvane_stream crossing() const {
    return {tokens.tokens().data(), tokens.tokens().size(), tokens.text().data(),
            tokens.text().size()};
  }

  // "text@offset" of a span, or "call site": exact enough to tell two equal tokens apart.
  std::string describe(host::Span span) const;
};

// Throws std::invalid_argument for text the lexer cannot read (a test's own mistake).
Source lex(std::string_view text);

// A macro's output text as the compiler lexes it: every token at the call site.
host::TokenBuffer lex_at_call_site(std::string_view text);

// A copy of `stream`, every span the call site, as new tokens get them.
host::TokenBuffer at_call_site(host::TokenStream stream);

// A copy of `stream` made token by token, spans and all.
host::TokenBuffer copy_of(host::TokenStream stream);

}  // namespace morvane::testing

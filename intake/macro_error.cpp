#include "intake/macro_error.h"

namespace morvane {

using host::Delimiter;
using host::Group;
using host::Ident;
using host::Literal;
using host::Punct;
using host::Spacing;
using host::TokenStream;

TokenStream compile_error_tokens(const MacroError& error) {
  const auto punct = [&](char ch, Spacing spacing) {
    Punct p(ch, spacing);
    p.set_span(error.start_span);
    return p;
  };
  Literal message = Literal::string(error.message);
  message.set_span(error.end_span);
  Group body(Delimiter::Brace, TokenStream{base::move(message)});
  body.set_span(error.end_span);
  return TokenStream{
      punct(':', Spacing::Joint),      punct(':', Spacing::Alone),
      Ident("core", error.start_span), punct(':', Spacing::Joint),
      punct(':', Spacing::Alone),      Ident("compile_error", error.start_span),
      punct('!', Spacing::Alone),      base::move(body),
  };
}

}  // namespace morvane

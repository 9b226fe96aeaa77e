#include "intake/macro_error.h"

namespace morvane {

using host::Delimiter;
using host::Group;
using host::Ident;
using host::Literal;
using host::Punct;
using host::Spacing;
using host::TokenStream;

// Trees are moved in one by one: a braced list of them would copy each, message and all.
TokenStream compile_error_tokens(const MacroError& error) {
  TokenStream out;
  out.reserve(8);
  const auto punct = [&](char ch, Spacing spacing) {
    Punct p(ch, spacing);
    p.set_span(error.start_span);
    out.push_back(p);
  };
  punct(':', Spacing::Joint);
  punct(':', Spacing::Alone);
  out.push_back(Ident("core", error.start_span));
  punct(':', Spacing::Joint);
  punct(':', Spacing::Alone);
  out.push_back(Ident("compile_error", error.start_span));
  punct('!', Spacing::Alone);
  Literal message = Literal::string(error.message);
  message.set_span(error.end_span);
  TokenStream body_stream;
  body_stream.push_back(base::move(message));
  Group body(Delimiter::Brace, base::move(body_stream));
  body.set_span(error.end_span);
  out.push_back(base::move(body));
  return out;
}

}  // namespace morvane

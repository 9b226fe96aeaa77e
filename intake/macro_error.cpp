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
//
// The path's leading `::` resolves at the call site: with the user's span alone it would
// resolve in the user's edition, and in edition 2015 `::core` names an item of the user's
// crate root, which has none. Its place stays the user's token, so the error points there.
TokenStream compile_error_tokens(const MacroError& error) {
  TokenStream out;
  out.reserve(8);
  const auto punct = [&](char ch, Spacing spacing, host::Span span) {
    Punct p(ch, spacing);
    p.set_span(span);
    out.push_back(p);
  };
  const host::Span root = error.start_span.resolved_at_call_site();
  punct(':', Spacing::Joint, root);
  punct(':', Spacing::Alone, root);
  out.push_back(Ident("core", error.start_span));
  punct(':', Spacing::Joint, error.start_span);
  punct(':', Spacing::Alone, error.start_span);
  out.push_back(Ident("compile_error", error.start_span));
  punct('!', Spacing::Alone, error.start_span);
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

#include "intake/macro_error.h"

namespace morvane {

using host::Delimiter;
using host::Spacing;

// The path's leading `::` resolves at the call site: with the user's span alone it would
// resolve in the user's edition, and in edition 2015 `::core` names an item of the user's
// crate root, which has none. Its place stays the user's token, so the error points there.
void compile_error_tokens(const MacroError& error, host::TokenBuffer& out) {
  const host::Span start = error.start_span;
  const host::Span end = error.end_span;
  out.reserve(out.tokens().size() + 10, out.text().size() + 17 + error.message.size());
  out.push_punct(':', Spacing::Joint, start.resolved_at_call_site());
  out.push_punct(':', Spacing::Alone, start.resolved_at_call_site());
  out.push_ident("core", start);
  out.push_punct(':', Spacing::Joint, start);
  out.push_punct(':', Spacing::Alone, start);
  out.push_ident("compile_error", start);
  out.push_punct('!', Spacing::Alone, start);
  const size_t body = out.open_group(Delimiter::Brace, end, end, end);
  out.push_literal(error.message, end, host::Literal::Origin::String);
  out.close_group(body);
}

host::Output compile_error_output(const MacroError& error) {
  host::TokenBuffer out;
  compile_error_tokens(error, out);
  return host::Output(base::move(out));
}

}  // namespace morvane

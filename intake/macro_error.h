// A user error, and the `::core::compile_error!` invocation that reports it.
#pragma once

#include "base/text.h"
#include "host/token_stream.h"

namespace morvane {

struct MacroError {
  base::Text message;
  host::Span start_span;  // the path and the '!'
  host::Span end_span;    // the brace group and the message literal

  static MacroError at(host::Span span, base::TextView message) {
    return MacroError{base::Text(message), span, span};
  }
};

// `::core::compile_error! { "message" }`, every token at the error's spans, so the
// compiler reports the message where the error points.
host::TokenStream compile_error_tokens(const MacroError& error);

}  // namespace morvane

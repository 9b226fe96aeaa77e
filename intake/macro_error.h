// A user error, and the `::core::compile_error!` invocation that reports it.
#pragma once

#include "base/config.h"

#include "base/text.h"
#include "host/output.h"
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

// Appends `::core::compile_error! { "message" }` to `out`, every token at the error's spans,
// so the compiler reports the message where the error points.
void compile_error_tokens(const MacroError& error, host::TokenBuffer& out);

// An expansion's whole output that reports `error`.
host::Output compile_error_output(const MacroError& error);

}  // namespace morvane

// What an expander gives back to the compiler crossing.
#pragma once

#include "base/config.h"

#include "base/move.h"
#include "base/optional.h"
#include "base/result.h"
#include "host/panic.h"
#include "host/token_stream.h"

namespace morvane::host {

// A successful expansion's tokens: flat, or as the source text that the compiler lexes into
// them, which costs the compiler less than building the same trees one call at a time, and
// is how an array comes back.
class Output {
 public:
  Output(TokenBuffer tokens) noexcept : tokens_(base::move(tokens)) {}

  // `text` must lex into exactly the tokens meant, each at the call site, which is the span
  // the compiler gives every token it lexes from a macro's text.
  static Output from_call_site_text(Text text) noexcept { return Output(base::move(text)); }

  // Null for an output made of tokens.
  const Text* call_site_text() const noexcept { return text_ ? &*text_ : nullptr; }
  // Empty for an output made of text.
  const TokenBuffer& tokens() const noexcept { return tokens_; }

 private:
  // Straight into place: the text is the whole output, and moving it is all it costs.
  explicit Output(Text text) noexcept : text_(base::move(text)) {}

  TokenBuffer tokens_;
  base::Optional<Text> text_;
};

// What an expander gives back: its output, or the panic that ends it instead.
using Expansion = base::Result<Output, Panic>;

}  // namespace morvane::host

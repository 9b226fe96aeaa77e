// Source text that the compiler lexes back into exactly a given stream.
//
// Handing the compiler text costs it about half of what building the same trees one call at
// a time does, and a huge array is nothing but such tokens.
#pragma once

#include "base/optional.h"
#include "host/token_stream.h"

namespace morvane::host {

// The text of `stream`, when lexing it gives the very same trees: every token at the call
// site (a lexed text takes the call-site span), and only trees whose printed form lexes
// back unchanged, which are groups in brackets, parentheses or braces, punctuation with
// spacing Alone, and u8-suffixed literals. Nothing for any other stream.
base::Optional<Text> call_site_source_text(const TokenStream& stream);

}  // namespace morvane::host

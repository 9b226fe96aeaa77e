// The core's side of the compiler crossing (bridge.h): the input arrives as flat tokens,
// and each expansion's result leaves through the output callbacks.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "base/optional.h"
#include "host/bridge.h"
#include "host/output.h"
#include "host/token_stream.h"

namespace morvane::host {

// The stream that flat input tokens spell; nothing for tokens that spell none (an unknown
// kind or delimiter, or unbalanced groups).
base::Optional<TokenStream> read_flat_stream(const morvane_token* tokens, size_t count);

// An output token's span handle: with MORVANE_SPAN_RESOLVED_AT_CALL_SITE where it resolves
// at the call site.
uint64_t output_handle(Span span);

// Hands a successful expansion's output to the compiler: as source text when it is text or
// its trees lex back from text unchanged, else as flat tokens. Returns morvane_expand's
// status for success.
int send_output(const Output& result, const morvane_output& output);

// Hands the text of a failed expansion to the compiler. Returns the status for failure.
int send_failure(const char* text, const morvane_output& output);

}  // namespace morvane::host

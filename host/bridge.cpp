// The C++ side of the compiler crossing: results handed to the Rust side as source text,
// flat tokens or a failure's text, or the request for the whole input.
#include "host/crossing.h"

#include <string.h>

namespace morvane::host {

int send_output(const Output& result, const morvane_output& output) {
  if (result.needs_whole_input()) return MORVANE_STATUS_NEEDS_WHOLE_INPUT;
  if (const Text* text = result.call_site_text()) {
    output.text(output.context, text->data(), text->size());
    return MORVANE_STATUS_OUTPUT;
  }
  const TokenBuffer& tokens = result.tokens();
  const morvane_stream stream{tokens.tokens().data(), tokens.tokens().size(), tokens.text().data(),
                              tokens.text().size(), 1};
  output.tokens(output.context, &stream);
  return MORVANE_STATUS_OUTPUT;
}

int send_failure(const char* text, const morvane_output& output) {
  output.failure(output.context, text, strlen(text));
  return MORVANE_STATUS_FAILURE;
}

}  // namespace morvane::host

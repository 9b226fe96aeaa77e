// The C++ side of the compiler crossing: results handed to the Rust side as source text,
// flat tokens or a failure's text.
#include "host/crossing.h"

#include <string.h>

namespace morvane::host {

int send_output(const Output& result, const morvane_output& output) {
  if (const Text* text = result.call_site_text()) {
    output.text(output.context, text->data(), text->size());
    return 0;
  }
  const TokenBuffer& tokens = result.tokens();
  const morvane_stream stream{tokens.tokens().data(), tokens.tokens().size(), tokens.text().data(),
                              tokens.text().size()};
  output.tokens(output.context, &stream);
  return 0;
}

int send_failure(const char* text, const morvane_output& output) {
  output.failure(output.context, text, strlen(text));
  return 1;
}

}  // namespace morvane::host

// Where the system is put together: one call from the Rust entry points per expansion,
// which checks the input, runs the macro's expander on it where it lies and hands back
// what it made.
#include "src/expand.h"

#include <string.h>

#include "host/output.h"
#include "host/token_stream.h"
#include "src/bytes.h"
#include "src/bytesmin.h"

namespace morvane {
namespace {

host::Expansion run_expander(uint8_t macro_id, host::TokenStream input) {
  switch (macro_id) {
    case MORVANE_MACRO_BYTES:
      return bytes::bytes(input);
    case MORVANE_MACRO_BYTESMIN:
      return bytesmin::bytesmin(input);
  }
  return host::Panic("unknown macro");
}

// As source text when the output has one, else as flat tokens.
int send_output(const host::Output& result, const morvane_output& output) {
  if (const base::Text* text = result.call_site_text()) {
    output.text(output.context, text->data(), text->size());
    return MORVANE_STATUS_OUTPUT;
  }
  const host::TokenBuffer& tokens = result.tokens();
  const morvane_stream stream{tokens.tokens().data(), tokens.tokens().size(), tokens.text().data(),
                              tokens.text().size()};
  output.tokens(output.context, &stream);
  return MORVANE_STATUS_OUTPUT;
}

int send_failure(const char* text, const morvane_output& output) {
  output.failure(output.context, text, strlen(text));
  return MORVANE_STATUS_FAILURE;
}

}  // namespace
}  // namespace morvane

extern "C" int morvane_expand(uint8_t macro_id, const morvane_stream* input,
                              const morvane_output* output) {
  using namespace morvane;
  const base::Optional<host::TokenStream> stream = host::checked_stream(*input);
  if (!stream) return send_failure("malformed token stream from the compiler", *output);
  const host::Expansion expansion = run_expander(macro_id, *stream);
  if (const host::Panic* panic = expansion.error()) return send_failure(panic->what(), *output);
  return send_output(*expansion.value(), *output);
}

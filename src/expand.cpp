// Where the system is put together: one call from the Rust entry points per expansion,
// which checks the input, runs the macro's expander on it where it lies and hands back
// what it made.
#include <stddef.h>
#include <stdint.h>

#include "host/bridge.h"
#include "host/crossing.h"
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

}  // namespace
}  // namespace morvane

extern "C" int morvane_expand(uint8_t macro_id, const morvane_stream* input,
                              const morvane_output* output) {
  using namespace morvane;
  const base::Optional<host::TokenStream> stream = host::checked_stream(*input);
  if (!stream) return host::send_failure("malformed token stream from the compiler", *output);
  const host::Expansion expansion = run_expander(macro_id, *stream);
  if (const host::Panic* panic = expansion.error()) {
    return host::send_failure(panic->what(), *output);
  }
  return host::send_output(*expansion.value(), *output);
}

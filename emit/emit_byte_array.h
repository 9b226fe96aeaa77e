// The output of a successful expansion: `[b0u8, b1u8, ...]`.
#pragma once

#include "base/byte_view.h"
#include "host/output.h"

namespace morvane {

// One bracket group of u8-suffixed decimal literals separated by lone commas, with no
// trailing comma; every token at the call site. It comes as the source text that the
// compiler lexes into those trees.
host::Output emit_byte_array(base::ByteView bytes);

}  // namespace morvane

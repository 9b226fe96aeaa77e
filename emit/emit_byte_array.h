// The output of a successful expansion: `[b0u8, b1u8, ...]`.
#pragma once

#include "base/config.h"

#include <stddef.h>

#include "base/byte_view.h"
#include "host/output.h"

namespace morvane {

// One bracket group of u8-suffixed decimal literals separated by lone commas, with no
// trailing comma, every token at the call site: `leading_zeros` zero bytes, then `bytes`. It
// comes as the source text that the compiler lexes into those trees. The only panic is
// "overflow", for an array whose text would not fit in memory.
host::Expansion emit_byte_array(base::ByteView bytes, size_t leading_zeros = 0);

}  // namespace morvane

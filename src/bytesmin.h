// The expander of `bytesmin!`: the fewest big-endian bytes that hold the literal's value,
// whatever its form.
#pragma once

#include "base/config.h"

#include "host/output.h"
#include "host/token_stream.h"

namespace morvane::bytesmin {

// Bad input comes back as compile-error tokens. The only panic is "overflow", for an array
// whose text would not fit in memory.
host::Expansion bytesmin(host::TokenStream input);

}  // namespace morvane::bytesmin

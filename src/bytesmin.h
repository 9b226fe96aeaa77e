// The expander of `bytesmin!`: the fewest big-endian bytes that hold the literal's value,
// whatever its form.
#pragma once

#include "host/token_stream.h"

namespace morvane::bytesmin {

// Bad input comes back as compile-error tokens; only std::bad_alloc is thrown.
host::TokenStream bytesmin(host::TokenStream input);

}  // namespace morvane::bytesmin

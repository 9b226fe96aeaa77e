// The expander of `bytes!`: the literal's value as big-endian bytes, as wide as the digits
// written in hexadecimal and binary form; decimal and octal form refuse leading zeros.
#pragma once

#include "host/token_stream.h"

namespace morvane::bytes {

// Bad input comes back as compile-error tokens. Throws only the "overflow" failure of a
// width that no real literal reaches, and std::bad_alloc.
host::TokenStream bytes(host::TokenStream input);

}  // namespace morvane::bytes

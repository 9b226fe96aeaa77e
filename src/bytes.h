// The expander of `bytes!`: the literal's value as big-endian bytes, as wide as the digits
// written in hexadecimal and binary form; decimal and octal form refuse leading zeros.
#pragma once

#include "base/config.h"

#include "host/output.h"
#include "host/token_stream.h"

namespace morvane::bytes {

// Bad input comes back as compile-error tokens. The only panic is "overflow", for a width
// that no real literal reaches.
host::Expansion bytes(host::TokenStream input);

}  // namespace morvane::bytes

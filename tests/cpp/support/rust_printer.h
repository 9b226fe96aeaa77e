// Renders host tokens as the Rust source the compiler will see, so expected outputs in
// tests read like `[0u8, 1u8]` and `::core::compile_error! { "..." }`.
#pragma once

#include <string>

#include "host/token_stream.h"
#include "support/std_interop.h"

namespace morvane::testing {

std::string to_rust_source(host::TokenStream stream);

}  // namespace morvane::testing

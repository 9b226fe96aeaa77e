//! A proc macro for the compile-fail tests: `fails!(...)` asks the C++ core for a macro it
//! does not have, so the core reports a failure and the crossing turns it into a panic.

#[allow(dead_code)]
#[path = "../../host/bridge.rs"]
mod bridge;

use proc_macro::TokenStream;

#[proc_macro]
pub fn fails(input: TokenStream) -> TokenStream {
    bridge::expand_id(u8::MAX, input)
}

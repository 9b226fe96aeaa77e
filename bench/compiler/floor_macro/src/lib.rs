//! Macros that ignore their input and return a fixed array, read from the file that
//! `FLOOR_ARRAY` names: as source text for the compiler to lex, or built one tree at a time.

use proc_macro::{Delimiter, Group, Literal, Punct, Spacing, TokenStream, TokenTree};

thread_local! {
    /// The array as text and as bytes, read once: the compiler expands every use on one
    /// thread, so reading it costs nothing per use.
    static ARRAY: (String, Vec<u8>) = read_array();
}

fn read_array() -> (String, Vec<u8>) {
    let path = std::env::var("FLOOR_ARRAY").expect("FLOOR_ARRAY names the array's file");
    let text = std::fs::read_to_string(path).expect("the array's file");
    let bytes = text
        .trim()
        .trim_start_matches('[')
        .trim_end_matches(']')
        .split(", ")
        .map(|b| b.trim_end_matches("u8").parse().expect("a u8 literal"))
        .collect();
    (text, bytes)
}

#[proc_macro]
pub fn text(_input: TokenStream) -> TokenStream {
    ARRAY.with(|array| array.0.parse().expect("the array lexes"))
}

#[proc_macro]
pub fn trees(_input: TokenStream) -> TokenStream {
    let mut elements = Vec::new();
    ARRAY.with(|array| {
        for (i, &byte) in array.1.iter().enumerate() {
            if i > 0 {
                elements.push(TokenTree::Punct(Punct::new(',', Spacing::Alone)));
            }
            elements.push(TokenTree::Literal(Literal::u8_suffixed(byte)));
        }
    });
    let group = Group::new(Delimiter::Bracket, elements.into_iter().collect());
    TokenStream::from(TokenTree::Group(group))
}

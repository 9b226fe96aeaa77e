//! Macros that do no work of their own. `text` and `trees` ignore their input and return
//! a fixed array, read from the file that `FLOOR_ARRAY` names: as source text for the
//! compiler to lex, or built one tree at a time. `distinct` does the least that any macro
//! making a use's own array must do: it reads its input's literal, and returns the next of
//! the arrays in the file that `FLOOR_ARRAYS` names, one a line, as source text; the
//! compiler keeps one source file for each distinct text.

use proc_macro::{Delimiter, Group, Literal, Punct, Spacing, TokenStream, TokenTree};
use std::cell::Cell;

thread_local! {
    /// The array as text and as bytes, read once: the compiler expands every use on one
    /// thread, so reading it costs nothing per use.
    static ARRAY: (String, Vec<u8>) = read_array();
}

thread_local! {
    static ARRAYS: Vec<String> = read_arrays();
    static NEXT: Cell<usize> = Cell::new(0);
}

fn read_arrays() -> Vec<String> {
    let path = std::env::var("FLOOR_ARRAYS").expect("FLOOR_ARRAYS names the arrays' file");
    let text = std::fs::read_to_string(path).expect("the arrays' file");
    text.lines().map(str::to_string).collect()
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

#[proc_macro]
pub fn distinct(input: TokenStream) -> TokenStream {
    let mut literal_text = String::new();
    for tree in input {
        if let TokenTree::Literal(literal) = tree {
            literal_text = literal.to_string();
        }
    }
    assert!(!literal_text.is_empty(), "one literal");
    let next = NEXT.with(|next| next.replace(next.get() + 1));
    ARRAYS.with(|arrays| arrays[next % arrays.len()].parse().expect("the array lexes"))
}

//! Macros that do no more than they must. `text` and `trees` ignore their input and return
//! a fixed array, read from the file that `FLOOR_ARRAY` names: as source text for the
//! compiler to lex, or built one tree at a time.
//!
//! `distinct` does the least that any macro making a use's own array must do: it reads its
//! input's literal, turns the digits into bytes (hexadecimal two digits a byte, as wide as
//! written; decimal by schoolbook on 64-bit words, the fewest bytes) and returns them as the
//! same source text that morvane returns, which the compiler keeps one source file for. It
//! reads no file: a table of every use's array, read on first use, would count a share of
//! reading and splitting the whole table against each use, which no real macro pays. The
//! crate is built optimised (Cargo.toml), so the work is what plain code costs at its best.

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

/// Takes plain literals only: `0x` and hexadecimal digits, or decimal digits, no separators
/// and no suffix, as the benchmarks write them.
#[proc_macro]
pub fn distinct(input: TokenStream) -> TokenStream {
    let mut literal = None;
    for tree in input {
        if let TokenTree::Literal(token) = tree {
            literal = Some(literal_text(&token));
        }
    }
    let literal = literal.expect("one literal");
    let bytes = match literal.strip_prefix("0x") {
        Some(digits) => hex_bytes(digits.as_bytes()),
        None => decimal_bytes(literal.as_bytes()),
    };
    array_text(&bytes).parse().expect("the array lexes")
}

/// The literal as written: a call of its own, never inlined, so that floor.sh can count
/// reading it apart from the rest, as it counts morvane's.
#[inline(never)]
fn literal_text(literal: &Literal) -> String {
    literal.to_string()
}

fn hex_value(digit: u8) -> u8 {
    match digit {
        b'0'..=b'9' => digit - b'0',
        b'a'..=b'f' => digit - b'a' + 10,
        b'A'..=b'F' => digit - b'A' + 10,
        _ => panic!("a hexadecimal digit"),
    }
}

/// Two digits a byte, an odd count's first digit alone.
fn hex_bytes(digits: &[u8]) -> Vec<u8> {
    let (first, pairs) = digits.split_at(digits.len() % 2);
    let mut bytes = Vec::with_capacity(digits.len().div_ceil(2));
    bytes.extend(first.iter().map(|&d| hex_value(d)));
    bytes.extend(
        pairs
            .chunks_exact(2)
            .map(|p| hex_value(p[0]) << 4 | hex_value(p[1])),
    );
    bytes
}

/// Nineteen digits at a time into words, least significant first: words * 10^k + chunk.
fn decimal_bytes(digits: &[u8]) -> Vec<u8> {
    let mut words: Vec<u64> = Vec::with_capacity(digits.len() / 19 + 1);
    let (head, rest) = digits.split_at(digits.len() % 19);
    for chunk in std::iter::once(head).chain(rest.chunks_exact(19)) {
        let mut value = 0u64;
        for &d in chunk {
            value = value * 10 + u64::from(d - b'0');
        }
        let mut carry = u128::from(value);
        let scale = 10u128.pow(chunk.len() as u32);
        for word in &mut words {
            let product = u128::from(*word) * scale + carry;
            *word = product as u64;
            carry = product >> 64;
        }
        if carry != 0 {
            words.push(carry as u64);
        }
    }
    let mut bytes: Vec<u8> = words.iter().rev().flat_map(|w| w.to_be_bytes()).collect();
    let leading = bytes.iter().take_while(|&&b| b == 0).count();
    bytes.drain(..leading.min(bytes.len().saturating_sub(1)));
    if bytes.is_empty() {
        bytes.push(0);
    }
    bytes
}

/// `[b0u8, b1u8, ...]`, as morvane writes it.
fn array_text(bytes: &[u8]) -> String {
    let mut text = String::with_capacity(bytes.len() * 7 + 2);
    text.push('[');
    for (i, &byte) in bytes.iter().enumerate() {
        if i > 0 {
            text.push_str(", ");
        }
        if byte >= 100 {
            text.push(char::from(b'0' + byte / 100));
        }
        if byte >= 10 {
            text.push(char::from(b'0' + byte / 10 % 10));
        }
        text.push(char::from(b'0' + byte % 10));
        text.push_str("u8");
    }
    text.push(']');
    text
}

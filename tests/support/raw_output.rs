//! A proc macro for the compile-fail tests: the crossing's Rust side over a stand-in for the
//! core. `raw_output!(N)` expands through host/bridge.rs as the crate's macros do, but the
//! `morvane_expand` it calls is the one here, which hands back the Nth of `OUTPUTS` as flat
//! tokens: so the crossing meets the streams that the core never makes, those that are not
//! whole trees, and must refuse them.

#[allow(dead_code)]
#[path = "../../host/bridge.rs"]
mod bridge;

use proc_macro::TokenStream;
use std::os::raw::{c_char, c_int, c_void};
use std::{ptr, slice};

/// host/bridge.h's morvane_token, morvane_stream and morvane_output.
#[repr(C)]
struct Token {
    span: u64,
    span_open: u64,
    span_close: u64,
    text_start: usize,
    text_len: usize,
    enclosed: usize,
    ch: u32,
    kind: u8,
    delimiter: u8,
    spacing: u8,
    origin: u8,
}

#[repr(C)]
struct Stream {
    tokens: *const Token,
    len: usize,
    text: *const c_char,
    text_len: usize,
}

#[repr(C)]
struct Output {
    context: *mut c_void,
    tokens: unsafe extern "C" fn(*mut c_void, *const Stream),
    text: unsafe extern "C" fn(*mut c_void, *const c_char, usize),
    failure: unsafe extern "C" fn(*mut c_void, *const c_char, usize),
}

/// A group (token kind 0) in parentheses that counts `enclosed` tokens, or a lone ',' (kind 2).
#[derive(Clone, Copy)]
enum Raw {
    Group(usize),
    Comma,
}

/// Each output as its tokens; a group's count says where its content ends.
const OUTPUTS: &[&[Raw]] = {
    use Raw::{Comma, Group};
    &[
        // Whole trees: `(())`, `((), ())` and `((()))`, groups that end together and one that
        // goes on after the group in it.
        &[Group(1), Group(0)],
        &[Group(3), Group(0), Comma, Group(0)],
        &[Group(2), Group(1), Group(0)],
        // Past the stream's end: by one token, by all there are, and around a whole group.
        &[Group(1)],
        &[Comma, Group(usize::MAX)],
        &[Group(2), Group(0)],
        // Past the end of the group it stands in, at the stream's end and inside it.
        &[Group(1), Group(1), Comma],
        &[Group(3), Group(3), Comma, Comma, Comma],
    ]
};

fn token(raw: Raw) -> Token {
    let (kind, ch, enclosed) = match raw {
        Raw::Group(enclosed) => (0, 0, enclosed),
        Raw::Comma => (2, u32::from(','), 0),
    };
    Token {
        span: 0,
        span_open: 0,
        span_close: 0,
        text_start: 0,
        text_len: 0,
        enclosed,
        ch,
        kind,
        delimiter: 0,
        spacing: 1,
        origin: 0,
    }
}

/// The stand-in: the input's one literal picks the output.
///
/// # Safety
/// As host/bridge.h has it for the core's morvane_expand.
#[no_mangle]
unsafe extern "C" fn morvane_expand(
    _macro_id: u8,
    input: *const Stream,
    output: *const Output,
) -> c_int {
    let input = &*input;
    let literal = &*input.tokens;
    let text = slice::from_raw_parts(input.text.cast::<u8>(), input.text_len);
    let digits = &text[literal.text_start..][..literal.text_len];
    let which: usize = std::str::from_utf8(digits).unwrap().parse().unwrap();
    let tokens: Vec<Token> = OUTPUTS[which].iter().copied().map(token).collect();
    let stream = Stream {
        tokens: tokens.as_ptr(),
        len: tokens.len(),
        text: ptr::null(),
        text_len: 0,
    };
    let output = &*output;
    (output.tokens)(output.context, &stream);
    0
}

#[proc_macro]
pub fn raw_output(input: TokenStream) -> TokenStream {
    bridge::expand_id(0, input)
}

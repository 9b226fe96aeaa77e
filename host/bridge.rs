//! The Rust side of the crossing into the C++ core: the mirror of host/bridge.h, and the
//! one call of src/expand.h.
//!
//! The input crosses flat and whole, groups' contents included: one array of tokens, each
//! group's token counting the tokens of its content, and one string of every text, with spans
//! as indices into a table kept here (0 is the call site). The output comes back through one
//! callback: as source text for the compiler to lex when every token of it is at the call
//! site, which is how a successful expansion comes back, or else flat, rebuilt here with the
//! compiler's constructors.
//!
//! Cargo compiles this unoptimised on every clean build of a user's crate, and each
//! collection and closure type used here is compiled along with it: so one vector of trees
//! serves every group of the output, and one string holds every text of the input.

use proc_macro::{
    token_stream, Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree,
};
use std::any::Any;
use std::borrow::Cow;
use std::fmt::{Display, Write};
use std::os::raw::{c_char, c_int, c_void};
use std::panic::{self, AssertUnwindSafe};
use std::{mem, ptr, slice};

#[repr(u8)]
pub enum Macro {
    Bytes = 0,
    BytesMin = 1,
}

const GROUP: u8 = 0;
const IDENT: u8 = 1;
const PUNCT: u8 = 2;
const LITERAL: u8 = 3;

const PARENTHESIS: u8 = 0;
const BRACE: u8 = 1;
const BRACKET: u8 = 2;
const NONE: u8 = 3;

const JOINT: u8 = 0;
const ALONE: u8 = 1;

const STRING: u8 = 1;

/// On an output token, the span's place with the call site's name resolution: the bit
/// `MORVANE_SPAN_RESOLVED_AT_CALL_SITE`, which host/bridge.h asserts is this one too.
const RESOLVED_AT_CALL_SITE: u64 = 1 << 63;
const _: () = assert!(RESOLVED_AT_CALL_SITE == 0x8000_0000_0000_0000);

#[repr(C)]
struct RawToken {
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
struct RawStream {
    tokens: *const RawToken,
    len: usize,
    text: *const c_char,
    text_len: usize,
}

/// The callbacks read what the core passes them through raw pointers, so each is unsafe to
/// call: see their `# Safety` sections.
#[repr(C)]
struct RawOutput {
    context: *mut c_void,
    tokens: unsafe extern "C" fn(*mut c_void, *const RawStream),
    text: unsafe extern "C" fn(*mut c_void, *const c_char, usize),
    failure: unsafe extern "C" fn(*mut c_void, *const c_char, usize),
}

// The sizes host/bridge.h asserts: three spans, three words, the character and four bytes,
// padded to the alignment of u64; four words.
const _: () = {
    let word = mem::size_of::<usize>();
    let align = mem::align_of::<u64>();
    assert!(mem::size_of::<RawToken>() == (24 + 3 * word + 8 + align - 1) / align * align);
    assert!(mem::size_of::<RawStream>() == 4 * word);
    assert!(mem::size_of::<RawOutput>() == 4 * word);
};

extern "C" {
    fn morvane_expand(macro_id: u8, input: *const RawStream, output: *const RawOutput) -> c_int;
}

/// What the callbacks leave for `expand_id` once the core has returned.
enum Outcome {
    Pending,
    Tokens(TokenStream),
    /// A panic while rebuilding, carried across the C++ frames and resumed after them.
    Panicked(Box<dyn Any + Send>),
    Failure(String),
}

/// The callbacks' view of one expansion.
struct Context<'a> {
    spans: &'a [Span],
    outcome: Outcome,
}

pub fn expand(which: Macro, input: TokenStream) -> TokenStream {
    expand_id(which as u8, input)
}

/// Expands with the core's macro number `macro_id`; a number the core does not know is a
/// failure, which is how the tests reach the panic path.
pub fn expand_id(macro_id: u8, input: TokenStream) -> TokenStream {
    // Sized for the usual input, one literal, which then needs no reallocation.
    let mut spans = Vec::with_capacity(2);
    spans.push(Span::call_site());
    let mut tokens: Vec<RawToken> = Vec::with_capacity(1);
    // The texts of the identifiers and literals, one after another in input order.
    let mut text = String::new();
    // The trees left to read of the innermost group still open, or of the input itself, and
    // of every group around it with its token's index: the usual input has no group, and
    // needs no allocation for them.
    let mut level = input.into_iter();
    let mut outer: Vec<(token_stream::IntoIter, usize)> = Vec::new();
    loop {
        match level.next() {
            None => match outer.pop() {
                None => break,
                Some((parent, opening)) => {
                    tokens[opening].enclosed = tokens.len() - opening - 1;
                    level = parent;
                }
            },
            Some(TokenTree::Group(group)) => {
                let mut t = token(GROUP, handle(&mut spans, group.span()));
                t.span_open = handle(&mut spans, group.span_open());
                t.span_close = handle(&mut spans, group.span_close());
                t.delimiter = match group.delimiter() {
                    Delimiter::Parenthesis => PARENTHESIS,
                    Delimiter::Brace => BRACE,
                    Delimiter::Bracket => BRACKET,
                    Delimiter::None => NONE,
                };
                tokens.push(t);
                let parent = mem::replace(&mut level, group.stream().into_iter());
                outer.push((parent, tokens.len() - 1));
            }
            Some(TokenTree::Punct(punct)) => {
                let mut t = token(PUNCT, handle(&mut spans, punct.span()));
                t.ch = punct.as_char() as u32;
                t.spacing = match punct.spacing() {
                    Spacing::Joint => JOINT,
                    Spacing::Alone => ALONE,
                };
                tokens.push(t);
            }
            Some(TokenTree::Ident(ident)) => {
                let mut t = token(IDENT, handle(&mut spans, ident.span()));
                push_text(&mut text, &mut t, &ident);
                tokens.push(t);
            }
            Some(TokenTree::Literal(literal)) => {
                let mut t = token(LITERAL, handle(&mut spans, literal.span()));
                push_text(&mut text, &mut t, &literal);
                tokens.push(t);
            }
        }
    }

    let mut context = Context {
        spans: &spans,
        outcome: Outcome::Pending,
    };
    let output = RawOutput {
        context: ptr::addr_of_mut!(context).cast(),
        tokens: on_tokens,
        text: on_text,
        failure: on_failure,
    };
    let stream = RawStream {
        tokens: tokens.as_ptr(),
        len: tokens.len(),
        text: text.as_ptr().cast(),
        text_len: text.len(),
    };
    // SAFETY: the tokens and their text outlive the call, and `context` is only touched
    // through the callbacks until it returns. Which callback ran says what came of it.
    unsafe { morvane_expand(macro_id, &stream, &output) };
    match context.outcome {
        Outcome::Tokens(stream) => stream,
        Outcome::Panicked(payload) => panic::resume_unwind(payload),
        Outcome::Failure(text) => panic!("{}", text),
        Outcome::Pending => panic!("the core returned without a result"),
    }
}

/// The span an output token's handle stands for.
fn span_of(spans: &[Span], handle: u64) -> Span {
    let span = spans[(handle & !RESOLVED_AT_CALL_SITE) as usize];
    if handle & RESOLVED_AT_CALL_SITE != 0 {
        span.resolved_at(Span::call_site())
    } else {
        span
    }
}

fn handle(spans: &mut Vec<Span>, span: Span) -> u64 {
    spans.push(span);
    (spans.len() - 1) as u64
}

fn token(kind: u8, span: u64) -> RawToken {
    RawToken {
        span,
        span_open: span,
        span_close: span,
        text_start: 0,
        text_len: 0,
        enclosed: 0,
        ch: 0,
        kind,
        delimiter: 0,
        spacing: 0,
        origin: 0,
    }
}

/// Appends the printed `tree` to `text` and points `token` at it.
fn push_text(text: &mut String, token: &mut RawToken, tree: &dyn Display) {
    token.text_start = text.len();
    // Writing to a String cannot fail.
    let _ = write!(text, "{tree}");
    token.text_len = text.len() - token.text_start;
}

// The output is rebuilt right here, while the core's buffers are alive, so nothing is
// copied on the way. A panic must not unwind through the C++ frames: it is caught and
// resumed once the core has returned.

/// # Safety
/// `context` must be the `Context` that `expand_id` gave the core, touched by nothing else
/// while this runs, and `stream` a stream whose tokens and text stay valid until it returns.
unsafe extern "C" fn on_tokens(context: *mut c_void, stream: *const RawStream) {
    let context = &mut *context.cast::<Context>();
    let stream = &*stream;
    let tokens: &[RawToken] = if stream.len == 0 {
        &[]
    } else {
        slice::from_raw_parts(stream.tokens, stream.len)
    };
    let text = bytes_of(stream.text, stream.text_len);
    let spans = context.spans;
    context.outcome = match panic::catch_unwind(AssertUnwindSafe(|| rebuild(tokens, text, spans))) {
        Ok(stream) => Outcome::Tokens(stream),
        Err(payload) => Outcome::Panicked(payload),
    };
}

/// # Safety
/// `context` as for `on_tokens`; `text` must point to `len` bytes that stay valid until this
/// returns, unless `len` is 0.
unsafe extern "C" fn on_text(context: *mut c_void, text: *const c_char, len: usize) {
    let context = &mut *context.cast::<Context>();
    let bytes = bytes_of(text, len);
    let parsed = panic::catch_unwind(|| match std::str::from_utf8(bytes) {
        Ok(source) => source.parse::<TokenStream>().ok(),
        Err(_) => None,
    });
    context.outcome = match parsed {
        Ok(Some(stream)) => Outcome::Tokens(stream),
        Ok(None) => Outcome::Failure("the core's output text does not lex".to_string()),
        Err(payload) => Outcome::Panicked(payload),
    };
}

/// # Safety
/// As for `on_text`.
unsafe extern "C" fn on_failure(context: *mut c_void, text: *const c_char, len: usize) {
    let context = &mut *context.cast::<Context>();
    let text = bytes_of(text, len);
    context.outcome = Outcome::Failure(String::from_utf8_lossy(text).into_owned());
}

/// # Safety
/// `text` must point to `len` readable bytes unless `len` is 0.
unsafe fn bytes_of<'a>(text: *const c_char, len: usize) -> &'a [u8] {
    if len == 0 {
        return &[];
    }
    slice::from_raw_parts(text.cast::<u8>(), len)
}

/// The text of an output identifier or literal.
fn text_of<'a>(text: &'a [u8], raw: &RawToken) -> Cow<'a, str> {
    String::from_utf8_lossy(&text[raw.text_start..][..raw.text_len])
}

/// A group of the output being rebuilt: its token, where its trees start among those of the
/// groups still open, and the index of the token after its content.
struct OpenGroup<'a> {
    raw: &'a RawToken,
    start: usize,
    end: usize,
}

/// Rebuilds the output with the compiler's own constructors. Refuses, with a panic, any
/// stream that is not exactly whole trees: a group's content must end inside its parent's, or
/// inside the stream.
fn rebuild(tokens: &[RawToken], text: &[u8], spans: &[Span]) -> TokenStream {
    // The trees of every group still open, outermost first, each group's after the last.
    let mut trees = Vec::new();
    let mut open: Vec<OpenGroup> = Vec::new();
    for (at, raw) in tokens.iter().enumerate() {
        close_groups(&mut open, &mut trees, at, spans);
        let mut tree = match raw.kind {
            GROUP => {
                let limit = open.last().map_or(tokens.len(), |parent| parent.end);
                let end = match (at + 1).checked_add(raw.enclosed) {
                    Some(end) if end <= limit => end,
                    _ => panic!("unbalanced output group"),
                };
                open.push(OpenGroup {
                    raw,
                    start: trees.len(),
                    end,
                });
                continue;
            }
            PUNCT => {
                let ch = char::from_u32(raw.ch).expect("punctuation character");
                let spacing = if raw.spacing == JOINT {
                    Spacing::Joint
                } else {
                    Spacing::Alone
                };
                TokenTree::Punct(Punct::new(ch, spacing))
            }
            IDENT => TokenTree::Ident(Ident::new(&text_of(text, raw), span_of(spans, raw.span))),
            LITERAL => match raw.origin {
                STRING => TokenTree::Literal(Literal::string(&text_of(text, raw))),
                _ => TokenTree::Literal(text_of(text, raw).parse().expect("literal text")),
            },
            kind => panic!("unknown output token kind {kind}"),
        };
        if raw.span != 0 && raw.kind != IDENT {
            tree.set_span(span_of(spans, raw.span));
        }
        trees.push(tree);
    }
    close_groups(&mut open, &mut trees, tokens.len(), spans);
    trees.into_iter().collect()
}

/// Builds every open group whose content ends before the token at `at`, innermost first,
/// each from the trees after its start.
fn close_groups(open: &mut Vec<OpenGroup>, trees: &mut Vec<TokenTree>, at: usize, spans: &[Span]) {
    while let Some(group) = open.last() {
        if group.end != at {
            return;
        }
        let delimiter = match group.raw.delimiter {
            PARENTHESIS => Delimiter::Parenthesis,
            BRACE => Delimiter::Brace,
            BRACKET => Delimiter::Bracket,
            NONE => Delimiter::None,
            delimiter => panic!("unknown output delimiter {delimiter}"),
        };
        let content = trees.split_off(group.start).into_iter().collect();
        let mut built = Group::new(delimiter, content);
        // New tokens already carry the call site: skip the bridge call for it.
        if group.raw.span != 0 {
            built.set_span(span_of(spans, group.raw.span));
        }
        trees.push(TokenTree::Group(built));
        open.pop();
    }
}

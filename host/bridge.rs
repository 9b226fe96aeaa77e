//! The Rust side of the crossing into the C++ core: the mirror of host/bridge.h.
//!
//! The input crosses flat, groups' contents included: one array of tokens, each group's
//! opening token counting the tokens it encloses, and one string of every text, with spans as
//! indices into a table kept here (0 is the call site). Only its first `PREFIX_TREES` trees
//! cross at first; when the core answers that the rest matters, the rest is converted too and
//! the core called again. The output comes back through one callback: as source text for the
//! compiler to lex when every token of it is at the call site, which is how a successful
//! expansion comes back, or else flat, rebuilt here with the compiler's constructors.
//!
//! Cargo compiles this unoptimised on every clean build of a user's crate, and each
//! collection and closure type used here is compiled along with it: so one vector of trees
//! serves every group of the output, and one string holds every text of the input.

use proc_macro::{token_stream, Delimiter, Group, Ident, Literal, Punct, Spacing, Span};
use proc_macro::{TokenStream, TokenTree};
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

const GROUP_OPEN: u8 = 0;
const GROUP_CLOSE: u8 = 1;
const IDENT: u8 = 2;
const PUNCT: u8 = 3;
const LITERAL: u8 = 4;

const PARENTHESIS: u8 = 0;
const BRACE: u8 = 1;
const BRACKET: u8 = 2;
const NONE: u8 = 3;

const JOINT: u8 = 0;
const ALONE: u8 = 1;

const STRING: u8 = 1;

const NEEDS_WHOLE_INPUT: c_int = 2;

/// The top-level trees converted before the first call: enough for the core to decide every
/// input whose first trees each hold a token, since it reads at most three, a '-', the literal
/// and the token after it. A lone literal then crosses in one call, and a long tail of stray
/// tokens stays unconverted but for its first.
const PREFIX_TREES: usize = 3;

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
    complete: u8,
}

#[repr(C)]
struct RawOutput {
    context: *mut c_void,
    tokens: extern "C" fn(*mut c_void, *const RawStream),
    text: extern "C" fn(*mut c_void, *const c_char, usize),
    failure: extern "C" fn(*mut c_void, *const c_char, usize),
}

// The sizes host/bridge.h asserts: three spans, three words, the character and four bytes,
// padded to the alignment of u64; four words and the flag, padded to a word.
const _: () = {
    let word = mem::size_of::<usize>();
    let align = mem::align_of::<u64>();
    assert!(mem::size_of::<RawToken>() == (24 + 3 * word + 8 + align - 1) / align * align);
    assert!(mem::size_of::<RawStream>() == 5 * word);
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
    let mut input = Input::new(input);
    let mut complete = input.convert(PREFIX_TREES);
    loop {
        let mut context = Context {
            spans: &input.spans,
            outcome: Outcome::Pending,
        };
        let output = RawOutput {
            context: ptr::addr_of_mut!(context).cast(),
            tokens: on_tokens,
            text: on_text,
            failure: on_failure,
        };
        let stream = RawStream {
            tokens: input.tokens.as_ptr(),
            len: input.tokens.len(),
            text: input.text.as_ptr().cast(),
            text_len: input.text.len(),
            complete: u8::from(complete),
        };
        // SAFETY: the tokens and their text outlive the call, and `context` is only touched
        // through the callbacks until it returns.
        let status = unsafe { morvane_expand(macro_id, &stream, &output) };
        match context.outcome {
            Outcome::Pending if status == NEEDS_WHOLE_INPUT && !complete => {
                complete = input.convert(usize::MAX);
            }
            Outcome::Tokens(stream) => return stream,
            Outcome::Panicked(payload) => panic::resume_unwind(payload),
            Outcome::Failure(text) => panic!("{}", text),
            Outcome::Pending => panic!("the core returned without a result"),
        }
    }
}

/// A macro's input as it crosses, converted from the compiler's trees a top-level tree at a
/// time, each whole.
struct Input {
    spans: Vec<Span>,
    tokens: Vec<RawToken>,
    /// The texts of the identifiers and literals, one after another in input order.
    text: String,
    /// Every group still open: its trees left to read and its opening token's index. The
    /// input's own trees come first, and stay.
    open: Vec<(token_stream::IntoIter, usize)>,
    /// The top-level trees converted.
    trees: usize,
    /// A top-level tree taken only to learn that one follows.
    next: Option<TokenTree>,
}

impl Input {
    fn new(input: TokenStream) -> Self {
        // Sized for the usual input, one literal, which then needs no reallocation.
        let mut spans = Vec::with_capacity(2);
        spans.push(Span::call_site());
        Input {
            spans,
            tokens: Vec::with_capacity(1),
            text: String::new(),
            open: vec![(input.into_iter(), 0)],
            trees: 0,
            next: None,
        }
    }

    /// Converts top-level trees until `trees` of them are in all, or none is left; returns
    /// whether none is left.
    fn convert(&mut self, trees: usize) -> bool {
        let spans = &mut self.spans;
        let tokens = &mut self.tokens;
        loop {
            let top = self.open.len() == 1;
            let (level, _) = self.open.last_mut().unwrap();
            let tree = match self.next.take() {
                Some(tree) => tree,
                None => match level.next() {
                    Some(tree) => tree,
                    None if top => return true,
                    None => {
                        let (_, opening) = self.open.pop().unwrap();
                        tokens[opening].enclosed = tokens.len() - opening - 1;
                        let mut t = token(GROUP_CLOSE, 0);
                        t.delimiter = tokens[opening].delimiter;
                        tokens.push(t);
                        continue;
                    }
                },
            };
            if top {
                if self.trees == trees {
                    self.next = Some(tree);
                    return false;
                }
                self.trees += 1;
            }
            match tree {
                TokenTree::Group(group) => {
                    let mut t = token(GROUP_OPEN, handle(spans, group.span()));
                    t.span_open = handle(spans, group.span_open());
                    t.span_close = handle(spans, group.span_close());
                    t.delimiter = match group.delimiter() {
                        Delimiter::Parenthesis => PARENTHESIS,
                        Delimiter::Brace => BRACE,
                        Delimiter::Bracket => BRACKET,
                        Delimiter::None => NONE,
                    };
                    tokens.push(t);
                    self.open
                        .push((group.stream().into_iter(), tokens.len() - 1));
                }
                TokenTree::Punct(punct) => {
                    let mut t = token(PUNCT, handle(spans, punct.span()));
                    t.ch = punct.as_char() as u32;
                    t.spacing = match punct.spacing() {
                        Spacing::Joint => JOINT,
                        Spacing::Alone => ALONE,
                    };
                    tokens.push(t);
                }
                TokenTree::Ident(ident) => {
                    let mut t = token(IDENT, handle(spans, ident.span()));
                    push_text(&mut self.text, &mut t, &ident);
                    tokens.push(t);
                }
                TokenTree::Literal(literal) => {
                    let mut t = token(LITERAL, handle(spans, literal.span()));
                    push_text(&mut self.text, &mut t, &literal);
                    tokens.push(t);
                }
            }
        }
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
extern "C" fn on_tokens(context: *mut c_void, stream: *const RawStream) {
    // SAFETY: the core passes the context given to it and a stream whose tokens and text
    // are valid for the duration of this call.
    let context = unsafe { &mut *context.cast::<Context>() };
    let stream = unsafe { &*stream };
    let tokens: &[RawToken] = if stream.len == 0 {
        &[]
    } else {
        unsafe { slice::from_raw_parts(stream.tokens, stream.len) }
    };
    let text = unsafe { bytes_of(stream.text, stream.text_len) };
    let spans = context.spans;
    context.outcome = match panic::catch_unwind(AssertUnwindSafe(|| rebuild(tokens, text, spans))) {
        Ok(stream) => Outcome::Tokens(stream),
        Err(payload) => Outcome::Panicked(payload),
    };
}

extern "C" fn on_text(context: *mut c_void, text: *const c_char, len: usize) {
    // SAFETY: as in on_tokens.
    let context = unsafe { &mut *context.cast::<Context>() };
    // SAFETY: the core's text is valid while the callback runs.
    let bytes = unsafe { bytes_of(text, len) };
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

extern "C" fn on_failure(context: *mut c_void, text: *const c_char, len: usize) {
    // SAFETY: as in on_tokens.
    let context = unsafe { &mut *context.cast::<Context>() };
    let text = unsafe { bytes_of(text, len) };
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

/// Rebuilds the output with the compiler's own constructors.
fn rebuild(tokens: &[RawToken], text: &[u8], spans: &[Span]) -> TokenStream {
    // The trees of every group still open, outermost first, each group's after the
    // last; and for each open group, its opening token and where its trees start.
    let mut trees = Vec::new();
    let mut open = Vec::new();
    for raw in tokens {
        let mut tree = match raw.kind {
            GROUP_OPEN => {
                open.push((raw, trees.len()));
                continue;
            }
            GROUP_CLOSE => {
                let (opening, start) = open.pop().expect("unbalanced output group");
                let delimiter = match opening.delimiter {
                    PARENTHESIS => Delimiter::Parenthesis,
                    BRACE => Delimiter::Brace,
                    BRACKET => Delimiter::Bracket,
                    NONE => Delimiter::None,
                    delimiter => panic!("unknown output delimiter {delimiter}"),
                };
                let content = trees.split_off(start).into_iter().collect();
                let mut group = Group::new(delimiter, content);
                // New tokens already carry the call site: skip the bridge call for it.
                if opening.span != 0 {
                    group.set_span(span_of(spans, opening.span));
                }
                trees.push(TokenTree::Group(group));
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
    trees.into_iter().collect()
}

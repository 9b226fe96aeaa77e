//! A proc macro for the compile-fail tests: `negated!(path, literal)` expands to `path!(L)`,
//! where L is one literal token whose own text is the given literal's behind a '-', made with
//! `Literal::from_str` and given the given literal's span.

use proc_macro::{Delimiter, Group, Literal, Punct, Spacing, TokenStream, TokenTree};

#[proc_macro]
pub fn negated(input: TokenStream) -> TokenStream {
    let mut call: Vec<TokenTree> = input.into_iter().collect();
    let literal = match call.pop() {
        Some(TokenTree::Literal(literal)) => literal,
        _ => panic!("expected `path, literal`"),
    };
    call.pop(); // the comma
    let mut negative: Literal = format!("-{}", literal).parse().expect("a negative literal");
    negative.set_span(literal.span());
    call.push(Punct::new('!', Spacing::Alone).into());
    call.push(Group::new(Delimiter::Parenthesis, TokenTree::from(negative).into()).into());
    call.into_iter().collect()
}

//! A proc macro for the compile-fail tests: `invisible!(N, path, tokens...)` expands to
//! `path!(tokens...)` with the tokens wrapped in N nested invisible groups, a nesting that
//! `macro_rules!` cannot produce.

use proc_macro::{Delimiter, Group, Punct, Spacing, TokenStream, TokenTree};

#[proc_macro]
pub fn invisible(input: TokenStream) -> TokenStream {
    let mut parts = vec![Vec::new()];
    for tree in input {
        match &tree {
            TokenTree::Punct(p) if p.as_char() == ',' && parts.len() < 3 => parts.push(Vec::new()),
            _ => parts.last_mut().unwrap().push(tree),
        }
    }
    let depth: usize = parts[0][0].to_string().parse().unwrap();
    let mut stream: TokenStream = parts[2].drain(..).collect();
    for _ in 0..depth {
        stream = TokenTree::from(Group::new(Delimiter::None, stream)).into();
    }
    let mut call = parts[1].clone();
    call.push(Punct::new('!', Spacing::Alone).into());
    call.push(Group::new(Delimiter::Parenthesis, stream).into());
    call.into_iter().collect()
}

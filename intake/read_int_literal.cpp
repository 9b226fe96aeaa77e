#include "intake/read_int_literal.h"

namespace morvane {
namespace {

using base::Optional;
using host::Span;
using host::Token;
using host::TokenStream;
using host::TokenTree;

// One reading position over a stream in which invisible groups are transparent: an
// invisible group's token is stepped over when a token is looked for, which enters its
// content, and the content's end needs no step. Other groups are one token.
class Cursor {
 public:
  explicit Cursor(TokenStream stream) noexcept
      : at_(stream.tokens()), end_(stream.tokens_end()), text_(stream.text()) {}

  // The token at the position, or nothing at the end of the input.
  Optional<TokenTree> peek() noexcept {
    for (; at_ != end_; ++at_) {
      if (at_->kind != MORVANE_TOKEN_GROUP || at_->delimiter != MORVANE_DELIMITER_NONE) {
        return TokenTree(at_, text_);
      }
    }
    return {};
  }

  // Moves past the token that peek() returned.
  void advance() noexcept { at_ = TokenTree(at_, text_).token_end(); }

 private:
  const Token* at_;
  const Token* end_;
  const char* text_;
};

// A group is pointed at by its opening delimiter, any other token by its own span.
Span first_token_span(TokenStream input) {
  const TokenTree first(input.tokens(), input.text());
  if (const auto group = first.group()) return group->span_open();
  return first.span();
}

// `token` is left at the literal token read, which for a negated literal follows the '-'.
Optional<IntLiteral> read_literal(Cursor& cursor, Optional<host::Literal>& token) {
  const Optional<TokenTree> first = cursor.peek();
  if (!first) return {};

  if (const auto literal = first->literal()) {
    const ScannedInt scan = scan_int_text(literal->text());
    if (!scan) return {};
    cursor.advance();
    token = literal;
    return IntLiteral{literal->span(), scan};
  }

  const auto minus = first->punct();
  if (!minus || minus->as_char() != U'-') return {};
  cursor.advance();
  const Optional<TokenTree> next = cursor.peek();
  if (!next) return {};
  const auto literal = next->literal();
  if (!literal) return {};
  // The '-' token is where the negation was written; a literal with a '-' of its own after
  // it is no literal.
  ScannedInt scan = scan_int_text(literal->text());
  if (!scan || scan.negative) return {};
  scan.negative = true;
  cursor.advance();
  token = literal;
  return IntLiteral{minus->span(), scan};
}

}  // namespace

base::Result<IntLiteral, MacroError> read_int_literal(TokenStream input) {
  if (input.empty()) {
    return MacroError::at(Span::call_site(), "unexpected end of input, expected integer literal");
  }
  Cursor cursor(input);
  Optional<host::Literal> token;
  const Optional<IntLiteral> literal = read_literal(cursor, token);
  if (!literal) return MacroError::at(first_token_span(input), "expected integer literal");
  // rustc points at the literal itself, not at a '-' before it.
  if (has_uppercase_radix_prefix(token->text())) {
    return MacroError::at(token->span(), "invalid base prefix for number literal");
  }
  if (const Optional<TokenTree> stray = cursor.peek()) {
    return MacroError::at(stray->span(), "unexpected token");
  }
  return *literal;
}

}  // namespace morvane

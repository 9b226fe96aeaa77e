#include "intake/read_int_literal.h"

namespace morvane {
namespace {

using base::Optional;
using host::Span;
using host::Token;
using host::TokenStream;
using host::TokenTree;

// One reading position over a stream in which invisible groups are transparent: their
// opening and closing tokens are stepped over when a token is looked for. Other groups are
// one token. Only invisible groups are entered, so every closing token met is one of theirs.
class Cursor {
 public:
  explicit Cursor(TokenStream stream) noexcept
      : at_(stream.tokens()),
        end_(stream.tokens_end()),
        text_(stream.text()),
        complete_(stream.complete()) {}

  // The token at the position, or nothing at the end of the input.
  Optional<TokenTree> peek() noexcept {
    for (; at_ != end_; ++at_) {
      if (at_->kind == MORVANE_TOKEN_GROUP_CLOSE) continue;
      if (at_->kind == MORVANE_TOKEN_GROUP_OPEN && at_->delimiter == MORVANE_DELIMITER_NONE) {
        continue;
      }
      return TokenTree(at_, text_);
    }
    return {};
  }

  // Moves past the token that peek() returned.
  void advance() noexcept { at_ = TokenTree(at_, text_).token_end(); }

  // After peek() gave nothing: whether that is only the end of the trees given, after which
  // the input goes on.
  bool at_unknown_rest() const noexcept { return at_ == end_ && !complete_; }

 private:
  const Token* at_;
  const Token* end_;
  const char* text_;
  bool complete_;
};

// A group is pointed at by its opening delimiter, any other token by its own span.
Span first_token_span(TokenStream input) {
  const TokenTree first = *input.begin();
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

NoLiteral error_at(Span span, base::TextView message) { return MacroError::at(span, message); }

}  // namespace

host::Output NoLiteral::output() const {
  if (!error_) return host::Output::needing_whole_input();
  return compile_error_output(*error_);
}

base::Result<IntLiteral, NoLiteral> read_int_literal(TokenStream input) {
  Cursor cursor(input);
  Optional<host::Literal> token;
  const Optional<IntLiteral> literal = read_literal(cursor, token);
  if (!literal) {
    // The literal, or the one after a '-', may be in the trees not given.
    if (cursor.at_unknown_rest()) return NoLiteral::needing_whole_input();
    if (input.empty()) {
      return error_at(Span::call_site(), "unexpected end of input, expected integer literal");
    }
    return error_at(first_token_span(input), "expected integer literal");
  }
  // rustc points at the literal itself, not at a '-' before it.
  if (has_uppercase_radix_prefix(token->text())) {
    return error_at(token->span(), "invalid base prefix for number literal");
  }
  if (const Optional<TokenTree> stray = cursor.peek()) {
    return error_at(stray->span(), "unexpected token");
  }
  if (cursor.at_unknown_rest()) return NoLiteral::needing_whole_input();
  return *literal;
}

}  // namespace morvane

#include "intake/read_int_literal.h"

namespace morvane {
namespace {

using base::Optional;
using base::Text;
using host::Delimiter;
using host::Group;
using host::Span;
using host::TokenStream;
using host::TokenTree;

// One reading position over a stream in which invisible groups are transparent: they are
// entered when a token is looked for and left at their end. Other groups are one token.
class Cursor {
 public:
  explicit Cursor(const TokenStream& stream) { frames_.push_back({&stream, 0}); }

  // The token at the position, or null at the end of the input.
  const TokenTree* peek() {
    while (!frames_.empty()) {
      Frame& frame = frames_.back();
      if (frame.next == frame.stream->size()) {
        frames_.pop_back();
        continue;
      }
      const TokenTree& tree = (*frame.stream)[frame.next];
      const Group* group = tree.group();
      if (group == nullptr || group->delimiter() != Delimiter::None) return &tree;
      ++frame.next;
      frames_.push_back({&group->stream(), 0});
    }
    return nullptr;
  }

  // Moves past the token that peek() returned.
  void advance() { ++frames_.back().next; }

 private:
  struct Frame {
    const TokenStream* stream;
    size_t next;
  };
  base::List<Frame> frames_;
};

// A group is pointed at by its opening delimiter, any other token by its own span.
Span first_token_span(const TokenStream& input) {
  const TokenTree& first = input[0];
  if (const Group* group = first.group()) return group->span_open();
  return first.span();
}

// `token` is left at the literal token read, which for a negated literal follows the '-'.
Optional<IntLiteral> read_literal(Cursor& cursor, const host::Literal*& token) {
  const TokenTree* first = cursor.peek();
  if (first == nullptr) return {};

  if (const host::Literal* literal = first->literal()) {
    Text text = literal->to_string();
    auto scanned = scan_int_text(text);
    if (!scanned) return {};
    cursor.advance();
    token = literal;
    return IntLiteral{base::move(text), literal->span(), base::move(*scanned)};
  }

  const host::Punct* minus = first->punct();
  if (minus == nullptr || minus->as_char() != U'-') return {};
  cursor.advance();
  const TokenTree* next = cursor.peek();
  const host::Literal* literal = next == nullptr ? nullptr : next->literal();
  if (literal == nullptr) return {};
  // A literal with its own '-' prints as this text, and the '-' token is where the
  // negation was written.
  Text text = "-" + literal->to_string().view();
  auto scanned = scan_int_text(text);
  if (!scanned) return {};
  cursor.advance();
  token = literal;
  return IntLiteral{base::move(text), minus->span(), base::move(*scanned)};
}

}  // namespace

base::Result<IntLiteral, MacroError> read_int_literal(const TokenStream& input) {
  if (input.empty()) {
    return MacroError::at(Span::call_site(), "unexpected end of input, expected integer literal");
  }
  Cursor cursor(input);
  const host::Literal* token = nullptr;
  auto literal = read_literal(cursor, token);
  if (!literal) return MacroError::at(first_token_span(input), "expected integer literal");
  // rustc points at the literal itself, not at a '-' before it.
  if (has_uppercase_radix_prefix(literal->text)) {
    return MacroError::at(token->span(), "invalid base prefix for number literal");
  }
  if (const TokenTree* stray = cursor.peek()) {
    return MacroError::at(stray->span(), "unexpected token");
  }
  return base::move(*literal);
}

}  // namespace morvane

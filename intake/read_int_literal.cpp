#include "intake/read_int_literal.h"

#include <vector>

namespace morvane {
namespace {

using host::Delimiter;
using host::Group;
using host::Span;
using host::TokenStream;
using host::TokenTree;

// One reading position over a stream in which invisible groups are transparent: they are
// entered when a token is looked for and left at their end. Other groups are one token.
class Cursor {
 public:
  explicit Cursor(const TokenStream& stream) : frames_{{&stream, 0}} {}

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
    std::size_t next;
  };
  std::vector<Frame> frames_;
};

// A group is pointed at by its opening delimiter, any other token by its own span.
Span first_token_span(const TokenStream& input) {
  const TokenTree& first = input[0];
  if (const Group* group = first.group()) return group->span_open();
  return first.span();
}

std::optional<IntLiteral> read_literal(Cursor& cursor) {
  const TokenTree* token = cursor.peek();
  if (token == nullptr) return std::nullopt;

  if (const host::Literal* literal = token->literal()) {
    std::string text = literal->to_string();
    auto scanned = scan_int_text(text);
    if (!scanned) return std::nullopt;
    cursor.advance();
    return IntLiteral{std::move(text), literal->span(), std::move(*scanned)};
  }

  const host::Punct* minus = token->punct();
  if (minus == nullptr || minus->as_char() != U'-') return std::nullopt;
  cursor.advance();
  const TokenTree* next = cursor.peek();
  const host::Literal* literal = next == nullptr ? nullptr : next->literal();
  if (literal == nullptr) return std::nullopt;
  std::string negated_text = "-" + literal->to_string();
  auto scanned = scan_int_text(negated_text);
  if (!scanned) return std::nullopt;
  auto negated = host::Literal::parse(negated_text);
  if (!negated) return std::nullopt;
  negated->set_span(minus->span());
  cursor.advance();
  return IntLiteral{negated->to_string(), negated->span(), std::move(*scanned)};
}

}  // namespace

std::variant<IntLiteral, MacroError> read_int_literal(const TokenStream& input) {
  if (input.empty()) {
    return MacroError::at(Span::call_site(), "unexpected end of input, expected integer literal");
  }
  Cursor cursor(input);
  auto literal = read_literal(cursor);
  if (!literal) return MacroError::at(first_token_span(input), "expected integer literal");
  if (const TokenTree* stray = cursor.peek()) {
    return MacroError::at(stray->span(), "unexpected token");
  }
  return std::move(*literal);
}

}  // namespace morvane

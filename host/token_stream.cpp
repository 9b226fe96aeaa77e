#include "host/token_stream.h"

namespace morvane::host {
namespace {

// Whether `begin` to `end` are whole trees side by side: no group's content runs past the
// range. Groups' contents are stepped over, so each token is read by the check of the range
// it stands in alone.
bool whole_trees(const Token* begin, const Token* end) {
  for (const Token* at = begin; at != end; ++at) {
    if (at->kind != MORVANE_TOKEN_GROUP) continue;
    if (at->enclosed > static_cast<size_t>(end - at) - 1) return false;
    at += at->enclosed;
  }
  return true;
}

bool known_token(const Token& token, size_t text_len) {
  switch (token.kind) {
    case MORVANE_TOKEN_GROUP:
      return token.delimiter <= MORVANE_DELIMITER_NONE;
    case MORVANE_TOKEN_PUNCT:
      return token.spacing <= MORVANE_SPACING_ALONE;
    case MORVANE_TOKEN_LITERAL:
      if (token.origin > MORVANE_LITERAL_STRING) return false;
      break;
    case MORVANE_TOKEN_IDENT:
      break;
    default:
      return false;
  }
  return token.text_start <= text_len && token.text_len <= text_len - token.text_start;
}

}  // namespace

// The whole stream, then each group's content: a group's bounds are checked, by the range
// it stands in, before its content is.
base::Optional<TokenStream> checked_stream(const morvane_stream& stream) {
  const Token* tokens = stream.len == 0 ? nullptr : stream.tokens;
  const Token* end = tokens + stream.len;
  if (!whole_trees(tokens, end)) return {};
  for (const Token* at = tokens; at != end; ++at) {
    if (!known_token(*at, stream.text_len)) return {};
    if (at->kind == MORVANE_TOKEN_GROUP && !whole_trees(at + 1, at + 1 + at->enclosed)) return {};
  }
  return TokenStream(tokens, end, stream.text_len == 0 ? "" : stream.text);
}

void TokenBuffer::reserve(size_t tokens, size_t text) {
  tokens_.reserve(tokens);
  text_.reserve(text);
}

Token& TokenBuffer::push(morvane_token_kind kind, Span span) {
  Token& token = tokens_.emplace_back();
  token.kind = static_cast<uint8_t>(kind);
  token.span = token.span_open = token.span_close = span.crossing();
  return token;
}

void TokenBuffer::push_text(Token& token, TextView text) {
  token.text_start = text_.size();
  token.text_len = text.size();
  text_ += text;
}

void TokenBuffer::push_punct(char32_t ch, Spacing spacing, Span span) {
  Token& token = push(MORVANE_TOKEN_PUNCT, span);
  token.ch = static_cast<uint32_t>(ch);
  token.spacing = static_cast<uint8_t>(spacing);
}

void TokenBuffer::push_ident(TextView name, Span span) {
  push_text(push(MORVANE_TOKEN_IDENT, span), name);
}

void TokenBuffer::push_literal(TextView text, Span span, Literal::Origin origin) {
  Token& token = push(MORVANE_TOKEN_LITERAL, span);
  token.origin = static_cast<uint8_t>(origin);
  push_text(token, text);
}

size_t TokenBuffer::open_group(Delimiter delimiter, Span whole, Span open, Span close) {
  Token& token = push(MORVANE_TOKEN_GROUP, whole);
  token.delimiter = static_cast<uint8_t>(delimiter);
  token.span_open = open.crossing();
  token.span_close = close.crossing();
  return tokens_.size() - 1;
}

void TokenBuffer::close_group(size_t opened) noexcept {
  tokens_[opened].enclosed = tokens_.size() - opened - 1;
}

}  // namespace morvane::host

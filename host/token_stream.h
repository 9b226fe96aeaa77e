// The token model the expanders are written against: the shapes of the compiler's
// proc-macro interface, as light views of flat tokens. A stream is one array of tokens, in
// which a group is its token, counting the tokens of its content, then that content, and one
// text that holds every identifier's and literal's text: the very form in which it crosses
// from the compiler, so the input is read where it lies, and an output is handed over as it
// is built.
#pragma once

#include "base/config.h"

#include <stddef.h>
#include <stdint.h>

#include "base/list.h"
#include "base/optional.h"
#include "base/text.h"
#include "host/bridge.h"
#include "host/span.h"

namespace morvane::host {

using base::Text;
using base::TextView;

// One token as it crosses (host/bridge.h).
using Token = morvane_token;

enum class Delimiter : uint8_t {
  Parenthesis = MORVANE_DELIMITER_PARENTHESIS,
  Brace = MORVANE_DELIMITER_BRACE,
  Bracket = MORVANE_DELIMITER_BRACKET,
  None = MORVANE_DELIMITER_NONE,
};
enum class Spacing : uint8_t { Joint = MORVANE_SPACING_JOINT, Alone = MORVANE_SPACING_ALONE };

// An ordered, possibly empty sequence of trees, viewed: it owns nothing, and copying it
// copies three pointers.
class TokenStream {
 public:
  // `tokens` to `end` must be whole trees; `text` is the text their offsets count from.
  TokenStream(const Token* tokens, const Token* end, const char* text) noexcept
      : tokens_(tokens), end_(end), text_(text) {}

  bool empty() const noexcept { return tokens_ == end_; }

  // The flat tokens, groups' contents included.
  const Token* tokens() const noexcept { return tokens_; }
  const Token* tokens_end() const noexcept { return end_; }
  const char* text() const noexcept { return text_; }

 private:
  const Token* tokens_;
  const Token* end_;
  const char* text_;
};

// The stream a crossing's tokens spell, checked once: every kind and delimiter known,
// every group's content inside the range it stands in, every text inside the stream's
// text. Nothing for tokens that spell no stream. Reads each token twice and allocates
// nothing.
base::Optional<TokenStream> checked_stream(const morvane_stream& stream);

class Group {
 public:
  explicit Group(const Token* token) noexcept : token_(token) {}

  Span span_open() const noexcept { return Span::from_crossing(token_->span_open); }

 private:
  const Token* token_;
};

class Punct {
 public:
  explicit Punct(const Token* token) noexcept : token_(token) {}

  char32_t as_char() const noexcept { return token_->ch; }
  Span span() const noexcept { return Span::from_crossing(token_->span); }

 private:
  const Token* token_;
};

class Literal {
 public:
  // How the literal was made. The compiler crossing rebuilds an output literal with the
  // compiler's constructor of the same name, so it must know which one made it.
  enum class Origin : uint8_t { Lexed = MORVANE_LITERAL_LEXED, String = MORVANE_LITERAL_STRING };

  explicit Literal(const Token* token, const char* text) noexcept : token_(token), text_(text) {}

  // The printed form of a lexed literal; the value of a string literal.
  TextView text() const noexcept { return TextView(text_ + token_->text_start, token_->text_len); }
  Span span() const noexcept { return Span::from_crossing(token_->span); }

 private:
  const Token* token_;
  const char* text_;
};

// A group, a punctuation, a literal, or an identifier, which the expanders only step over.
class TokenTree {
 public:
  explicit TokenTree(const Token* token, const char* text) noexcept : token_(token), text_(text) {}

  base::Optional<Group> group() const noexcept {
    if (token_->kind != MORVANE_TOKEN_GROUP) return {};
    return Group(token_);
  }
  base::Optional<Punct> punct() const noexcept {
    if (token_->kind != MORVANE_TOKEN_PUNCT) return {};
    return Punct(token_);
  }
  base::Optional<Literal> literal() const noexcept {
    if (token_->kind != MORVANE_TOKEN_LITERAL) return {};
    return Literal(token_, text_);
  }

  // The tree's own span; for a group, the span of the whole group.
  Span span() const noexcept { return Span::from_crossing(token_->span); }
  // The token after the tree, past a group's content.
  const Token* token_end() const noexcept {
    return token_ + 1 + (token_->kind == MORVANE_TOKEN_GROUP ? token_->enclosed : 0);
  }

 private:
  const Token* token_;
  const char* text_;
};

// A stream that owns its tokens: one array and one text, so that copying it is a copy of
// each and freeing it a free of each, whatever its groups' nesting. Built front to back.
class TokenBuffer {
 public:
  const base::List<Token>& tokens() const noexcept { return tokens_; }
  const Text& text() const noexcept { return text_; }

  void reserve(size_t tokens, size_t text);
  void push_punct(char32_t ch, Spacing spacing, Span span = Span::call_site());
  void push_ident(TextView name, Span span);
  void push_literal(TextView text, Span span, Literal::Origin origin = Literal::Origin::Lexed);
  // Starts a group, whose content is what is pushed until close_group is given what this
  // returns. A new group carries the call-site span, as the compiler's Group::new does.
  size_t open_group(Delimiter delimiter, Span whole = Span::call_site(),
                    Span open = Span::call_site(), Span close = Span::call_site());
  void close_group(size_t opened) noexcept;

 private:
  Token& push(morvane_token_kind kind, Span span);
  void push_text(Token& token, TextView text);

  base::List<Token> tokens_;
  Text text_;
};

}  // namespace morvane::host

// Flat tokens read in full, for the tests and the fuzzers. The core's views
// (host/token_stream.h) give only what the expanders read; these give every field a test
// checks or copies: delimiters, spacing, identifiers, literals' origins, closing spans, the
// trees of a stream side by side, and spans by the handles that a test gives out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/text.h"
#include "host/token_stream.h"

namespace morvane::host {

// The core never compares spans; the tests do, handle and flag alike.
constexpr bool operator==(Span a, Span b) noexcept { return a.crossing() == b.crossing(); }
constexpr bool operator!=(Span a, Span b) noexcept { return !(a == b); }

}  // namespace morvane::host

namespace morvane::testing {

// The span of a handle that a test or a fuzzer gives out, and the handle of a span.
constexpr host::Span span_of_handle(std::uint64_t handle) noexcept {
  return host::Span::from_crossing(handle);
}
constexpr std::uint64_t handle_of(host::Span span) noexcept {
  return span.crossing() & ~MORVANE_SPAN_RESOLVED_AT_CALL_SITE;
}

inline host::TokenStream stream_of(const host::TokenBuffer& buffer) noexcept {
  return host::TokenStream(buffer.tokens().begin(), buffer.tokens().end(), buffer.text().data());
}

class Group {
 public:
  Group(const morvane_token* token, const char* text) noexcept : token_(token), text_(text) {}

  host::Delimiter delimiter() const noexcept { return host::Delimiter{token_->delimiter}; }
  host::TokenStream stream() const noexcept {
    return host::TokenStream(token_ + 1, token_ + 1 + token_->enclosed, text_);
  }
  host::Span span() const noexcept { return host::Span::from_crossing(token_->span); }
  host::Span span_open() const noexcept { return host::Span::from_crossing(token_->span_open); }
  host::Span span_close() const noexcept { return host::Span::from_crossing(token_->span_close); }

 private:
  const morvane_token* token_;
  const char* text_;
};

class Punct {
 public:
  explicit Punct(const morvane_token* token) noexcept : token_(token) {}

  char32_t as_char() const noexcept { return token_->ch; }
  host::Spacing spacing() const noexcept { return host::Spacing{token_->spacing}; }
  host::Span span() const noexcept { return host::Span::from_crossing(token_->span); }

 private:
  const morvane_token* token_;
};

class Ident {
 public:
  Ident(const morvane_token* token, const char* text) noexcept : token_(token), text_(text) {}

  base::TextView to_string() const noexcept {
    return base::TextView(text_ + token_->text_start, token_->text_len);
  }
  host::Span span() const noexcept { return host::Span::from_crossing(token_->span); }

 private:
  const morvane_token* token_;
  const char* text_;
};

class Literal {
 public:
  Literal(const morvane_token* token, const char* text) noexcept : token_(token), text_(text) {}

  host::Literal::Origin origin() const noexcept { return host::Literal::Origin{token_->origin}; }
  base::TextView text() const noexcept {
    return base::TextView(text_ + token_->text_start, token_->text_len);
  }
  host::Span span() const noexcept { return host::Span::from_crossing(token_->span); }

 private:
  const morvane_token* token_;
  const char* text_;
};

// One of the four kinds of tree; a group with its content.
class Tree {
 public:
  Tree(const morvane_token* token, const char* text) noexcept : token_(token), text_(text) {}

  std::optional<Group> group() const noexcept {
    if (token_->kind != MORVANE_TOKEN_GROUP) return std::nullopt;
    return Group(token_, text_);
  }
  std::optional<Ident> ident() const noexcept {
    if (token_->kind != MORVANE_TOKEN_IDENT) return std::nullopt;
    return Ident(token_, text_);
  }
  std::optional<Punct> punct() const noexcept {
    if (token_->kind != MORVANE_TOKEN_PUNCT) return std::nullopt;
    return Punct(token_);
  }
  std::optional<Literal> literal() const noexcept {
    if (token_->kind != MORVANE_TOKEN_LITERAL) return std::nullopt;
    return Literal(token_, text_);
  }

  // For a group, the whole group's.
  host::Span span() const noexcept { return host::Span::from_crossing(token_->span); }
  const morvane_token* token() const noexcept { return token_; }
  // The token after the tree, past a group's content.
  const morvane_token* token_end() const noexcept {
    return token_ + 1 + (token_->kind == MORVANE_TOKEN_GROUP ? token_->enclosed : 0);
  }

 private:
  const morvane_token* token_;
  const char* text_;
};

// The trees of a stream, side by side.
inline std::vector<Tree> trees(host::TokenStream stream) {
  std::vector<Tree> out;
  for (const morvane_token* at = stream.tokens(); at != stream.tokens_end();) {
    out.emplace_back(at, stream.text());
    at = out.back().token_end();
  }
  return out;
}

}  // namespace morvane::testing

// The token model the expanders are written against: the same shapes the compiler's
// proc-macro interface has, owning plain C++ data so it serves the compiler crossing and
// the tests alike.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "host/span.h"

namespace morvane::host {

enum class Delimiter : std::uint8_t { Parenthesis, Brace, Bracket, None };
enum class Spacing : std::uint8_t { Joint, Alone };

class TokenTree;

// An ordered, possibly empty sequence of trees; groups are not flattened.
class TokenStream {
 public:
  TokenStream() = default;
  TokenStream(std::initializer_list<TokenTree> trees);
  TokenStream(const TokenStream&) = default;
  TokenStream(TokenStream&&) noexcept = default;
  TokenStream& operator=(const TokenStream&) = default;
  TokenStream& operator=(TokenStream&&) noexcept = default;
  ~TokenStream();
  explicit TokenStream(std::vector<TokenTree> trees) noexcept;

  bool empty() const noexcept;
  std::size_t size() const noexcept;
  const TokenTree& operator[](std::size_t i) const noexcept;
  std::vector<TokenTree>::const_iterator begin() const noexcept;
  std::vector<TokenTree>::const_iterator end() const noexcept;

  void reserve(std::size_t n);
  void push_back(TokenTree tree);
  void append(TokenStream other);

 private:
  std::vector<TokenTree> trees_;
};

class Group {
 public:
  // A new group carries the call-site span, as the compiler's Group::new does.
  Group(Delimiter delimiter, TokenStream stream) noexcept;
  // A group as the compiler lexed it.
  Group(Delimiter delimiter, TokenStream stream, Span open, Span close, Span whole) noexcept;

  Delimiter delimiter() const noexcept { return delimiter_; }
  const TokenStream& stream() const noexcept { return stream_; }
  Span span() const noexcept { return whole_; }
  Span span_open() const noexcept { return open_; }
  Span span_close() const noexcept { return close_; }
  // Sets the open, close and whole span to one span.
  void set_span(Span span) noexcept { open_ = close_ = whole_ = span; }

 private:
  friend class TokenStream;  // takes nested streams apart without recursion

  Delimiter delimiter_;
  TokenStream stream_;
  Span open_ = Span::call_site();
  Span close_ = Span::call_site();
  Span whole_ = Span::call_site();
};

class Punct {
 public:
  Punct(char32_t ch, Spacing spacing, Span span = Span::call_site()) noexcept
      : ch_(ch), spacing_(spacing), span_(span) {}

  char32_t as_char() const noexcept { return ch_; }
  Spacing spacing() const noexcept { return spacing_; }
  Span span() const noexcept { return span_; }
  void set_span(Span span) noexcept { span_ = span; }

 private:
  char32_t ch_;
  Spacing spacing_;
  Span span_;
};

// A plain (not raw) identifier.
class Ident {
 public:
  Ident(std::string name, Span span) noexcept : name_(std::move(name)), span_(span) {}

  const std::string& to_string() const noexcept { return name_; }
  Span span() const noexcept { return span_; }

 private:
  std::string name_;
  Span span_;
};

class Literal {
 public:
  // How the literal was made. The compiler crossing rebuilds an output literal with the
  // compiler's constructor of the same name, so it must know which one made it.
  enum class Origin : std::uint8_t { Lexed, U8Suffixed, String };

  // A literal as the compiler lexed it: `text` is its printed form.
  Literal(std::string text, Span span) noexcept
      : text_(std::move(text)), span_(span), origin_(Origin::Lexed) {}

  // The decimal digits of `value` followed by "u8".
  static Literal u8_suffixed(std::uint8_t value) noexcept;
  // A string literal whose value is `value`, escaped the way Rust prints one.
  static Literal string(std::string_view value);
  // An integer literal from its text, optionally preceded by '-'; nothing for a text
  // that does not start that way. The result carries the call-site span.
  static std::optional<Literal> parse(std::string_view text);

  // The printed form: as lexed, or as the compiler prints what the constructor made.
  std::string to_string() const;
  Span span() const noexcept { return span_; }
  void set_span(Span span) noexcept { span_ = span; }

  Origin origin() const noexcept { return origin_; }
  // The byte of a u8_suffixed literal.
  std::uint8_t u8_value() const noexcept { return u8_value_; }
  // What the literal was made from: the printed text of a lexed one, the value of a
  // string literal, nothing for a u8_suffixed one (its byte says it all). Arrays of a
  // million bytes are made of these, so they hold no text they do not need.
  const std::string& source_text() const noexcept { return text_; }
  const std::string& string_value() const noexcept { return text_; }

 private:
  Literal(Origin origin, std::string text, std::uint8_t u8_value) noexcept
      : text_(std::move(text)), span_(Span::call_site()), origin_(origin), u8_value_(u8_value) {}

  std::string text_;
  Span span_;
  Origin origin_;
  std::uint8_t u8_value_ = 0;
};

class TokenTree {
 public:
  TokenTree(Group group) noexcept : tree_(std::move(group)) {}
  TokenTree(Ident ident) noexcept : tree_(std::move(ident)) {}
  TokenTree(Punct punct) noexcept : tree_(punct) {}
  TokenTree(Literal literal) noexcept : tree_(std::move(literal)) {}

  const Group* group() const noexcept { return std::get_if<Group>(&tree_); }
  const Ident* ident() const noexcept { return std::get_if<Ident>(&tree_); }
  const Punct* punct() const noexcept { return std::get_if<Punct>(&tree_); }
  const Literal* literal() const noexcept { return std::get_if<Literal>(&tree_); }

  // The tree's own span; for a group, the span of the whole group.
  Span span() const noexcept;

 private:
  friend class TokenStream;

  std::variant<Group, Ident, Punct, Literal> tree_;
};

// Defined here, where TokenTree is complete: the stream's vector needs it.
inline TokenStream::TokenStream(std::initializer_list<TokenTree> trees) : trees_(trees) {}
inline TokenStream::TokenStream(std::vector<TokenTree> trees) noexcept : trees_(std::move(trees)) {}
inline bool TokenStream::empty() const noexcept { return trees_.empty(); }
inline std::size_t TokenStream::size() const noexcept { return trees_.size(); }
inline const TokenTree& TokenStream::operator[](std::size_t i) const noexcept { return trees_[i]; }
inline std::vector<TokenTree>::const_iterator TokenStream::begin() const noexcept {
  return trees_.begin();
}
inline std::vector<TokenTree>::const_iterator TokenStream::end() const noexcept {
  return trees_.end();
}
inline void TokenStream::reserve(std::size_t n) { trees_.reserve(n); }
inline void TokenStream::push_back(TokenTree tree) { trees_.push_back(std::move(tree)); }

inline Group::Group(Delimiter delimiter, TokenStream stream) noexcept
    : delimiter_(delimiter), stream_(std::move(stream)) {}
inline Group::Group(Delimiter delimiter, TokenStream stream, Span open, Span close,
                    Span whole) noexcept
    : delimiter_(delimiter),
      stream_(std::move(stream)),
      open_(open),
      close_(close),
      whole_(whole) {}

}  // namespace morvane::host

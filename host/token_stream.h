// The token model the expanders are written against: the same shapes the compiler's
// proc-macro interface has, owning plain C++ data so it serves the compiler crossing and
// the tests alike.

#pragma once

#include <stddef.h>
#include <stdint.h>

#include <initializer_list>

#include "base/list.h"
#include "base/move.h"
#include "base/optional.h"
#include "base/text.h"
#include "host/span.h"

namespace morvane::host {

using base::Text;
using base::TextView;

enum class Delimiter : uint8_t { Parenthesis, Brace, Bracket, None };
enum class Spacing : uint8_t { Joint, Alone };

class TokenTree;

// An ordered, possibly empty sequence of trees; groups are not flattened.
class TokenStream {
 public:
  TokenStream() noexcept = default;
  TokenStream(std::initializer_list<TokenTree> trees);
  TokenStream(const TokenStream& other);
  TokenStream(TokenStream&&) noexcept = default;
  TokenStream& operator=(const TokenStream& other);
  TokenStream& operator=(TokenStream&&) noexcept = default;
  ~TokenStream();
  explicit TokenStream(base::List<TokenTree> trees) noexcept;

  bool empty() const noexcept;
  size_t size() const noexcept;
  const TokenTree& operator[](size_t i) const noexcept;
  const TokenTree* begin() const noexcept;
  const TokenTree* end() const noexcept;

  void reserve(size_t n);
  // Appends a tree, made in place when given a Group, Ident, Punct or Literal.
  template <class Tree>
  void push_back(Tree&& tree) {
    trees_.emplace_back(base::forward<Tree>(tree));
  }
  void append(TokenStream other);

 private:
  base::List<TokenTree> trees_;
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
  Ident(Text name, Span span) noexcept : name_(base::move(name)), span_(span) {}

  const Text& to_string() const noexcept { return name_; }
  Span span() const noexcept { return span_; }

 private:
  Text name_;
  Span span_;
};

// The printed form of Literal::u8_suffixed(value), its decimal digits then "u8": how many
// characters it takes, and writing it at `out`, which returns where it ends. Inline, because
// an array's text is written a byte at a time.
inline size_t u8_suffixed_size(uint8_t value) { return value >= 100 ? 5 : value >= 10 ? 4 : 3; }
inline char* write_u8_suffixed(uint8_t value, char* out) {
  if (value >= 100) *out++ = static_cast<char>('0' + value / 100);
  if (value >= 10) *out++ = static_cast<char>('0' + value / 10 % 10);
  *out++ = static_cast<char>('0' + value % 10);
  *out++ = 'u';
  *out++ = '8';
  return out;
}

class Literal {
 public:
  // How the literal was made. The compiler crossing rebuilds an output literal with the
  // compiler's constructor of the same name, so it must know which one made it.
  enum class Origin : uint8_t { Lexed, U8Suffixed, String };

  // A literal as the compiler lexed it: `text` is its printed form.
  Literal(Text text, Span span) noexcept
      : text_(base::move(text)), span_(span), origin_(Origin::Lexed) {}

  // The decimal digits of `value` followed by "u8".
  static Literal u8_suffixed(uint8_t value) noexcept;
  // A string literal whose value is `value`, escaped the way Rust prints one.
  static Literal string(TextView value);
  // An integer literal from its text, optionally preceded by '-'; nothing for a text
  // that does not start that way. The result carries the call-site span.
  static base::Optional<Literal> parse(TextView text);

  // The printed form: as lexed, or as the compiler prints what the constructor made.
  Text to_string() const;
  // Appends the printed form to `text`.
  void append_to(Text& text) const;
  Span span() const noexcept { return span_; }
  void set_span(Span span) noexcept { span_ = span; }

  Origin origin() const noexcept { return origin_; }
  // The byte of a u8_suffixed literal.
  uint8_t u8_value() const noexcept { return u8_value_; }
  // What the literal was made from: the printed text of a lexed one, the value of a
  // string literal, nothing for a u8_suffixed one (its byte says it all). Arrays of a
  // million bytes are made of these, so they hold no text they do not need.
  const Text& source_text() const noexcept { return text_; }

 private:
  Literal(Origin origin, Text text, uint8_t u8_value) noexcept
      : text_(base::move(text)), span_(Span::call_site()), origin_(origin), u8_value_(u8_value) {}

  Text text_;
  Span span_;
  Origin origin_;
  uint8_t u8_value_ = 0;
};

// One of the four kinds of tree, held in place.
class TokenTree {
 public:
  TokenTree(Group group) noexcept : kind_(Kind::Group) { new (&group_) Group(base::move(group)); }
  TokenTree(Ident ident) noexcept : kind_(Kind::Ident) { new (&ident_) Ident(base::move(ident)); }
  TokenTree(Punct punct) noexcept : kind_(Kind::Punct) { new (&punct_) Punct(punct); }
  TokenTree(Literal literal) noexcept : kind_(Kind::Literal) {
    new (&literal_) Literal(base::move(literal));
  }
  TokenTree(const TokenTree& other);
  TokenTree(TokenTree&& other) noexcept;
  TokenTree& operator=(const TokenTree& other);
  TokenTree& operator=(TokenTree&& other) noexcept;
  ~TokenTree();

  const Group* group() const noexcept { return kind_ == Kind::Group ? &group_ : nullptr; }
  const Ident* ident() const noexcept { return kind_ == Kind::Ident ? &ident_ : nullptr; }
  const Punct* punct() const noexcept { return kind_ == Kind::Punct ? &punct_ : nullptr; }
  const Literal* literal() const noexcept { return kind_ == Kind::Literal ? &literal_ : nullptr; }

  // The tree's own span; for a group, the span of the whole group.
  Span span() const noexcept;

 private:
  friend class TokenStream;
  enum class Kind : uint8_t { Group, Ident, Punct, Literal };

  void destroy() noexcept;

  Kind kind_;
  union {
    Group group_;
    Ident ident_;
    Punct punct_;
    Literal literal_;
  };
};

// Defined here, where TokenTree is complete: the stream's list needs it.
inline TokenStream::TokenStream(std::initializer_list<TokenTree> trees) : trees_(trees) {}
inline TokenStream::TokenStream(base::List<TokenTree> trees) noexcept : trees_(base::move(trees)) {}
inline bool TokenStream::empty() const noexcept { return trees_.empty(); }
inline size_t TokenStream::size() const noexcept { return trees_.size(); }
inline const TokenTree& TokenStream::operator[](size_t i) const noexcept { return trees_[i]; }
inline const TokenTree* TokenStream::begin() const noexcept { return trees_.begin(); }
inline const TokenTree* TokenStream::end() const noexcept { return trees_.end(); }
inline void TokenStream::reserve(size_t n) { trees_.reserve(n); }

inline Group::Group(Delimiter delimiter, TokenStream stream) noexcept
    : delimiter_(delimiter), stream_(base::move(stream)) {}
inline Group::Group(Delimiter delimiter, TokenStream stream, Span open, Span close,
                    Span whole) noexcept
    : delimiter_(delimiter),
      stream_(base::move(stream)),
      open_(open),
      close_(close),
      whole_(whole) {}

}  // namespace morvane::host

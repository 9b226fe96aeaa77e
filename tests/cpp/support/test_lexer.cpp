#include "support/test_lexer.h"

#include <stdexcept>

namespace morvane::testing {
namespace {

using host::Delimiter;
using host::Group;
using host::Span;
using host::TokenStream;

constexpr std::string_view kInvisibleOpen = "\u00ab";   // «
constexpr std::string_view kInvisibleClose = "\u00bb";  // »
constexpr std::string_view kPunctuation = "!#$%&*+,-./:;<=>?@^|~";

bool is_ident_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

bool is_punct(char c) { return kPunctuation.find(c) != std::string_view::npos; }

class Lexer {
 public:
  explicit Lexer(Source& source) : source_(source), text_(source.text) {}

  TokenStream lex_all() {
    TokenStream stream = lex_until("");
    if (pos_ != text_.size()) fail("unmatched closing delimiter");
    return stream;
  }

 private:
  struct OpenDelimiter {
    Delimiter delimiter;
    std::string_view open, close;
  };

  [[noreturn]] void fail(const char* what) const {
    throw std::invalid_argument(std::string(what) + " at byte " + std::to_string(pos_) + " of `" +
                                std::string(text_) + "`");
  }

  Span span_of(std::size_t begin, std::size_t end) {
    source_.ranges.emplace_back(begin, end);
    return Span::from_handle(source_.ranges.size() - 1);
  }

  bool at(std::string_view s) const { return text_.compare(pos_, s.size(), s) == 0; }

  // Identifier bytes, which include non-ASCII ones, but never the invisible delimiters.
  bool at_ident_byte() const {
    return pos_ < text_.size() && is_ident_byte(text_[pos_]) && !at(kInvisibleOpen) &&
           !at(kInvisibleClose);
  }

  void skip_space() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\n')) ++pos_;
  }

  static const OpenDelimiter* opening(std::string_view rest) {
    static const OpenDelimiter kDelimiters[] = {
        {Delimiter::Parenthesis, "(", ")"},
        {Delimiter::Bracket, "[", "]"},
        {Delimiter::Brace, "{", "}"},
        {Delimiter::None, kInvisibleOpen, kInvisibleClose},
    };
    for (const auto& d : kDelimiters) {
      if (rest.compare(0, d.open.size(), d.open) == 0) return &d;
    }
    return nullptr;
  }

  TokenStream lex_until(std::string_view close) {
    TokenStream stream;
    for (skip_space(); pos_ < text_.size(); skip_space()) {
      if (!close.empty() && at(close)) return stream;
      if (at(")") || at("]") || at("}") || at(kInvisibleClose)) {
        if (close.empty()) return stream;
        fail("mismatched closing delimiter");
      }
      stream.push_back(lex_tree());
    }
    if (!close.empty()) fail("unclosed group");
    return stream;
  }

  host::TokenTree lex_tree() {
    const std::size_t begin = pos_;
    if (const OpenDelimiter* d = opening(text_.substr(pos_))) {
      pos_ += d->open.size();
      const Span open = span_of(begin, pos_);
      TokenStream inner = lex_until(d->close);
      const std::size_t close_begin = pos_;
      pos_ += d->close.size();
      const Span close = span_of(close_begin, pos_);
      return Group(d->delimiter, std::move(inner), open, close, span_of(begin, pos_));
    }
    const char c = text_[pos_];
    if (c == '`') {
      const std::size_t end = text_.find('`', pos_ + 1);
      if (end == std::string_view::npos) fail("unclosed `");
      pos_ = end + 1;
      return host::Literal(std::string(text_.substr(begin + 1, end - begin - 1)),
                           span_of(begin, pos_));
    }
    if (c == '"' || c == '\'' ||
        ((c == 'b' || c == 'c') && pos_ + 1 < text_.size() &&
         (text_[pos_ + 1] == '"' || text_[pos_ + 1] == '\''))) {
      return lex_quoted();
    }
    if (c >= '0' && c <= '9') return lex_number();
    if (at_ident_byte()) {
      while (at_ident_byte()) ++pos_;
      return host::Ident(std::string(text_.substr(begin, pos_ - begin)), span_of(begin, pos_));
    }
    if (is_punct(c)) {
      ++pos_;
      const bool joint = pos_ < text_.size() && is_punct(text_[pos_]);
      return host::Punct(static_cast<char32_t>(c),
                         joint ? host::Spacing::Joint : host::Spacing::Alone, span_of(begin, pos_));
    }
    fail("unexpected character");
  }

  host::TokenTree lex_quoted() {
    const std::size_t begin = pos_;
    if (text_[pos_] != '"' && text_[pos_] != '\'') ++pos_;  // b or c prefix
    const char quote = text_[pos_++];
    while (pos_ < text_.size() && text_[pos_] != quote) pos_ += text_[pos_] == '\\' ? 2 : 1;
    if (pos_ >= text_.size()) fail("unclosed quote");
    ++pos_;
    return host::Literal(std::string(text_.substr(begin, pos_ - begin)), span_of(begin, pos_));
  }

  // Digits, letters and '_', a '.' before a digit, and the sign of a decimal exponent:
  // enough for 0x_00FF_u16, 1.0, 1e3 and 1e-3.
  host::TokenTree lex_number() {
    const std::size_t begin = pos_;
    const bool prefixed = at("0x") || at("0o") || at("0b");
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      const char prev = pos_ > begin ? text_[pos_ - 1] : '\0';
      const bool next_is_digit =
          pos_ + 1 < text_.size() && text_[pos_ + 1] >= '0' && text_[pos_ + 1] <= '9';
      if (at_ident_byte() || (c == '.' && next_is_digit) ||
          ((c == '+' || c == '-') && !prefixed && (prev == 'e' || prev == 'E'))) {
        ++pos_;
      } else {
        break;
      }
    }
    return host::Literal(std::string(text_.substr(begin, pos_ - begin)), span_of(begin, pos_));
  }

  Source& source_;
  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

// By place alone: where names resolve is no part of it.
std::string Source::describe(host::Span span) const {
  if (span.handle() == host::Span::call_site().handle()) return "call site";
  if (span.handle() >= ranges.size()) return "unknown span " + std::to_string(span.handle());
  const auto [begin, end] = ranges[span.handle()];
  return text.substr(begin, end - begin) + "@" + std::to_string(begin);
}

Source lex(std::string_view text) {
  Source source;
  source.text = std::string(text);
  source.ranges.emplace_back(0, text.size());
  source.stream = Lexer(source).lex_all();
  return source;
}

namespace {

host::TokenStream at_call_site(const host::TokenStream& stream) {
  host::TokenStream out;
  for (const host::TokenTree& tree : stream) {
    if (const host::Group* group = tree.group()) {
      out.push_back(host::Group(group->delimiter(), at_call_site(group->stream())));
    } else if (const host::Punct* punct = tree.punct()) {
      out.push_back(host::Punct(punct->as_char(), punct->spacing()));
    } else if (const host::Ident* ident = tree.ident()) {
      out.push_back(host::Ident(ident->to_string(), host::Span::call_site()));
    } else {
      host::Literal literal = *tree.literal();
      literal.set_span(host::Span::call_site());
      out.push_back(std::move(literal));
    }
  }
  return out;
}

}  // namespace

host::TokenStream lex_at_call_site(std::string_view text) { return at_call_site(lex(text).stream); }

}  // namespace morvane::testing

/*
 * Lexes a small part of Rust's syntax into host tokens whose spans are handles into a table of
 * byte ranges. lex fills a Source through Lexer, and Source::describe turns a handle back into
 * text and offset, so a span has meaning only with the Source it was made for. « and » stand for
 * the delimiters of invisible groups, and backquotes enclose the exact text of one literal. The
 * functions at the end rebuild a stream in a new buffer, keeping its spans or putting all of them
 * at the call site. Unbalanced groups and characters outside this syntax throw
 * std::invalid_argument.
 */
#include "support/test_lexer.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace morvane::testing {
namespace {

using host::Delimiter;
using host::Span;

// Each mark is two bytes in UTF-8, both above 0x7f, so is_ident_byte alone would accept them and
// at_ident_byte has to exclude them.
constexpr std::string_view kInvisibleOpen = "\u00ab";   // «
constexpr std::string_view kInvisibleClose = "\u00bb";  // »
constexpr std::string_view kPunctuation = "!#$%&*+,-./:;<=>?@^|~";

// Takes every byte of a non-ASCII character without looking at its Unicode class, so such
// characters stay whole inside idents and numbers.
bool is_ident_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

bool is_punct(char c) { return kPunctuation.find(c) != std::string_view::npos; }

class Lexer {
 public:
  // text_ is a view of source.text, which must be set before this and stay unchanged while lexing.
  explicit Lexer(Source& source) : source_(source), text_(source.text) {}

  // Groups by a stack of the open ones, not by recursion: tests nest them a hundred
  // thousand deep.
  void lex_all() {
    // One group still open: the table row that names its closing delimiter, where it began, the
    // number close_group needs, and the two spans still to be completed.
    struct Open {
      const OpenDelimiter* delimiter;
      std::size_t begin, group;
      Span whole, close;
    };
    std::vector<Open> open;
    for (skip_space(); pos_ < text_.size(); skip_space()) {
      if (!open.empty() && at(open.back().delimiter->close)) {
        // Copied, because pop_back destroys the entry while its fields are still needed.
        const Open group = open.back();
        open.pop_back();
        const std::size_t close_begin = pos_;
        pos_ += group.delimiter->close.size();
        // For `(5)` at the start of the text, close becomes bytes 2 to 3 and whole becomes 0 to 3,
        // the end not included.
        source_.ranges[handle_of(group.close)] = {close_begin, pos_};
        source_.ranges[handle_of(group.whole)] = {group.begin, pos_};
        out().close_group(group.group);
        continue;
      }
      // The innermost group's own closing delimiter was handled above, so whatever closes here
      // matches nothing.
      if (at(")") || at("]") || at("}") || at(kInvisibleClose)) {
        fail(open.empty() ? "unmatched closing delimiter" : "mismatched closing delimiter");
      }
      const std::size_t begin = pos_;
      if (const OpenDelimiter* d = opening(text_.substr(pos_))) {
        pos_ += d->open.size();
        // The whole group's range and its closing one are known at its end: their handles
        // are taken now, and their ranges filled in then.
        const Span whole = span_of(begin, begin);
        const Span open_span = span_of(begin, pos_);
        const Span close = span_of(begin, begin);
        open.push_back(
            {d, begin, out().open_group(d->delimiter, whole, open_span, close), whole, close});
        continue;
      }
      lex_leaf();
    }
    if (!open.empty()) fail("unclosed group");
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

  // Every call adds a range and its index becomes the handle. Ranges may be overwritten later but
  // not removed or moved, or the handles already in tokens would point elsewhere.
  Span span_of(std::size_t begin, std::size_t end) {
    source_.ranges.emplace_back(begin, end);
    return span_of_handle(source_.ranges.size() - 1);
  }

  host::TokenBuffer& out() { return source_.tokens; }

  // compare stops at the end of the text, so a longer s does not match there. It throws if pos_ is
  // past the end, so callers check first.
  bool at(std::string_view s) const { return text_.compare(pos_, s.size(), s) == 0; }

  // Identifier bytes, which include non-ASCII ones, but never the invisible delimiters.
  bool at_ident_byte() const {
    return pos_ < text_.size() && is_ident_byte(text_[pos_]) && !at(kInvisibleOpen) &&
           !at(kInvisibleClose);
  }

  // Space and newline only: a tab goes on to lex_leaf and fails as an unexpected character.
  void skip_space() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\n')) ++pos_;
  }

  static const OpenDelimiter* opening(std::string_view rest) {
    // Static, because pointers to these rows are kept on the stack of open groups.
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

  // The order of the tests matters. Quotes with a b or c prefix come before idents, which would
  // take the letter alone, and digits come before idents because is_ident_byte accepts them too.
  void lex_leaf() {
    const std::size_t begin = pos_;
    const char c = text_[pos_];
    if (c == '`') {
      const std::size_t end = text_.find('`', pos_ + 1);
      if (end == std::string_view::npos) fail("unclosed `");
      pos_ = end + 1;
      // Lets a test make a literal such as `-5`, which would otherwise become a '-' and a 5. The
      // span takes in the backquotes, the text does not.
      out().push_literal(text_.substr(begin + 1, end - begin - 1), span_of(begin, pos_));
      return;
    }
    if (c == '"' || c == '\'' ||
        ((c == 'b' || c == 'c') && pos_ + 1 < text_.size() &&
         (text_[pos_ + 1] == '"' || text_[pos_ + 1] == '\''))) {
      return lex_quoted();
    }
    if (c >= '0' && c <= '9') return lex_number();
    if (at_ident_byte()) {
      while (at_ident_byte()) ++pos_;
      out().push_ident(text_.substr(begin, pos_ - begin), span_of(begin, pos_));
      return;
    }
    if (is_punct(c)) {
      ++pos_;
      // Joint only if another punctuation character follows at once: in `::` the first is Joint
      // and the second Alone, and in `-5` the '-' is Alone.
      const bool joint = pos_ < text_.size() && is_punct(text_[pos_]);
      out().push_punct(static_cast<char32_t>(c),
                       joint ? host::Spacing::Joint : host::Spacing::Alone, span_of(begin, pos_));
      return;
    }
    fail("unexpected character");
  }

  void lex_quoted() {
    const std::size_t begin = pos_;
    if (text_[pos_] != '"' && text_[pos_] != '\'') ++pos_;  // b or c prefix
    // A backslash skips two bytes in the loop below, so an escaped quote does not end the literal.
    // One at the very end steps past the text, which is then reported as unclosed.
    const char quote = text_[pos_++];
    while (pos_ < text_.size() && text_[pos_] != quote) pos_ += text_[pos_] == '\\' ? 2 : 1;
    if (pos_ >= text_.size()) fail("unclosed quote");
    ++pos_;
    out().push_literal(text_.substr(begin, pos_ - begin), span_of(begin, pos_));
  }

  // Digits, letters and '_', a '.' before a digit, and the sign of a decimal exponent:
  // enough for 0x_00FF_u16, 1.0, 1e3 and 1e-3.
  void lex_number() {
    const std::size_t begin = pos_;
    // After a radix prefix an 'e' is no exponent, so `0x1e-3` gives three tokens, 0x1e, '-' and 3,
    // while `1e-3` is one literal.
    const bool prefixed = at("0x") || at("0o") || at("0b");
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      const char prev = pos_ > begin ? text_[pos_ - 1] : '\0';
      // A '.' belongs to the number only before a digit: `1.0` is one literal, `1.` a literal and
      // a punct.
      const bool next_is_digit =
          pos_ + 1 < text_.size() && text_[pos_ + 1] >= '0' && text_[pos_ + 1] <= '9';
      if (at_ident_byte() || (c == '.' && next_is_digit) ||
          ((c == '+' || c == '-') && !prefixed && (prev == 'e' || prev == 'E'))) {
        ++pos_;
      } else {
        break;
      }
    }
    out().push_literal(text_.substr(begin, pos_ - begin), span_of(begin, pos_));
  }

  Source& source_;
  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

// By place alone: where names resolve is no part of it.
std::string Source::describe(host::Span span) const {
  const std::uint64_t handle = handle_of(span);
  // Tested before the table, since the call site is no place in the text.
  if (handle == handle_of(host::Span::call_site())) return "call site";
  if (handle >= ranges.size()) return "unknown span " + std::to_string(handle);
  const auto [begin, end] = ranges[handle];
  // Byte offset, not characters: the 6 in `5 «6»` is described as 6@4.
  return text.substr(begin, end - begin) + "@" + std::to_string(begin);
}

Source lex(std::string_view text) {
  Source source;
  source.text = std::string(text);
  // Entry 0 covers the whole text, so the handles of the tokens start at 1.
  source.ranges.emplace_back(0, text.size());
  Lexer(source).lex_all();
  return source;
}

namespace {

// Recurses once for each level of groups, unlike lex_all, so the depth it can copy is bounded by
// the call stack.
void copy_into(host::TokenStream stream, bool at_call_site, host::TokenBuffer& out) {
  const auto span = [at_call_site](Span span) { return at_call_site ? Span::call_site() : span; };
  for (const Tree& tree : trees(stream)) {
    if (const auto group = tree.group()) {
      // The group is opened before its content is copied and closed after it, so the tokens in
      // between become its content.
      const std::size_t opened =
          out.open_group(group->delimiter(), span(group->span()), span(group->span_open()),
                         span(group->span_close()));
      copy_into(group->stream(), at_call_site, out);
      out.close_group(opened);
    } else if (const auto punct = tree.punct()) {
      out.push_punct(punct->as_char(), punct->spacing(), span(punct->span()));
    } else if (const auto ident = tree.ident()) {
      out.push_ident(ident->to_string(), span(ident->span()));
    } else {
      const auto literal = tree.literal();
      // The origin goes along, as it tells the printer whether the text still needs quotes and
      // escapes.
      out.push_literal(literal->text(), span(literal->span()), literal->origin());
    }
  }
}

}  // namespace

host::TokenBuffer at_call_site(host::TokenStream stream) {
  host::TokenBuffer out;
  copy_into(stream, true, out);
  return out;
}

host::TokenBuffer copy_of(host::TokenStream stream) {
  host::TokenBuffer out;
  copy_into(stream, false, out);
  return out;
}

// The Source made here is gone when this returns. The result does not need its ranges, since every
// span in the copy is the call site.
host::TokenBuffer lex_at_call_site(std::string_view text) {
  return at_call_site(lex(text).stream());
}

}  // namespace morvane::testing

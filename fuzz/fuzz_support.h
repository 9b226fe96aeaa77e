// What the fuzz targets share: a failed check that libFuzzer records as a crash with the
// input that caused it, a reader for the targets' little input languages, and a strict
// reader of what an expander gives back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/output.h"
#include "host/token_stream.h"
#include "tests/cpp/support/token_view.h"

// Aborts rather than throws: an exception could be swallowed by the code under test.
#define FUZZ_CHECK(condition)                                                            \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (false)

namespace morvane::fuzz {

inline bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// Whether c is a digit of radix 2, 8, 10 or 16.
inline bool is_digit_in(char c, unsigned radix) {
  unsigned value = 16;
  if (is_ascii_digit(c)) {
    value = static_cast<unsigned>(c - '0');
  } else if (c >= 'a' && c <= 'f') {
    value = static_cast<unsigned>(c - 'a' + 10);
  } else if (c >= 'A' && c <= 'F') {
    value = static_cast<unsigned>(c - 'A' + 10);
  }
  return value < radix;
}

// Reads the fuzzer's bytes front to back and gives zeros once they run out, so every input
// means something and a hand-written seed reads the way it is written.
class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool empty() const { return pos_ == size_; }
  std::uint8_t byte() { return empty() ? 0 : data_[pos_++]; }
  // Up to n bytes, fewer at the end; the view points into the input.
  std::string_view take(std::size_t n) {
    n = n < size_ - pos_ ? n : size_ - pos_;
    const std::string_view bytes(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return bytes;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// Every message an expander may put in a compile error.
inline bool is_known_error_message(std::string_view message) {
  static constexpr std::string_view kMessages[] = {
      "unexpected end of input, expected integer literal",
      "expected integer literal",
      "unexpected token",
      "invalid base prefix for number literal",
      "negative values unsupported",
      "leading zeros are not preserved or supported on integer literals in decimal form",
      "leading zeros are not preserved or supported on integer literals in octal form",
  };
  for (std::string_view known : kMessages) {
    if (message == known) return true;
  }
  return false;
}

struct ExpandedError {
  std::string message;
  host::Span span;
};

struct Expanded {
  std::optional<std::vector<std::uint8_t>> bytes;  // set for `[..u8, ..]`
  std::optional<ExpandedError> error;              // set for `::core::compile_error! {..}`
};

inline bool is_punct(const testing::Tree& tree, char32_t c, host::Spacing spacing,
                     host::Span span) {
  const auto punct = tree.punct();
  return punct && punct->as_char() == c && punct->spacing() == spacing && punct->span() == span;
}

inline bool is_ident(const testing::Tree& tree, std::string_view name, host::Span span) {
  const auto ident = tree.ident();
  return ident && std::string_view(ident->to_string()) == name && ident->span() == span;
}

// An expander's output: no input makes it panic.
inline const host::Output& output_of(const host::Expansion& expansion) {
  FUZZ_CHECK(expansion.ok());
  return *expansion.value();
}

// The bytes of an array's text, read by the array's own grammar: "[", then u8 literals
// joined by ", ", then "]". Anything else in the text fails the check.
inline std::vector<std::uint8_t> array_bytes_from_text(std::string_view text) {
  FUZZ_CHECK(text.size() >= 2 && text.front() == '[' && text.back() == ']');
  std::vector<std::uint8_t> bytes;
  std::string_view rest = text.substr(1, text.size() - 2);
  while (!rest.empty()) {
    std::size_t digits = 0;
    while (digits < rest.size() && digits < 3 && is_ascii_digit(rest[digits])) ++digits;
    FUZZ_CHECK(digits > 0 && (digits == 1 || rest[0] != '0'));
    const int value = std::stoi(std::string(rest.substr(0, digits)));
    FUZZ_CHECK(value <= 255 && rest.substr(digits, 2) == "u8");
    bytes.push_back(static_cast<std::uint8_t>(value));
    rest.remove_prefix(digits + 2);
    if (rest.empty()) break;
    FUZZ_CHECK(rest.substr(0, 2) == ", " && rest.size() > 2);
    rest.remove_prefix(2);
  }
  return bytes;
}

// An expander's output must be exactly one of the two shapes, an array as text or an error
// as trees; anything else fails.
inline Expanded read_expansion(const host::Output& output) {
  using host::Delimiter;
  using host::Spacing;
  using host::Span;
  Expanded expanded;
  if (const base::Text* text = output.call_site_text()) {
    expanded.bytes = array_bytes_from_text(std::string_view(text->data(), text->size()));
    FUZZ_CHECK(!expanded.bytes->empty());
    return expanded;
  }
  // Whole trees, as the crossing's own check reads them.
  const host::TokenBuffer& tokens = output.tokens();
  const morvane_stream flat{tokens.tokens().data(), tokens.tokens().size(), tokens.text().data(),
                            tokens.text().size()};
  const base::Optional<host::TokenStream> stream = host::checked_stream(flat);
  FUZZ_CHECK(stream.has_value());
  const std::vector<testing::Tree> out = testing::trees(*stream);
  FUZZ_CHECK(out.size() == 8 && tokens.tokens().size() == 9);
  const Span at = out[2].span();
  // The leading `::` resolves at the call site, whatever the user's edition.
  FUZZ_CHECK(is_punct(out[0], U':', Spacing::Joint, at.resolved_at_call_site()));
  FUZZ_CHECK(is_punct(out[1], U':', Spacing::Alone, at.resolved_at_call_site()));
  FUZZ_CHECK(is_ident(out[2], "core", at));
  FUZZ_CHECK(is_punct(out[3], U':', Spacing::Joint, at));
  FUZZ_CHECK(is_punct(out[4], U':', Spacing::Alone, at));
  FUZZ_CHECK(is_ident(out[5], "compile_error", at));
  FUZZ_CHECK(is_punct(out[6], U'!', Spacing::Alone, at));
  const auto body = out[7].group();
  FUZZ_CHECK(body && body->delimiter() == Delimiter::Brace);
  FUZZ_CHECK(body->span() == at && body->span_open() == at && body->span_close() == at);
  const std::vector<testing::Tree> content = testing::trees(body->stream());
  FUZZ_CHECK(content.size() == 1);
  const auto message = content[0].literal();
  FUZZ_CHECK(message && message->origin() == host::Literal::Origin::String);
  FUZZ_CHECK(message->span() == at);
  FUZZ_CHECK(is_known_error_message(std::string_view(message->text())));
  expanded.error = ExpandedError{std::string(message->text()), at};
  return expanded;
}

}  // namespace morvane::fuzz

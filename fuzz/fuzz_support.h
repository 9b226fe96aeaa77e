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

#include "host/panic.h"
#include "host/token_stream.h"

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

inline bool is_punct(const host::TokenTree& tree, char32_t c, host::Spacing spacing,
                     host::Span span) {
  const host::Punct* punct = tree.punct();
  return punct != nullptr && punct->as_char() == c && punct->spacing() == spacing &&
         punct->span() == span;
}

inline bool is_ident(const host::TokenTree& tree, std::string_view name, host::Span span) {
  const host::Ident* ident = tree.ident();
  return ident != nullptr && ident->to_string() == name && ident->span() == span;
}

// An expander's tokens: no input makes it panic.
inline const host::TokenStream& tokens_of(const host::Expansion& expansion) {
  FUZZ_CHECK(expansion.ok());
  return *expansion.value();
}

// An expander's output must be exactly one of the two shapes; anything else fails.
inline Expanded read_expansion(const host::TokenStream& out) {
  using host::Delimiter;
  using host::Spacing;
  using host::Span;
  Expanded expanded;
  if (out.size() == 1) {
    const host::Group* array = out[0].group();
    FUZZ_CHECK(array != nullptr && array->delimiter() == Delimiter::Bracket);
    FUZZ_CHECK(array->span() == Span::call_site() && array->span_open() == Span::call_site() &&
               array->span_close() == Span::call_site());
    const host::TokenStream& elements = array->stream();
    FUZZ_CHECK(elements.size() % 2 == 1);  // never empty, never a trailing comma
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < elements.size(); ++i) {
      if (i % 2 == 1) {
        FUZZ_CHECK(is_punct(elements[i], U',', Spacing::Alone, Span::call_site()));
        continue;
      }
      const host::Literal* literal = elements[i].literal();
      FUZZ_CHECK(literal != nullptr && literal->origin() == host::Literal::Origin::U8Suffixed);
      FUZZ_CHECK(literal->to_string() == std::to_string(literal->u8_value()) + "u8");
      FUZZ_CHECK(literal->span() == Span::call_site());
      bytes.push_back(literal->u8_value());
    }
    expanded.bytes = std::move(bytes);
    return expanded;
  }
  FUZZ_CHECK(out.size() == 8);
  const Span at = out[2].span();
  // The leading `::` resolves at the call site, whatever the user's edition.
  FUZZ_CHECK(is_punct(out[0], U':', Spacing::Joint, at.resolved_at_call_site()));
  FUZZ_CHECK(is_punct(out[1], U':', Spacing::Alone, at.resolved_at_call_site()));
  FUZZ_CHECK(is_ident(out[2], "core", at));
  FUZZ_CHECK(is_punct(out[3], U':', Spacing::Joint, at));
  FUZZ_CHECK(is_punct(out[4], U':', Spacing::Alone, at));
  FUZZ_CHECK(is_ident(out[5], "compile_error", at));
  FUZZ_CHECK(is_punct(out[6], U'!', Spacing::Alone, at));
  const host::Group* body = out[7].group();
  FUZZ_CHECK(body != nullptr && body->delimiter() == Delimiter::Brace);
  FUZZ_CHECK(body->span() == at && body->span_open() == at && body->span_close() == at);
  FUZZ_CHECK(body->stream().size() == 1);
  const host::Literal* message = body->stream()[0].literal();
  FUZZ_CHECK(message != nullptr && message->origin() == host::Literal::Origin::String);
  FUZZ_CHECK(message->span() == at);
  FUZZ_CHECK(is_known_error_message(message->source_text()));
  FUZZ_CHECK(message->to_string() == "\"" + message->source_text() + "\"");
  expanded.error = ExpandedError{message->source_text(), at};
  return expanded;
}

}  // namespace morvane::fuzz

// Runs an expander on lexed source text and reports what came out in readable form.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/output.h"
#include "host/token_stream.h"
#include "support/rust_printer.h"
#include "support/test_lexer.h"

namespace morvane::testing {

struct Expansion {
  std::string rust;             // the output as Rust source, or "panic: " and its text
  std::set<std::string> spans;  // every span the output carries, described
  host::TokenStream tokens;
};

inline void collect_spans(const host::TokenStream& stream, const Source& source,
                          std::set<std::string>& spans) {
  for (const host::TokenTree& tree : stream) {
    spans.insert(source.describe(tree.span()));
    if (const host::Group* group = tree.group()) {
      spans.insert(source.describe(group->span_open()));
      spans.insert(source.describe(group->span_close()));
      collect_spans(group->stream(), source, spans);
    }
  }
}

// An output's trees; for text, as the compiler lexes it.
inline host::TokenStream trees_of(const host::Output& output) {
  if (const base::Text* text = output.call_site_text()) {
    return lex_at_call_site(std::string_view(text->data(), text->size()));
  }
  return output.trees();
}

template <typename Expander>
Expansion expand(Expander expander, std::string_view text) {
  Source source = lex(text);
  Expansion expansion;
  host::Expansion result = expander(std::move(source.stream));
  if (const host::Panic* panic = result.error()) {
    expansion.rust = std::string("panic: ") + panic->what();
    return expansion;
  }
  expansion.tokens = trees_of(*result.value());
  expansion.rust = to_rust_source(expansion.tokens);
  collect_spans(expansion.tokens, source, expansion.spans);
  return expansion;
}

inline std::string compile_error_source(std::string_view message) {
  return "::core::compile_error! { \"" + std::string(message) + "\" }";
}

// The trees an array of `bytes` is: a bracket group of u8-suffixed literals and lone
// commas, every token at the call site.
inline host::TokenStream array_trees(const std::vector<std::uint8_t>& bytes) {
  host::TokenStream elements;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) elements.push_back(host::Punct(',', host::Spacing::Alone));
    elements.push_back(host::Literal::u8_suffixed(bytes[i]));
  }
  return host::TokenStream{host::Group(host::Delimiter::Bracket, std::move(elements))};
}

// The bytes of a `[..u8, ..u8]` output, or nothing for any other shape.
inline std::optional<std::vector<std::uint8_t>> array_bytes(const host::TokenStream& stream) {
  if (stream.size() != 1 || stream[0].group() == nullptr ||
      stream[0].group()->delimiter() != host::Delimiter::Bracket) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes;
  const host::TokenStream& elements = stream[0].group()->stream();
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (i % 2 == 1) {
      const host::Punct* comma = elements[i].punct();
      if (comma == nullptr || comma->as_char() != U',' || comma->spacing() != host::Spacing::Alone)
        return std::nullopt;
      continue;
    }
    // Made by Literal::u8_suffixed, or lexed from its printed form.
    const host::Literal* literal = elements[i].literal();
    if (literal == nullptr) return std::nullopt;
    const std::string text(literal->to_string());
    const std::size_t digits = text.size() - 2;
    if (text.size() < 3 || text.size() > 5 || text.compare(text.size() - 2, 2, "u8") != 0 ||
        text.find_first_not_of("0123456789") != digits || (text[0] == '0' && digits > 1) ||
        std::stoi(text) > 255) {
      return std::nullopt;
    }
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(text)));
  }
  if (!elements.empty() && elements.size() % 2 == 0) return std::nullopt;  // trailing comma
  return bytes;
}

}  // namespace morvane::testing

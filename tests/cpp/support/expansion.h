// Runs an expander on lexed source text and reports what came out in readable form.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/panic.h"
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

template <typename Expander>
Expansion expand(Expander expander, std::string_view text) {
  Source source = lex(text);
  Expansion expansion;
  host::Expansion result = expander(std::move(source.stream));
  if (const host::Panic* panic = result.error()) {
    expansion.rust = std::string("panic: ") + panic->what();
    return expansion;
  }
  expansion.tokens = std::move(*result.value());
  expansion.rust = to_rust_source(expansion.tokens);
  collect_spans(expansion.tokens, source, expansion.spans);
  return expansion;
}

inline std::string compile_error_source(std::string_view message) {
  return "::core::compile_error! { \"" + std::string(message) + "\" }";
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
    const host::Literal* literal = elements[i].literal();
    if (literal == nullptr || literal->origin() != host::Literal::Origin::U8Suffixed ||
        literal->to_string() != std::to_string(literal->u8_value()) + "u8") {
      return std::nullopt;
    }
    bytes.push_back(literal->u8_value());
  }
  if (!elements.empty() && elements.size() % 2 == 0) return std::nullopt;  // trailing comma
  return bytes;
}

}  // namespace morvane::testing

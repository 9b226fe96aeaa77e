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
#include "support/token_view.h"

namespace morvane::testing {

// What one run of an expander gave. After a panic only rust is filled in, while spans and tokens
// stay empty.
struct Expansion {
  std::string rust;             // the output as Rust source, or "panic: " and its text
  std::set<std::string> spans;  // every span the output carries, described
  host::TokenBuffer tokens;
};

// Goes down into every group and takes its delimiters apart from the whole. The set drops repeats,
// so an output that points at a single place leaves exactly one entry, which is what
// expect_expansions compares with.
inline void collect_spans(host::TokenStream stream, const Source& source,
                          std::set<std::string>& spans) {
  for (const Tree& tree : trees(stream)) {
    spans.insert(source.describe(tree.span()));
    if (const auto group = tree.group()) {
      spans.insert(source.describe(group->span_open()));
      spans.insert(source.describe(group->span_close()));
      collect_spans(group->stream(), source, spans);
    }
  }
}

// An output's tokens; for text, as the compiler lexes it.
inline host::TokenBuffer tokens_of(const host::Output& output) {
  // Text carries no spans, so it is lexed and each of its tokens is put at the call site.
  if (const base::Text* text = output.call_site_text()) {
    return lex_at_call_site(std::string_view(text->data(), text->size()));
  }
  return output.tokens();
}

// The Source stays alive until the spans are collected, because describing them needs its ranges.
template <typename Expander>
Expansion expand(Expander expander, std::string_view text) {
  const Source source = lex(text);
  Expansion expansion;
  host::Expansion result = expander(source.stream());
  if (const host::Panic* panic = result.error()) {
    expansion.rust = std::string("panic: ") + panic->what();
    return expansion;
  }
  // The printed source and the spans are both taken from this one buffer, so they speak of the
  // same tokens.
  expansion.tokens = tokens_of(*result.value());
  expansion.rust = to_rust_source(stream_of(expansion.tokens));
  collect_spans(stream_of(expansion.tokens), source, expansion.spans);
  return expansion;
}

// The message goes between the quotes unchanged, so this equals the printer's output only for
// messages that need no escape.
inline std::string compile_error_source(std::string_view message) {
  return "::core::compile_error! { \"" + std::string(message) + "\" }";
}

// The bytes of a `[..u8, ..u8]` output, or nothing for any other shape.
inline std::optional<std::vector<std::uint8_t>> array_bytes(host::TokenStream stream) {
  const std::vector<Tree> top = trees(stream);
  if (top.size() != 1 || !top[0].group() ||
      top[0].group()->delimiter() != host::Delimiter::Bracket) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes;
  const std::vector<Tree> elements = trees(top[0].group()->stream());
  // Elements stand at even places and commas at odd ones: `[1u8, 2u8]` has three trees.
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (i % 2 == 1) {
      const auto comma = elements[i].punct();
      if (!comma || comma->as_char() != U',' || comma->spacing() != host::Spacing::Alone)
        return std::nullopt;
      continue;
    }
    const auto literal = elements[i].literal();
    if (!literal) return std::nullopt;
    const std::string text(literal->text());
    // For a text of fewer than two characters this wraps round, but the size test below comes
    // first and ends the condition before digits is used.
    const std::size_t digits = text.size() - 2;
    // Takes one to three digits followed by u8, in the shortest form and up to 255. `7u8` passes
    // with digits = 1, `007u8` fails for its leading zero and `256u8` for its value.
    if (text.size() < 3 || text.size() > 5 || text.compare(digits, 2, "u8") != 0 ||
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

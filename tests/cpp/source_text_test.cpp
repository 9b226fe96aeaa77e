// Source text for the compiler to lex in place of trees built one by one.
#include "host/source_text.h"

#include <gtest/gtest.h>

#include <string>

#include "support/expansion.h"
#include "support/test_lexer.h"

namespace morvane {
namespace {

using host::Delimiter;
using host::Group;
using host::Ident;
using host::Literal;
using host::Punct;
using host::Spacing;
using host::Span;
using host::TokenStream;

// Everything about the trees but their spans. Appended piece by piece: GCC 12 at -O2 warns
// of overlapping copies (-Wrestrict) inside std::string for `"(" + std::string(...)`, which
// copies nothing that overlaps.
std::string shape(const TokenStream& stream) {
  // Writes each tree as a letter for its kind and then its content: a lone comma becomes "P,a ",
  // the literal 7u8 "L7u8 ". Groups recurse, one call per level, which is fine for the shallow
  // streams used here.
  std::string out;
  for (const host::TokenTree& tree : stream) {
    if (const Group* group = tree.group()) {
      out += 'G';
      out += std::to_string(static_cast<int>(group->delimiter()));
      out += '(';
      out += shape(group->stream());
      out += ')';
    } else if (const Punct* punct = tree.punct()) {
      out += 'P';
      // The cast keeps the character intact only for ASCII, which is all that Rust's punctuation
      // consists of.
      out += static_cast<char>(punct->as_char());
      out += punct->spacing() == Spacing::Joint ? 'j' : 'a';
    } else if (const Literal* literal = tree.literal()) {
      out += 'L';
      out += std::string(literal->to_string());
    } else {
      out += 'I';
      out += std::string(tree.ident()->to_string());
    }
    // The space closes each entry, so that two neighbouring literals cannot read as one longer
    // literal.
    out += ' ';
  }
  return out;
}

TokenStream in_group(Delimiter delimiter, TokenStream content) {
  return TokenStream{Group(delimiter, std::move(content))};
}

TEST(CallSiteSourceText, LexesBackIntoTheSameTrees) {
  const struct {
    TokenStream stream;
    const char* text;
  } cases[] = {
      {testing::array_trees({0, 1, 9, 10, 99, 100, 255}),
       "[0u8, 1u8, 9u8, 10u8, 99u8, 100u8, 255u8]"},
      {testing::array_trees({}), "[]"},
      {TokenStream{}, ""},
      // Lone marks in a row stay apart, and so do literals in a row.
      {in_group(Delimiter::Parenthesis,
                TokenStream{Group(Delimiter::Brace, TokenStream{}), Punct(',', Spacing::Alone),
                            Punct('#', Spacing::Alone), Literal::u8_suffixed(7),
                            Literal::u8_suffixed(8), Punct('.', Spacing::Alone)}),
       "({}, # 7u8 8u8.)"},
  };
  // Spacing in the text matters: `,#` without a space would lex with a joint comma, and `7u88u8`
  // as a single literal. The exact text is compared first, then the shape of what the lexer makes
  // of it. Spans are left out, because the lexer gives its tokens positions in the text.
  for (const auto& c : cases) {
    const base::Optional<base::Text> text = host::call_site_source_text(c.stream);
    ASSERT_TRUE(text.has_value()) << c.text;
    EXPECT_EQ(*text, c.text);
    EXPECT_EQ(shape(testing::lex(std::string(*text)).stream), shape(c.stream)) << c.text;
  }
}

TEST(CallSiteSourceText, RefusesWhatWouldNotLexBackTheSame) {
  const Span elsewhere = Span::from_handle(3);
  // The group is empty, so its own span is the only thing that can cause the refusal.
  Group spanned(Delimiter::Bracket, TokenStream{});
  spanned.set_span(elsewhere);
  // A plain string has no room for a span per token, so the token from handle 3 would lose its
  // place. An invisible group has no spelling in Rust source, a lone quote would begin a character
  // or a lifetime, and "-5" would come back as two tokens, a '-' and a 5.
  const struct {
    TokenStream stream;
    const char* why;
  } cases[] = {
      {TokenStream{Literal::u8_suffixed(1), Punct(',', Spacing::Alone, elsewhere)},
       "a token that is not at the call site"},
      {TokenStream{spanned}, "a group that is not at the call site"},
      {in_group(Delimiter::None, TokenStream{}), "an invisible group"},
      {TokenStream{Punct(':', Spacing::Joint), Punct(':', Spacing::Alone)}, "joint punctuation"},
      {TokenStream{Punct('\'', Spacing::Alone)}, "a quote"},
      {TokenStream{Ident(base::Text("core"), Span::call_site())}, "an identifier"},
      {TokenStream{Literal::string("s")}, "a string literal"},
      {TokenStream{*Literal::parse("-5")}, "a lexed literal"},
      {in_group(Delimiter::Bracket,
                TokenStream{Literal::u8_suffixed(1),
                            Group(Delimiter::Brace,
                                  TokenStream{Ident(base::Text("x"), Span::call_site())})}),
       "an identifier two groups down"},
  };
  for (const auto& c : cases) {
    // A single unsuitable token refuses the whole stream, however deep it lies: in the last case
    // the outer brackets, the literal and the braces would all be accepted, and only the x inside
    // them is not.
    EXPECT_FALSE(host::call_site_source_text(c.stream).has_value()) << c.why;
  }
}

}  // namespace
}  // namespace morvane

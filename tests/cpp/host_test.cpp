// The token model, and the test lexer that every other test relies on.
#include "host/token_stream.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/expansion.h"
#include "support/rust_printer.h"
#include "support/test_lexer.h"
#include "support/token_view.h"

namespace morvane {
namespace {

using host::Delimiter;
using host::Spacing;
using host::Span;
using host::TokenBuffer;
using testing::lex;
using testing::span_of_handle;
using testing::stream_of;
using testing::trees;

TEST(TestLexer, TokensSpacingAndSpans) {
  // The backticks make `-5` a single literal, whereas the bare minus at the start is a punctuation
  // token of its own. That gives six trees at the top level.
  const auto source = lex("- 0x_00FF_u16 \u00ab::a\u00bb (5, 1.0) \"s\\\"\" `-5`");
  const auto top = trees(source.stream());
  ASSERT_EQ(top.size(), 6u);
  EXPECT_EQ(source.describe(top[0].span()), "-@0");
  EXPECT_EQ(top[1].literal()->text(), "0x_00FF_u16");

  const testing::Group invisible = *top[2].group();
  EXPECT_EQ(invisible.delimiter(), Delimiter::None);
  const auto path = trees(invisible.stream());
  // The first colon is Joint because another punctuation character follows it directly; the second
  // is followed by an identifier and so is Alone.
  EXPECT_EQ(path[0].punct()->spacing(), Spacing::Joint);
  EXPECT_EQ(path[1].punct()->spacing(), Spacing::Alone);
  EXPECT_EQ(source.describe(invisible.span_open()), "\u00ab@14");

  const testing::Group parens = *top[3].group();
  // Positions count UTF-8 bytes, not characters: each guillemet takes two, so the group opened at
  // 14 puts the parenthesis at 22 rather than 20.
  EXPECT_EQ(source.describe(parens.span()), "(5, 1.0)@22");
  EXPECT_EQ(source.describe(parens.span_open()), "(@22");
  EXPECT_EQ(source.describe(parens.span_close()), ")@29");
  EXPECT_EQ(trees(parens.stream())[2].literal()->text(), "1.0");

  EXPECT_EQ(top[4].literal()->text(), "\"s\\\"\"");
  EXPECT_EQ(top[5].literal()->text(), "-5");
  EXPECT_EQ(testing::to_rust_source(source.stream()),
            "- 0x_00FF_u16 \u00ab::a\u00bb (5, 1.0) \"s\\\"\" -5");
}

// A group is its token and the tokens it counts, nested groups' included: its stream is
// that range, and the core steps over it in one.
TEST(TokenStream, GroupsViewTheirRange) {
  const auto source = lex("a (b [c] d) e {}");
  const host::TokenStream stream = source.stream();
  // Closing delimiters have no token, so the eight are a, (, b, [, c, d, e and {. The parenthesis
  // counts b, [, c and d, which is 4.
  ASSERT_EQ(stream.tokens_end() - stream.tokens(), 8);
  EXPECT_EQ(stream.tokens()[1].enclosed, 4u);
  EXPECT_EQ(stream.tokens()[3].enclosed, 1u);
  EXPECT_EQ(stream.tokens()[7].enclosed, 0u);
  const auto top = trees(stream);
  ASSERT_EQ(top.size(), 4u);
  EXPECT_EQ(testing::to_rust_source(top[1].group()->stream()), "b [c] d");
  EXPECT_EQ(trees(top[1].group()->stream()).size(), 3u);
  EXPECT_TRUE(top[3].group()->stream().empty());
  const host::TokenTree group(top[1].token(), stream.text());
  // The end of a tree is its token plus one plus what it encloses: the group at index 1 encloses
  // 4, so the next tree starts at index 6, the e.
  EXPECT_EQ(group.token_end(), top[2].token());
  EXPECT_EQ(source.describe(group.group()->span_open()), "(@2");
  EXPECT_EQ(host::TokenTree(top[3].token(), stream.text()).token_end(), stream.tokens_end());
  EXPECT_EQ(host::TokenTree(top[0].token(), stream.text()).token_end(), top[1].token());
  EXPECT_FALSE(host::TokenTree(top[0].token(), stream.text()).group());
}

TEST(TokenBuffer, BuildsFlatTokensAndTheirText) {
  TokenBuffer buffer;
  // The returned index names the open group until close_group, which is when the number of tokens
  // pushed in between, here 3, is settled.
  const size_t group = buffer.open_group(Delimiter::Bracket);
  buffer.push_literal("1u8", Span::call_site());
  buffer.push_punct(',', Spacing::Alone);
  buffer.push_ident("x", span_of_handle(3));
  buffer.close_group(group);
  buffer.push_literal("say \"hi\"", span_of_handle(4), host::Literal::Origin::String);
  EXPECT_EQ(buffer.tokens().size(), 5u);
  EXPECT_EQ(buffer.tokens()[0].enclosed, 3u);
  // The comma is missing since punctuation adds nothing to the text, and the string is kept
  // without quotes or escapes, which the printer puts back.
  EXPECT_EQ(buffer.text(), "1u8xsay \"hi\"");
  EXPECT_EQ(testing::to_rust_source(stream_of(buffer)), "[1u8, x] \"say \\\"hi\\\"\"");
  EXPECT_EQ(trees(stream_of(buffer))[1].span(), span_of_handle(4));
}

// Nesting a hundred thousand groups deep, each with a sibling before it: checked, copied
// and freed with no frame per level.
TEST(TokenBuffer, DeepNestingCostsNoStack) {
  constexpr size_t kDepth = 100'000;
  TokenBuffer buffer;
  std::vector<size_t> open;
  for (size_t i = 0; i < kDepth; ++i) {
    // The level number serves as the span, so the walk below can tell that it meets the levels in
    // the right order.
    buffer.push_ident("x", span_of_handle(i));
    open.push_back(buffer.open_group(i % 2 == 0 ? Delimiter::None : Delimiter::Parenthesis));
  }
  // Groups are closed innermost first, so each one's count takes in everything nested inside it.
  while (!open.empty()) {
    buffer.close_group(open.back());
    open.pop_back();
  }
  const TokenBuffer copy = buffer;
  // The flat stream borrows the copy's storage, so copy has to outlive both the check and the
  // walk.
  const morvane_stream flat{copy.tokens().data(), copy.tokens().size(), copy.text().data(),
                            copy.text().size()};
  const auto checked = host::checked_stream(flat);
  ASSERT_TRUE(checked.has_value());
  host::TokenStream level = *checked;
  size_t depth = 0;
  for (;; ++depth) {
    const auto level_trees = trees(level);
    // Every level holds an identifier and a group, except the innermost stream, which is empty and
    // ends the loop. The assertion stops the test before a wrong count could lead to indexing past
    // the end.
    ASSERT_EQ(level_trees.size(), depth == kDepth ? 0u : 2u);
    if (level_trees.empty()) break;
    EXPECT_EQ(level_trees[0].span(), span_of_handle(depth));
    // Descending replaces the current view in a loop, so the walk itself needs no stack frame per
    // level either.
    level = level_trees[1].group()->stream();
  }
  EXPECT_EQ(depth, kDepth);
}

// What the crossing may hand over: anything but whole, known trees is refused.
TEST(CheckedStream, RefusesWhatSpellsNoStream) {
  // The other fields stay zero, so a row differs from a valid group only in the count or delimiter
  // it sets.
  const auto group = [](size_t enclosed, uint8_t delimiter = MORVANE_DELIMITER_NONE) {
    morvane_token t{};
    t.kind = MORVANE_TOKEN_GROUP;
    t.delimiter = delimiter;
    t.enclosed = enclosed;
    return t;
  };
  const auto of_kind = [](uint8_t kind) {
    morvane_token t{};
    t.kind = kind;
    return t;
  };
  const morvane_token punct = of_kind(MORVANE_TOKEN_PUNCT);
  morvane_token text_past_end = of_kind(MORVANE_TOKEN_LITERAL);
  // Every case is given the one-character text "a", so a start of 1 and a length of 1 reach to 2,
  // one past its end.
  text_past_end.text_start = 1;
  text_past_end.text_len = 1;
  morvane_token text_wraps = of_kind(MORVANE_TOKEN_IDENT);
  text_wraps.text_start = 1;
  // Start plus length wraps around to 0 here, so a check that merely added the two and compared
  // the sum with the text size would let it through.
  text_wraps.text_len = SIZE_MAX;
  morvane_token odd_spacing = punct;
  odd_spacing.spacing = 2;
  morvane_token odd_origin = of_kind(MORVANE_TOKEN_LITERAL);
  odd_origin.origin = 2;
  // Counts are judged against the enclosing group as well as the stream. In the row of seven
  // tokens, the first two groups both end properly after index 3, but the group at index 5 claims
  // indexes 6 and 7, and 7 does not exist.
  const struct {
    std::vector<morvane_token> tokens;
    bool ok;
  } cases[] = {
      {{}, true},
      {{punct, group(1), punct, group(0)}, true},
      {{group(1), group(0)}, true},                // ending together
      {{group(3), group(1), punct, punct}, true},  // the outer one goes on after the inner
      {{group(0), group(0, MORVANE_DELIMITER_BRACKET)}, true},
      {{group(1)}, false},  // past the stream's end
      {{punct, group(2), punct}, false},
      {{group(1), group(1), punct}, false},  // past the end of the group it stands in
      {{group(2), punct, group(1), punct}, false},
      {{group(3), group(2), punct, punct, punct, group(2), punct}, false},
      {{group(SIZE_MAX), punct}, false},
      {{group(0, 4)}, false},  // no such delimiter
      {{group(1), group(0, 4)}, false},
      {{of_kind(4)}, false},
      {{of_kind(0xff)}, false},
      {{odd_spacing}, false},
      {{odd_origin}, false},
      {{text_past_end}, false},
      {{text_wraps}, false},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    // For the empty row, data() may be null with a length of 0, and that still has to pass as a
    // valid empty stream.
    const morvane_stream stream{cases[i].tokens.data(), cases[i].tokens.size(), "a", 1};
    EXPECT_EQ(host::checked_stream(stream).has_value(), cases[i].ok) << "case " << i;
  }
}

}  // namespace
}  // namespace morvane

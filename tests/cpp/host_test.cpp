// The token model, and the test lexer that every other test relies on.
#include "host/token_stream.h"

#include <gtest/gtest.h>

#include "support/rust_printer.h"
#include "support/test_lexer.h"

namespace morvane {
namespace {

using host::Delimiter;
using host::Literal;
using host::Spacing;
using host::Span;
using testing::lex;

TEST(Literal, ConstructorsPrintAsRustDoes) {
  const struct {
    std::uint8_t value;
    const char* text;
  } bytes[] = {{0, "0u8"},     {9, "9u8"},     {10, "10u8"},
               {100, "100u8"}, {105, "105u8"}, {255, "255u8"}};
  for (const auto& b : bytes) {
    const Literal literal = Literal::u8_suffixed(b.value);
    EXPECT_EQ(literal.to_string(), b.text);
    EXPECT_EQ(literal.u8_value(), b.value);
    EXPECT_EQ(literal.span(), Span::call_site());
  }
  using namespace std::string_view_literals;
  EXPECT_EQ(Literal::string("a\"b\\c\td\re\0f\x7f\u00e9"sv).to_string(),
            "\"a\\\"b\\\\c\\td\\re\\0f\\u{7f}\u00e9\"");
}

TEST(Literal, ParsesOptionallyNegatedNumbers) {
  EXPECT_EQ(Literal::parse("-0x_1u8")->to_string(), "-0x_1u8");
  EXPECT_EQ(Literal::parse("5")->span(), Span::call_site());
  for (const char* text : {"", "-", "--5", "x", "\"5\""}) {
    EXPECT_FALSE(Literal::parse(text).has_value()) << text;
  }
}

TEST(TestLexer, TokensSpacingAndSpans) {
  const auto source = lex("- 0x_00FF_u16 \u00ab::a\u00bb (5, 1.0) \"s\\\"\" `-5`");
  ASSERT_EQ(source.stream.size(), 6u);
  EXPECT_EQ(source.describe(source.stream[0].span()), "-@0");
  EXPECT_EQ(source.stream[1].literal()->to_string(), "0x_00FF_u16");

  const host::Group& invisible = *source.stream[2].group();
  EXPECT_EQ(invisible.delimiter(), Delimiter::None);
  EXPECT_EQ(invisible.stream()[0].punct()->spacing(), Spacing::Joint);
  EXPECT_EQ(invisible.stream()[1].punct()->spacing(), Spacing::Alone);
  EXPECT_EQ(source.describe(invisible.span_open()), "\u00ab@14");

  const host::Group& parens = *source.stream[3].group();
  EXPECT_EQ(source.describe(parens.span()), "(5, 1.0)@22");
  EXPECT_EQ(source.describe(parens.span_open()), "(@22");
  EXPECT_EQ(source.describe(parens.span_close()), ")@29");
  EXPECT_EQ(parens.stream()[2].literal()->to_string(), "1.0");

  EXPECT_EQ(source.stream[4].literal()->to_string(), "\"s\\\"\"");
  EXPECT_EQ(source.stream[5].literal()->to_string(), "-5");
  EXPECT_EQ(testing::to_rust_source(source.stream),
            "- 0x_00FF_u16 \u00ab::a\u00bb (5, 1.0) \"s\\\"\" -5");
}

TEST(TokenStream, AppendKeepsOrder) {
  host::TokenStream stream{Literal::u8_suffixed(1)};
  stream.append(host::TokenStream{Literal::u8_suffixed(2), Literal::u8_suffixed(3)});
  EXPECT_EQ(testing::to_rust_source(stream), "1u8 2u8 3u8");
}

// Nesting a hundred thousand groups deep, each with a sibling before it: copying and freeing such a
// stream by recursion would take a frame per level and overflow the stack.
TEST(TokenStream, CopiesAndFreesDeepNestingWithoutRecursion) {
  constexpr int kDepth = 100'000;
  host::TokenStream stream{Literal::u8_suffixed(0)};
  for (int i = 1; i < kDepth; ++i) {
    host::TokenStream outer{Literal::u8_suffixed(static_cast<uint8_t>(i))};
    outer.push_back(
        host::Group(i % 2 == 0 ? Delimiter::None : Delimiter::Parenthesis, std::move(stream)));
    stream = std::move(outer);
  }
  host::TokenStream copy = stream;
  int depth = 0;
  for (const host::TokenStream* level = &copy;; ++depth) {
    ASSERT_EQ(level->size(), depth == kDepth - 1 ? 1u : 2u);
    EXPECT_EQ((*level)[0].literal()->u8_value(), static_cast<uint8_t>(kDepth - 1 - depth));
    if (level->size() == 1) break;
    level = &(*level)[1].group()->stream();
  }
  EXPECT_EQ(depth, kDepth - 1);
}

}  // namespace
}  // namespace morvane

/*
 * Runs read_int_literal on lexed source text and compares either the value or the error with
 * tables of cases. lex builds a Source, its stream goes to the reader, and the span that comes
 * back is turned into "text@offset" by the same Source's describe. The expected strings therefore
 * check at once which token was chosen and where it stands. A last test nests invisible groups
 * very deep.
 */
#include "intake/read_int_literal.h"

#include <gtest/gtest.h>

#include "support/decimal.h"
#include "support/test_lexer.h"

namespace morvane {
namespace {

using testing::lex;

// An input that must be read. The sign in digits is kept for zero too, so "-0" and "0" are
// different results.
struct ReadCase {
  const char* input;
  const char* digits;  // with '-' in front for a negative literal, as decimal_digits gives
  const char* span;    // as Source::describe gives it
};

// Offsets count bytes, and « and » take two each: in `«5»` the 5 is at 2, in `««- 5»»` the '-' is
// at 4. Backquotes make the lexer push the text between them as a single literal, and its span
// includes the quotes.
const ReadCase kLiterals[] = {
    {"5", "5", "5@0"},
    {"0x_00FF_u16", "255", "0x_00FF_u16@0"},
    {"0b1010", "10", "0b1010@0"},
    {"0o777", "511", "0o777@0"},
    {"007", "7", "007@0"},
    {"1_000", "1000", "1_000@0"},
    {"0", "0", "0@0"},
    {"5u8", "5", "5u8@0"},
    {"5foo", "5", "5foo@0"},
    {"0Xz", "0", "0Xz@0"},  // a 0 with the suffix Xz
    // The '-' token's own span, never one joined with the literal's.
    {"- 5", "-5", "-@0"},
    {"-0", "-0", "-@0"},
    {"-0x_1u8", "-1", "-@0"},
    {"`-5`", "-5", "`-5`@0"},  // a literal whose own text is negative
    // Invisible groups are transparent, also between the '-' and the literal.
    {"\u00ab5\u00bb", "5", "5@2"},
    {"\u00ab\u00ab- 5\u00bb\u00bb", "-5", "-@4"},
    {"\u00ab-\u00bb \u00ab5\u00bb", "-5", "-@2"},
    {"5 \u00ab\u00bb", "5", "5@0"},
    {"5 \u00ab\u00ab\u00bb \u00ab\u00bb\u00bb", "5", "5@0"},
    {"\u00ab\u00bb 5", "5", "5@5"},
};

TEST(ReadIntLiteral, ReadsOneLiteral) {
  for (const ReadCase& c : kLiterals) {
    // Kept in a variable for the whole pass, because describe looks the literal's span up in the
    // ranges recorded here.
    const auto source = lex(c.input);
    const auto read = read_int_literal(source.stream());
    const auto* literal = read.value();
    // The streamed part is evaluated only when the assertion fails, so error() is not dereferenced
    // after a successful read.
    ASSERT_NE(literal, nullptr) << c.input << ": " << read.error()->message;
    EXPECT_EQ(testing::decimal_digits(literal->scan), c.digits) << c.input;
    EXPECT_EQ(source.describe(literal->span), c.span) << c.input;
  }
}

TEST(ReadIntLiteral, ExactValueOfAHundredHexDigits) {
  // A hundred digits after the prefix, 99 of them zeros: the value is 1, however long the text.
  const auto source = lex("0x" + std::string(99, '0') + "1");
  const auto read = read_int_literal(source.stream());
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(testing::decimal_digits(read.value()->scan), "1");
}

// An input that must fail. The one span stands for both ends of the error, which the test requires
// to be equal.
struct ErrorCase {
  const char* input;
  const char* message;
  const char* span;
};

// In the table this goes only with the empty input, which has no token to point at and is reported
// at the call site.
constexpr const char* kEnd = "unexpected end of input, expected integer literal";
constexpr const char* kExpected = "expected integer literal";
constexpr const char* kUnexpected = "unexpected token";
// Without this error 0X1F would read as 0 with the suffix X1F. 0Xz has no digit of its radix after
// the prefix and stays a plain 0 with a suffix, as kLiterals shows.
constexpr const char* kBasePrefix = "invalid base prefix for number literal";

// The spans depend on the kind of error. Where no literal is found, the error stands at the
// outermost first token, so `« true »` points at the «. A leftover token is reported inside its
// invisible groups, so `5 «6»` points at the 6 at byte 4. A visible group is described by its
// opening delimiter in the first kind, "(@0", and as a whole in the second, "(6)@2".
const ErrorCase kErrors[] = {
    {"", kEnd, "call site"},
    {"\u00ab\u00bb", kExpected, "\u00ab@0"},  // not empty: it holds a group
    {"\u00ab\u00ab\u00bb\u00bb", kExpected, "\u00ab@0"},
    {"\u00ab true \u00bb", kExpected, "\u00ab@0"},
    {"true", kExpected, "true@0"},
    {"false", kExpected, "false@0"},
    {"x", kExpected, "x@0"},
    {"\"s\"", kExpected, "\"s\"@0"},
    {"'c'", kExpected, "'c'@0"},
    {"b'c'", kExpected, "b'c'@0"},
    {"b\"s\"", kExpected, "b\"s\"@0"},
    {"c\"s\"", kExpected, "c\"s\"@0"},
    {"1.0", kExpected, "1.0@0"},
    {"1e3", kExpected, "1e3@0"},
    {"1e-3", kExpected, "1e-3@0"},
    {"0b2", kExpected, "0b2@0"},
    {"`--5`", kExpected, "`--5`@0"},
    {"(5)", kExpected, "(@0"},
    {"[5]", kExpected, "[@0"},
    {"{5}", kExpected, "{@0"},
    {"+5", kExpected, "+@0"},
    {"-", kExpected, "-@0"},
    {"- x", kExpected, "-@0"},
    {"- (5)", kExpected, "-@0"},
    {"- - 5", kExpected, "-@0"},
    {"- 1.0", kExpected, "-@0"},
    {"- `-5`", kExpected, "-@0"},
    {"- \u00ab\u00bb", kExpected, "-@0"},
    {"5 6", kUnexpected, "6@2"},
    {"5,", kUnexpected, ",@1"},
    {"5 (6)", kUnexpected, "(6)@2"},
    {"5 [ ]", kUnexpected, "[ ]@2"},
    {"5 \u00ab6\u00bb", kUnexpected, "6@4"},
    {"5 \u00ab\u00bb \u00ab\u00ab x \u00bb\u00bb", kUnexpected, "x@12"},
    {"- 5 5", kUnexpected, "5@4"},
    {"5 - 5", kUnexpected, "-@2"},
    {"\u00ab5 6\u00bb", kUnexpected, "6@4"},
    {"0X1F", kBasePrefix, "0X1F@0"},
    {"0B101u8", kBasePrefix, "0B101u8@0"},
    {"\u00ab0O17\u00bb", kBasePrefix, "0O17@2"},
    // At the literal, not at the '-' (so before the converters see a negative value).
    {"- 0X1F", kBasePrefix, "0X1F@2"},
    {"`-0X1F`", kBasePrefix, "`-0X1F`@0"},
    // The first error that applies wins.
    {"x 5", kExpected, "x@0"},
    {"1.0 5", kExpected, "1.0@0"},
    {"0X1F 5", kBasePrefix, "0X1F@0"},
    // Decided at an early token, whatever follows it.
    {"5 6 7", kUnexpected, "6@2"},
    {"5 , , ,", kUnexpected, ",@2"},
    {"5 \u00ab\u00bb \u00ab,\u00bb", kUnexpected, ",@9"},
    {"- 5 ,", kUnexpected, ",@4"},
    {"\u00ab- 5\u00bb x", kUnexpected, "x@8"},
    {"5 (6) 7", kUnexpected, "(6)@2"},
    {"\u00ab\u00bb \u00ab\u00bb x", kExpected, "\u00ab@0"},
    {"\u00ab-\u00bb (5)", kExpected, "\u00ab@0"},
};

TEST(ReadIntLiteral, ReportsTheFirstErrorAtItsToken) {
  for (const ErrorCase& c : kErrors) {
    const auto source = lex(c.input);
    const auto read = read_int_literal(source.stream());
    const MacroError* error = read.error();
    ASSERT_NE(error, nullptr) << c.input;
    EXPECT_EQ(error->message, c.message) << c.input;
    EXPECT_EQ(source.describe(error->start_span), c.span) << c.input;
    EXPECT_EQ(error->start_span, error->end_span) << c.input;
  }
}

TEST(ReadIntLiteral, ReadsThroughDeepInvisibleNesting) {
  // A hundred thousand levels, deeper than any recursion could go.
  constexpr int kDepth = 100000;
  // Built by loops as `««...- 7...»»`, with the same number of marks on both sides, since the
  // lexer throws on an unclosed group.
  std::string text;
  for (int depth = 0; depth < kDepth; ++depth) text += "\u00ab";
  text += "- 7";
  for (int depth = 0; depth < kDepth; ++depth) text += "\u00bb";
  const auto source = lex(text);
  const auto read = read_int_literal(source.stream());
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(testing::decimal_digits(read.value()->scan), "-7");
  // The '-' comes after 100000 opening marks of two bytes each, so at byte 200000.
  EXPECT_EQ(source.describe(read.value()->span), "-@" + std::to_string(2 * kDepth));
}

}  // namespace
}  // namespace morvane

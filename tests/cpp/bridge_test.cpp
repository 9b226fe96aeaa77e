// The C++ side of the compiler crossing, driven the way the Rust side drives it.
#include "host/bridge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Received {
  std::vector<morvane_token> tokens;
  std::vector<std::string> texts;
  std::string text;  // the output as source text, when it came that way
  std::string failure;
  int calls = 0;
};

void on_tokens(void* context, const morvane_token* tokens, size_t count) {
  auto* received = static_cast<Received*>(context);
  ++received->calls;
  for (size_t i = 0; i < count; ++i) {
    received->tokens.push_back(tokens[i]);
    received->texts.emplace_back(tokens[i].text, tokens[i].text_len);
  }
}

void on_text(void* context, const char* text, size_t len) {
  auto* received = static_cast<Received*>(context);
  ++received->calls;
  received->text.assign(text, len);
}

void on_failure(void* context, const char* text, size_t len) {
  auto* received = static_cast<Received*>(context);
  ++received->calls;
  received->failure.assign(text, len);
}

morvane_token token(morvane_token_kind kind, uint64_t span) {
  morvane_token t{};
  t.kind = kind;
  t.span = t.span_open = t.span_close = span;
  return t;
}

morvane_token literal(const char* text, uint64_t span) {
  morvane_token t = token(MORVANE_TOKEN_LITERAL, span);
  t.text = text;
  t.text_len = std::char_traits<char>::length(text);
  return t;
}

Received expand(uint8_t macro, const std::vector<morvane_token>& input, int* status) {
  Received received;
  const morvane_output output{&received, on_tokens, on_text, on_failure};
  *status = morvane_expand(macro, input.data(), input.size(), &output);
  return received;
}

TEST(Bridge, ExpandsThroughInvisibleGroups) {
  morvane_token open = token(MORVANE_TOKEN_GROUP_OPEN, 1);
  open.delimiter = MORVANE_DELIMITER_NONE;
  int status = -1;
  const Received out =
      expand(MORVANE_MACRO_BYTES, {open, literal("0x0001", 2), token(MORVANE_TOKEN_GROUP_CLOSE, 0)},
             &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out.calls, 1);
  // Every token of an array is at the call site, so it crosses as text.
  EXPECT_EQ(out.text, "[0u8, 1u8]");
  EXPECT_TRUE(out.tokens.empty());
}

TEST(Bridge, ReadsDeepInvisibleNestingWithoutRecursion) {
  constexpr int kDepth = 100000;
  morvane_token open = token(MORVANE_TOKEN_GROUP_OPEN, 1);
  open.delimiter = MORVANE_DELIMITER_NONE;
  std::vector<morvane_token> input(kDepth, open);
  input.push_back(literal("0x0102", 2));
  input.insert(input.end(), kDepth, token(MORVANE_TOKEN_GROUP_CLOSE, 0));
  int status = -1;
  const Received out = expand(MORVANE_MACRO_BYTES, input, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out.text, "[1u8, 2u8]");
}

TEST(Bridge, ErrorsCrossAsTokensWithTheirSpans) {
  int status = -1;
  morvane_token minus = token(MORVANE_TOKEN_PUNCT, 4);
  minus.value = '-';
  const Received out = expand(MORVANE_MACRO_BYTESMIN, {minus, literal("1", 5)}, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out.calls, 1);
  EXPECT_TRUE(out.text.empty());
  ASSERT_EQ(out.tokens.size(), 10u);  // :: core :: compile_error ! { "..." }
  EXPECT_EQ(out.texts[2], "core");
  EXPECT_EQ(out.tokens[8].origin, MORVANE_LITERAL_STRING);
  EXPECT_EQ(out.texts[8], "negative values unsupported");
  // The leading `::` crosses with the bit that resolves it at the call site.
  for (size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(out.tokens[i].span, i < 2 ? 4u | MORVANE_SPAN_RESOLVED_AT_CALL_SITE : 4u) << i;
  }
}

TEST(Bridge, FailuresCrossAsTextAndTheNextCallWorks) {
  int status = -1;
  const Received unbalanced =
      expand(MORVANE_MACRO_BYTES, {token(MORVANE_TOKEN_GROUP_CLOSE, 0)}, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(unbalanced.calls, 1);
  EXPECT_EQ(unbalanced.failure, "malformed token stream from the compiler");

  const Received unknown = expand(7, {}, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(unknown.failure, "unknown macro");

  const Received next = expand(MORVANE_MACRO_BYTESMIN, {literal("256", 1)}, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(next.text, "[1u8, 0u8]");
}

}  // namespace

// The C++ side of the compiler crossing, driven the way the Rust side drives it.
#include "src/expand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_lexer.h"

namespace {

using morvane::testing::lex;

// One value gathers whatever a single morvane_expand call reports. tokens and texts run in
// parallel, and calls is shared by the three callbacks, so a count of 1 rules out a missing answer
// as well as a second one.
struct Received {
  std::vector<morvane_token> tokens;
  std::vector<std::string> texts;
  std::string text;  // the output as source text, when it came that way
  std::string failure;
  int calls = 0;
};

void on_tokens(void* context, const morvane_stream* stream) {
  auto* received = static_cast<Received*>(context);
  ++received->calls;
  for (size_t i = 0; i < stream->len; ++i) {
    const morvane_token& token = stream->tokens[i];
    received->tokens.push_back(token);
    // A token holds only an offset and a length into the stream's shared text, so the spelling is
    // copied out while the stream is at hand.
    received->texts.emplace_back(stream->text + token.text_start, token.text_len);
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

// The callbacks reach the local received through the context pointer, so its address must stay
// good until morvane_expand returns. The status goes out through the pointer because the return
// value carries the recorded output.
Received expand(uint8_t macro, const morvane_stream& input, int* status) {
  Received received;
  const morvane_output output{&received, on_tokens, on_text, on_failure};
  *status = morvane_expand(macro, &input, &output);
  return received;
}

TEST(Bridge, ExpandsThroughInvisibleGroups) {
  // Starting from -1 means that a 0 seen later was really written by the call.
  int status = -1;
  const auto source = lex("\u00ab0x0001\u00bb");
  const Received out = expand(MORVANE_MACRO_BYTES, source.crossing(), &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out.calls, 1);
  // Every token of an array is at the call site, so it crosses as text.
  EXPECT_EQ(out.text, "[0u8, 1u8]");
  EXPECT_TRUE(out.tokens.empty());
}

TEST(Bridge, ReadsDeepInvisibleNestingWithoutRecursion) {
  // Deep enough that a reader using one stack frame per level would be likely to run out of stack.
  constexpr int kDepth = 100000;
  std::string text;
  for (int i = 0; i < kDepth; ++i) text += "\u00ab";
  text += "0x0102";
  for (int i = 0; i < kDepth; ++i) text += "\u00bb";
  int status = -1;
  // The temporary from lex lives until the end of this full expression, so whatever the crossing
  // refers to in it is still there during the call.
  const Received out = expand(MORVANE_MACRO_BYTES, lex(text).crossing(), &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out.text, "[1u8, 2u8]");
}

TEST(Bridge, ErrorsCrossAsTokensWithTheirSpans) {
  int status = -1;
  const auto source = lex("- 1");
  const Received out = expand(MORVANE_MACRO_BYTESMIN, source.crossing(), &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out.calls, 1);
  EXPECT_TRUE(out.text.empty());
  // Each `::` is two punctuation tokens and a closing brace has none, which makes nine: the group
  // is at 7 and its message at 8. The size is asserted because the lines below index into the
  // vector.
  ASSERT_EQ(out.tokens.size(), 9u);  // :: core :: compile_error ! { "..." }
  EXPECT_EQ(out.texts[2], "core");
  EXPECT_EQ(out.tokens[7].kind, MORVANE_TOKEN_GROUP);
  EXPECT_EQ(out.tokens[7].delimiter, MORVANE_DELIMITER_BRACE);
  EXPECT_EQ(out.tokens[7].enclosed, 1u);
  EXPECT_EQ(out.tokens[8].origin, MORVANE_LITERAL_STRING);
  EXPECT_EQ(out.texts[8], "negative values unsupported");
  // The leading `::` crosses with the bit that resolves it at the call site.
  const uint64_t minus = source.tokens.tokens()[0].span;
  for (size_t i = 0; i < 9; ++i) {
    // Indexes 0 and 1 are the two colons of the leading `::`; the other seven tokens carry the
    // span of the minus unchanged.
    EXPECT_EQ(out.tokens[i].span, i < 2 ? minus | MORVANE_SPAN_RESOLVED_AT_CALL_SITE : minus) << i;
  }
}

// The whole input crosses in the one call, however far into it the answer lies.
TEST(Bridge, TheWholeInputCrossesInOneCall) {
  int status = -1;
  std::string commas = "5";
  for (int i = 0; i < 1000; ++i) commas += " ,";
  const auto stray = lex(commas);
  const Received error = expand(MORVANE_MACRO_BYTES, stray.crossing(), &status);
  EXPECT_EQ(status, MORVANE_STATUS_OUTPUT);
  EXPECT_EQ(error.calls, 1);
  ASSERT_EQ(error.texts.size(), 9u);
  EXPECT_EQ(error.texts[8], "unexpected token");
  // Token 1 of the input is the first comma, the earliest token that cannot follow the 5. Output
  // token 2 is compared because the two before it have the call-site bit added to their spans.
  EXPECT_EQ(error.tokens[2].span, stray.tokens.tokens()[1].span);

  // Four empty invisible groups stand before the literal, so the answer is found only after
  // stepping over them all.
  const auto late = lex("\u00ab\u00bb \u00ab\u00bb \u00ab\u00bb \u00ab\u00bb 0x0001");
  const Received literal = expand(MORVANE_MACRO_BYTES, late.crossing(), &status);
  EXPECT_EQ(status, MORVANE_STATUS_OUTPUT);
  EXPECT_EQ(literal.calls, 1);
  EXPECT_EQ(literal.text, "[0u8, 1u8]");
}

TEST(Bridge, FailuresCrossAsTextAndTheNextCallWorks) {
  int status = -1;
  morvane_token group{};  // its one token of content is missing
  group.kind = MORVANE_TOKEN_GROUP;
  group.enclosed = 1;
  const Received unbalanced = expand(MORVANE_MACRO_BYTES, {&group, 1, "", 0}, &status);
  // A malformed stream gives status 1 and a failure text, unlike a bad macro argument, which gives
  // status 0 and a compile_error as tokens.
  EXPECT_EQ(status, 1);
  EXPECT_EQ(unbalanced.calls, 1);
  EXPECT_EQ(unbalanced.failure, "malformed token stream from the compiler");

  const Received unknown = expand(7, {nullptr, 0, nullptr, 0}, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(unknown.failure, "unknown macro");

  // Run after two failed calls, this shows that they left nothing behind. 256 is 0x0100, hence the
  // bytes 1 and 0.
  const Received next = expand(MORVANE_MACRO_BYTESMIN, lex("256").crossing(), &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(next.text, "[1u8, 0u8]");
}

}  // namespace

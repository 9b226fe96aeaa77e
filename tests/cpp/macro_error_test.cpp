/*
 * Checks the tokens that compile_error_tokens appends for a MacroError: first tree by tree, with
 * spans and spacing, then for a message whose characters need escaping. Both tests fill a
 * TokenBuffer, view it through stream_of and trees, and also compare it as printed Rust source.
 * The spans come from bare handles or the call site, so no source text is lexed here.
 */
#include "intake/macro_error.h"

#include <gtest/gtest.h>

#include "support/expansion.h"
#include "support/rust_printer.h"
#include "support/token_view.h"

namespace morvane {
namespace {

using host::Delimiter;
using host::Spacing;
using host::Span;
using testing::stream_of;

TEST(CompileErrorTokens, EightTreesAtTheErrorsSpans) {
  // Two different handles, so that a token placed at the wrong end of the error's range is caught.
  const Span start = testing::span_of_handle(7);
  const Span end = testing::span_of_handle(9);
  const MacroError error{"negative values unsupported", start, end};
  host::TokenBuffer buffer;
  buffer.push_ident("before", Span::call_site());
  compile_error_tokens(error, buffer);
  const host::TokenStream stream = stream_of(buffer);
  const auto all = testing::trees(stream);
  ASSERT_EQ(all.size(), 9u);
  EXPECT_EQ(all[0].ident()->to_string(), "before");  // appended, not in place of
  const std::vector<testing::Tree> tokens(all.begin() + 1, all.end());
  // The stream starts at the second tree, which keeps the ident pushed beforehand out of the
  // printed source.
  EXPECT_EQ(testing::to_rust_source(
                host::TokenStream(tokens[0].token(), stream.tokens_end(), stream.text())),
            "::core::compile_error! { \"negative values unsupported\" }");
  // Indexed like tokens. The {0, {}} rows fill places 2 and 5, where idents stand and the punct
  // branch is not taken.
  const struct {
    char32_t ch;
    Spacing spacing;
  } puncts[] = {{U':', Spacing::Joint}, {U':', Spacing::Alone}, {0, {}},
                {U':', Spacing::Joint}, {U':', Spacing::Alone}, {0, {}},
                {U'!', Spacing::Alone}};
  // The leading `::` at the same place, resolved at the call site, so that it finds the
  // core crate in every edition.
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(tokens[i].span(), i < 2 ? start.resolved_at_call_site() : start) << i;
    if (const auto p = tokens[i].punct()) {
      EXPECT_EQ(p->as_char(), puncts[i].ch) << i;
      EXPECT_EQ(p->spacing(), puncts[i].spacing) << i;
    } else {
      ASSERT_TRUE(tokens[i].ident()) << i;
    }
  }
  EXPECT_EQ(tokens[2].ident()->to_string(), "core");
  EXPECT_EQ(tokens[5].ident()->to_string(), "compile_error");

  const auto body = tokens[7].group();
  ASSERT_TRUE(body);
  EXPECT_EQ(body->delimiter(), Delimiter::Brace);
  // The group, both its delimiters and the literal inside take the end span, while the path before
  // them takes the start.
  EXPECT_EQ(body->span(), end);
  EXPECT_EQ(body->span_open(), end);
  EXPECT_EQ(body->span_close(), end);
  const auto content = testing::trees(body->stream());
  ASSERT_EQ(content.size(), 1u);
  const auto message = content[0].literal();
  ASSERT_TRUE(message);
  EXPECT_EQ(message->origin(), host::Literal::Origin::String);
  EXPECT_EQ(message->text(), "negative values unsupported");
  EXPECT_EQ(message->span(), end);
}

TEST(CompileErrorTokens, AnyMessageIsOneStringLiteral) {
  const MacroError error = MacroError::at(Span::call_site(), "say \"hi\" \\ then\nstop\x01");
  EXPECT_EQ(error.start_span, error.end_span);
  host::TokenBuffer buffer;
  compile_error_tokens(error, buffer);
  // Tree 7 is the brace group, after the seven trees of `::core::compile_error!`; this buffer
  // holds no ident in front.
  const auto body = testing::trees(stream_of(buffer))[7].group();
  const auto message = testing::trees(body->stream())[0].literal();
  EXPECT_EQ(message->text(), error.message);
  EXPECT_EQ(testing::to_rust_source(body->stream()), R"("say \"hi\" \\ then\nstop\u{1}")");
}

}  // namespace
}  // namespace morvane

#include "intake/macro_error.h"

#include <gtest/gtest.h>

#include "support/rust_printer.h"

namespace morvane {
namespace {

using host::Delimiter;
using host::Spacing;
using host::Span;

TEST(CompileErrorTokens, EightTreesAtTheErrorsSpans) {
  const Span start = Span::from_handle(7);
  const Span end = Span::from_handle(9);
  const MacroError error{"negative values unsupported", start, end};
  const host::TokenStream tokens = compile_error_tokens(error);

  ASSERT_EQ(tokens.size(), 8u);
  EXPECT_EQ(testing::to_rust_source(tokens),
            "::core::compile_error! { \"negative values unsupported\" }");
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
    if (const host::Punct* p = tokens[i].punct()) {
      EXPECT_EQ(p->as_char(), puncts[i].ch) << i;
      EXPECT_EQ(p->spacing(), puncts[i].spacing) << i;
    } else {
      ASSERT_NE(tokens[i].ident(), nullptr) << i;
    }
  }
  EXPECT_EQ(tokens[2].ident()->to_string(), "core");
  EXPECT_EQ(tokens[5].ident()->to_string(), "compile_error");

  const host::Group* body = tokens[7].group();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->delimiter(), Delimiter::Brace);
  EXPECT_EQ(body->span(), end);
  EXPECT_EQ(body->span_open(), end);
  EXPECT_EQ(body->span_close(), end);
  ASSERT_EQ(body->stream().size(), 1u);
  const host::Literal* message = body->stream()[0].literal();
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->origin(), host::Literal::Origin::String);
  EXPECT_EQ(message->source_text(), "negative values unsupported");
  EXPECT_EQ(message->span(), end);
}

TEST(CompileErrorTokens, AnyMessageIsOneStringLiteral) {
  const MacroError error = MacroError::at(Span::call_site(), "say \"hi\" \\ then\nstop\x01");
  EXPECT_EQ(error.start_span, error.end_span);
  const host::TokenStream tokens = compile_error_tokens(error);
  const host::Literal* message = tokens[7].group()->stream()[0].literal();
  EXPECT_EQ(message->source_text(), error.message);
  EXPECT_EQ(message->to_string(), R"("say \"hi\" \\ then\nstop\u{1}")");
}

}  // namespace
}  // namespace morvane

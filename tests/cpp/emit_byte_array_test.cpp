#include "emit/emit_byte_array.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/expansion.h"

namespace morvane {
namespace {

using testing::array_bytes;
using testing::to_rust_source;

struct EmitCase {
  std::vector<std::uint8_t> bytes;
  const char* rust;
};

TEST(EmitByteArray, OneBracketGroupOfDecimalU8Literals) {
  const EmitCase cases[] = {
      {{0}, "[0u8]"},
      {{0, 1}, "[0u8, 1u8]"},
      {{1, 0}, "[1u8, 0u8]"},
      {{9, 10, 100, 105, 255}, "[9u8, 10u8, 100u8, 105u8, 255u8]"},
      {{}, "[]"},
  };
  for (const EmitCase& c : cases) {
    const host::TokenStream out = emit_byte_array(c.bytes);
    EXPECT_EQ(to_rust_source(out), c.rust);
    EXPECT_EQ(array_bytes(out), c.bytes) << c.rust;  // also checks lone commas, no trailing one
  }
}

TEST(EmitByteArray, EveryTokenAtTheCallSite) {
  const std::vector<std::uint8_t> bytes(1000, 0xff);
  const host::TokenStream out = emit_byte_array(bytes);
  ASSERT_EQ(out.size(), 1u);
  const host::Group& group = *out[0].group();
  EXPECT_EQ(group.span(), host::Span::call_site());
  EXPECT_EQ(group.span_open(), host::Span::call_site());
  EXPECT_EQ(group.span_close(), host::Span::call_site());
  ASSERT_EQ(group.stream().size(), 1999u);
  for (const host::TokenTree& tree : group.stream()) {
    EXPECT_EQ(tree.span(), host::Span::call_site());
  }
}

}  // namespace
}  // namespace morvane

#include "emit/emit_byte_array.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "host/source_text.h"
#include "support/expansion.h"

namespace morvane {
namespace {

using testing::array_bytes;
using testing::array_trees;
using testing::trees_of;

std::string text_of(const host::Output& output) {
  const base::Text* text = output.call_site_text();
  return text == nullptr ? "(trees)" : std::string(*text);
}

TEST(EmitByteArray, OneBracketGroupOfDecimalU8Literals) {
  const struct {
    std::vector<std::uint8_t> bytes;
    const char* text;
  } cases[] = {
      {{0}, "[0u8]"},
      {{0, 1}, "[0u8, 1u8]"},
      {{1, 0}, "[1u8, 0u8]"},
      {{9, 10, 100, 105, 255}, "[9u8, 10u8, 100u8, 105u8, 255u8]"},
      {{}, "[]"},
  };
  for (const auto& c : cases) {
    const host::Output out = emit_byte_array(c.bytes);
    EXPECT_EQ(text_of(out), c.text);
    EXPECT_EQ(array_bytes(trees_of(out)), c.bytes) << c.text;  // lone commas, no trailing one
  }
}

// The text must lex into exactly the array's trees: what the crossing prints for those trees
// is text that does (call_site_source_text's own tests show it).
TEST(EmitByteArray, TextIsWhatTheArraysTreesPrintAs) {
  std::mt19937 random(7);
  for (const std::size_t size : {1, 2, 31, 32, 1000}) {
    std::vector<std::uint8_t> bytes(size);
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
    const base::Optional<base::Text> printed = host::call_site_source_text(array_trees(bytes));
    ASSERT_TRUE(printed.has_value());
    EXPECT_EQ(text_of(emit_byte_array(bytes)), std::string(*printed)) << size << " bytes";
  }
}

}  // namespace
}  // namespace morvane

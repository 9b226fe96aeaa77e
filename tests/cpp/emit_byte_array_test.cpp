/*
 * Checks how bytes and a count of leading zeros become a Rust array of u8 literals. Small cases
 * compare the exact text, and larger ones lex the output back and compare the byte values, so a
 * fault in spelling or in separators shows either way. Counts too large to hold must come back as
 * a panic in the expansion.
 */
#include "emit/emit_byte_array.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/expansion.h"

namespace morvane {
namespace {

using testing::array_bytes;
using testing::stream_of;
using testing::tokens_of;

// Folds the possible outcomes into one string, so that a panic or an output made of tokens shows
// up as a plain mismatch. The error is looked at first, since value() is only read on success.
std::string text_of(const host::Expansion& expansion) {
  if (expansion.error()) return std::string("panic: ") + expansion.error()->what();
  const base::Text* text = expansion.value()->call_site_text();
  return text == nullptr ? "(tokens)" : std::string(*text);
}

TEST(EmitByteArray, OneBracketGroupOfDecimalU8Literals) {
  const struct {
    std::vector<std::uint8_t> bytes;
    size_t leading_zeros;
    const char* text;
  } cases[] = {
      {{0}, 0, "[0u8]"},
      {{0, 1}, 0, "[0u8, 1u8]"},
      {{1, 0}, 0, "[1u8, 0u8]"},
      {{9, 10, 100, 105, 255}, 0, "[9u8, 10u8, 100u8, 105u8, 255u8]"},
      {{}, 0, "[]"},
      {{}, 1, "[0u8]"},
      {{1}, 2, "[0u8, 0u8, 1u8]"},
      {{255, 7}, 1, "[0u8, 255u8, 7u8]"},
  };
  for (const auto& c : cases) {
    const host::Expansion out = emit_byte_array(c.bytes, c.leading_zeros);
    EXPECT_EQ(text_of(out), c.text);
    std::vector<std::uint8_t> all(c.leading_zeros, 0);
    all.insert(all.end(), c.bytes.begin(), c.bytes.end());
    // Lone commas, no trailing one, as the compiler lexes the text.
    EXPECT_EQ(array_bytes(stream_of(tokens_of(*out.value()))), all) << c.text;
  }
}

TEST(EmitByteArray, EveryByteValueLexesBack) {
  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(7);
  for (const std::size_t size : {1, 2, 31, 32, 1000}) {
    std::vector<std::uint8_t> bytes(size);
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
    // Only the largest size has room for all 256 values, which overwrite its first 256 random
    // bytes.
    if (size == 1000) {
      for (std::size_t i = 0; i < 256; ++i) bytes[i] = static_cast<std::uint8_t>(i);
    }
    const host::Expansion out = emit_byte_array(bytes, size % 3);
    std::vector<std::uint8_t> all(size % 3, 0);
    all.insert(all.end(), bytes.begin(), bytes.end());
    EXPECT_EQ(array_bytes(stream_of(tokens_of(*out.value()))), all) << size << " bytes";
  }
}

// An array whose text could not be held anywhere fails the expansion, as any other limit
// past memory does.
TEST(EmitByteArray, SizesPastMemoryAreOverflow) {
  const std::uint8_t byte = 1;
  EXPECT_EQ(text_of(emit_byte_array(base::ByteView(&byte, 1), SIZE_MAX)), "panic: overflow");
  // Here the count plus one does not wrap, unlike with SIZE_MAX. At five characters for each "0u8,
  // " the text would take about 5/7 of SIZE_MAX, still more than can be allocated.
  EXPECT_EQ(text_of(emit_byte_array(base::ByteView(&byte, 1), SIZE_MAX / 7)), "panic: overflow");
}

}  // namespace
}  // namespace morvane

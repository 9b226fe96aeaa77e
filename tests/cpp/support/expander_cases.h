// Table-driven expander tests: each case gives the input, the whole output as Rust
// source, and where every output token points.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/expansion.h"

namespace morvane::testing {

struct ExpanderCase {
  std::string input;
  std::string output;
  std::string span = "call site";
};

inline std::string error(const char* message) { return compile_error_source(message); }

template <typename Expander>
void expect_expansions(Expander expander, std::initializer_list<ExpanderCase> cases) {
  for (const ExpanderCase& c : cases) {
    const Expansion expansion = expand(expander, c.input);
    EXPECT_EQ(expansion.rust, c.output) << "input: " << c.input;
    EXPECT_EQ(expansion.spans, std::set<std::string>{c.span}) << "input: " << c.input;
  }
}

// The bytes of a successful expansion; fails the test for any other output.
template <typename Expander>
std::vector<std::uint8_t> expanded_bytes(Expander expander, const std::string& input) {
  const Expansion expansion = expand(expander, input);
  const auto bytes = array_bytes(stream_of(expansion.tokens));
  EXPECT_TRUE(bytes.has_value()) << "input: " << input.substr(0, 80)
                                 << "\noutput: " << expansion.rust.substr(0, 200);
  return bytes.value_or(std::vector<std::uint8_t>{});
}

}  // namespace morvane::testing

// The compiler may expand macros on any thread and several at once, so expansions here run
// side by side on many threads, through the C++ expanders and the C bridge alike, each
// checking its own result. Under the thread preset this also shows there is no data race.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "host/bridge.h"
#include "src/bytes.h"
#include "src/bytesmin.h"
#include "src/expand.h"
#include "support/expansion.h"
#include "support/rust_printer.h"
#include "support/test_lexer.h"
#include "support/token_view.h"

namespace morvane {
namespace {

using host::Span;
using host::TokenStream;
using testing::stream_of;

constexpr int kThreads = 8;
constexpr int kExpansionsPerThread = 4000;

std::string error(const char* message) {
  return "::core::compile_error! { \"" + std::string(message) + "\" }";
}

std::string array(const std::vector<int>& bytes) {
  std::string out = "[";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) out += ", ";
    out += std::to_string(bytes[i]) + "u8";
  }
  return out + "]";
}

// Long enough that expansions on different threads overlap.
const std::string kLongHex = "0x00" + std::string(400, 'f');
const std::string kLongBinary = "0b1" + std::string(799, '0');

// Decimal digits past the crossovers of the divide-and-conquer parsing and of the
// transform-based multiplication, so those run side by side too.
std::string decimal_digits(std::size_t n) {
  std::string digits;
  std::uint32_t state = 12345;
  while (digits.size() < n) {
    state = state * 1103515245u + 12345u;
    digits += static_cast<char>('1' + (state >> 16) % 9);
  }
  return digits;
}

struct Case {
  std::string input;
  std::string bytes;     // what bytes! gives, as Rust source; empty: what bytesmin! gives
  std::string bytesmin;  // what bytesmin! gives; empty: what one expansion alone gives
};

std::vector<Case> cases() {
  const char* decimal_zeros =
      "leading zeros are not preserved or supported on integer literals in decimal form";
  std::vector<int> binary(100, 0);
  binary[0] = 128;
  return {
      {"0x0001", array({0, 1}), array({1})},
      {"256", array({1, 0}), array({1, 0})},
      {"0", error(decimal_zeros), array({0})},
      {"0o010",
       error("leading zeros are not preserved or supported on integer literals in octal form"),
       array({8})},
      {"\u00ab0b1_0000_0000\u00bb", array({1, 0}), array({1, 0})},
      {"\u00ab-\u00bb \u00ab7\u00bb", error("negative values unsupported"),
       error("negative values unsupported")},
      {"1 2", error("unexpected token"), error("unexpected token")},
      {"", error("unexpected end of input, expected integer literal"),
       error("unexpected end of input, expected integer literal")},
      {"(1)", error("expected integer literal"), error("expected integer literal")},
      {"1.5", error("expected integer literal"), error("expected integer literal")},
      {"18446744073709551616u128", array({1, 0, 0, 0, 0, 0, 0, 0, 0}),
       array({1, 0, 0, 0, 0, 0, 0, 0, 0})},
      {kLongHex, array([] {
         std::vector<int> b(201, 255);
         b[0] = 0;
         return b;
       }()),
       array(std::vector<int>(200, 255))},
      {kLongBinary, array(binary), array(binary)},
      {decimal_digits(5000), "", ""},
      {decimal_digits(50000), "", ""},
  };
}

// An input, lexed: its tokens are already flat, as the Rust side hands them over.
struct Prepared {
  Case expected;
  testing::Source source;
};

// The bridge's output back as host tokens, so both ways can be printed alike.
struct Received {
  host::TokenBuffer tokens;
  bool as_text = false;  // every token at the call site, whatever spans the lexer gave
  std::string failure;
  int calls = 0;
};

void on_tokens(void* context, const morvane_stream* stream) {
  auto* received = static_cast<Received*>(context);
  ++received->calls;
  const auto checked = host::checked_stream(*stream);
  if (checked) received->tokens = testing::copy_of(*checked);
}

void on_text(void* context, const char* text, size_t len) {
  auto* received = static_cast<Received*>(context);
  ++received->calls;
  received->tokens = testing::lex(std::string(text, len)).tokens;
  received->as_text = true;
}

void on_failure(void* context, const char* text, size_t len) {
  auto* received = static_cast<Received*>(context);
  ++received->calls;
  received->failure.assign(text, len);
}

// Every span of the output in order: a mixed-up expansion would carry another input's spans.
void append_spans(TokenStream stream, bool at_call_site, std::string& out) {
  const auto handle = [at_call_site](Span span) {
    return std::to_string(at_call_site ? 0 : testing::handle_of(span));
  };
  for (const testing::Tree& tree : testing::trees(stream)) {
    out += handle(tree.span()) + ' ';
    if (const auto group = tree.group()) {
      out += handle(group->span_open()) + ' ' + handle(group->span_close()) + " (";
      append_spans(group->stream(), at_call_site, out);
      out += ") ";
    }
  }
}

struct Outcome {
  std::string rust;
  std::string spans;
  friend bool operator==(const Outcome& a, const Outcome& b) {
    return a.rust == b.rust && a.spans == b.spans;
  }
  friend bool operator!=(const Outcome& a, const Outcome& b) { return !(a == b); }
  friend void PrintTo(const Outcome& outcome, std::ostream* out) {
    *out << outcome.rust << " spans " << outcome.spans;
  }
};

Outcome outcome_of(TokenStream stream, bool at_call_site = false) {
  Outcome outcome{testing::to_rust_source(stream), ""};
  append_spans(stream, at_call_site, outcome.spans);
  return outcome;
}

Outcome expand_in_cpp(const Prepared& input, morvane_macro macro) {
  const TokenStream stream = input.source.stream();
  const host::Expansion expansion =
      macro == MORVANE_MACRO_BYTES ? bytes::bytes(stream) : bytesmin::bytesmin(stream);
  if (const host::Panic* panic = expansion.error()) return {panic->what(), "panic"};
  return outcome_of(stream_of(testing::tokens_of(*expansion.value())));
}

Outcome expand_through_bridge(const Prepared& input, morvane_macro macro) {
  Received received;
  const morvane_output output{&received, on_tokens, on_text, on_failure};
  const morvane_stream stream = input.source.crossing();
  const int status = morvane_expand(macro, &stream, &output);
  if (status != 0 || received.calls != 1) {
    return {"status " + std::to_string(status) + ", " + std::to_string(received.calls) +
                " calls: " + received.failure,
            ""};
  }
  return outcome_of(stream_of(received.tokens), received.as_text);
}

std::string describe(const Prepared& input, morvane_macro macro, const char* way,
                     const Outcome& got) {
  return std::string(macro == MORVANE_MACRO_BYTES ? "bytes!(" : "bytesmin!(") +
         input.expected.input.substr(0, 40) + ") " + way + ": " + got.rust.substr(0, 80) +
         " spans " + got.spans.substr(0, 80);
}

TEST(Concurrency, ExpansionsOnManyThreadsEachGetTheirOwnResult) {
  std::vector<std::unique_ptr<Prepared>> inputs;
  for (Case& c : cases()) {
    inputs.push_back(std::make_unique<Prepared>(Prepared{c, testing::lex(c.input)}));
  }
  // What every thread must get: the expected text, and the spans one lone expansion gives.
  std::vector<Outcome> expected;
  for (const auto& input : inputs) {
    for (const morvane_macro macro : {MORVANE_MACRO_BYTESMIN, MORVANE_MACRO_BYTES}) {
      const Outcome alone = expand_in_cpp(*input, macro);
      std::string& want =
          macro == MORVANE_MACRO_BYTES ? input->expected.bytes : input->expected.bytesmin;
      if (want.empty()) want = macro == MORVANE_MACRO_BYTES ? input->expected.bytesmin : alone.rust;
      ASSERT_EQ(alone.rust, want) << input->expected.input.substr(0, 40);
      ASSERT_EQ(expand_through_bridge(*input, macro), alone) << input->expected.input.substr(0, 40);
      expected.push_back(alone);
    }
  }
  morvane_token group{};  // its one token of content is missing
  group.kind = MORVANE_TOKEN_GROUP;
  group.enclosed = 1;
  const morvane_stream unbalanced{&group, 1, "", 0};

  std::atomic<int> arrived{0};  // every thread waits for all, so that they start at once
  std::vector<std::vector<std::string>> mismatches(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      std::vector<std::string>& mine = mismatches[t];
      arrived.fetch_add(1);
      while (arrived.load() < kThreads) std::this_thread::yield();
      for (int i = 0; i < kExpansionsPerThread; ++i) {
        if (i % 101 == 0) {  // a malformed stream now and then, which must fail alone
          Received received;
          const morvane_output output{&received, on_tokens, on_text, on_failure};
          if (morvane_expand(MORVANE_MACRO_BYTES, &unbalanced, &output) != 1 ||
              received.failure != "malformed token stream from the compiler") {
            mine.push_back("malformed stream: " + received.failure);
          }
          continue;
        }
        // The long decimals, the costliest inputs by far, only now and then.
        const std::size_t common = expected.size() - 4;
        const std::size_t pick = i % 256 == 128 ? common + (i / 256 + t) % 4
                                                : static_cast<std::size_t>(i * 7 + t) % common;
        const Prepared& input = *inputs[pick / 2];
        const morvane_macro macro = pick % 2 == 0 ? MORVANE_MACRO_BYTESMIN : MORVANE_MACRO_BYTES;
        const bool bridge = (i / 2 + t) % 2 == 0;
        const Outcome got =
            bridge ? expand_through_bridge(input, macro) : expand_in_cpp(input, macro);
        if (got != expected[pick] && mine.size() < 5) {
          mine.push_back(describe(input, macro, bridge ? "through the bridge" : "in C++", got));
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_TRUE(mismatches[t].empty()) << "thread " << t << ": " << mismatches[t].front();
  }
}

}  // namespace
}  // namespace morvane

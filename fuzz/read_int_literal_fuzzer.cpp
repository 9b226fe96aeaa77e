// read_int_literal on token streams built from a small bytecode. Each result is checked
// against a plain reading of the same stream: invisible groups flattened away first, then
// the first one or two tokens looked at.
//
// Bytecode, one op byte each (low 3 bits the op, high 5 bits its argument `a`):
//   0 open a group (delimiter a % 4; 3 is invisible)   1 close the innermost group
//   2 identifier kIdents[a]                             3 punct kPuncts[a / 2], joint if a odd
//   4 literal of the next a bytes                       5 literal kLiterals[a]
//   6 open a + 1 groups of delimiter (next byte) % 4, for depth
//   7 literal of the next (next byte * 16 + a) bytes
// Table indices wrap around. Groups still open at the end are closed.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "intake/read_int_literal.h"
#include "tests/cpp/support/token_view.h"

namespace {

using morvane::host::Delimiter;
using morvane::host::Spacing;
using morvane::host::Span;
using morvane::host::TokenBuffer;
using morvane::host::TokenStream;
using morvane::testing::Tree;

constexpr std::array<const char*, 4> kIdents = {"x", "u8", "e", "_"};
constexpr std::array<char32_t, 8> kPuncts = {U'-', U'-', U',', U'!', U'#', U'+', U'.', U'\u00ab'};
constexpr std::array<const char*, 32> kLiterals = {
    "0",     "1",       "5",   "007",   "0x0001", "0x",   "0xg",  "0b102",
    "0o8",   "1.0",     "1e3", "1e",    "1e_",    "1E+3", "1e1x", "1eu8",
    "1_000", "0x_FFu8", "-5",  "--5",   "\"s\"",  "'c'",  "1u8",  "5foo",
    "0X1F",  "0_x1",    "1é",  "1\xff", "",       "-",    "0b_",  "99999999999999999999",
};

// Deep enough to mix nesting with everything else, small enough to keep runs fast; the
// unit tests go a hundred thousand levels deep.
constexpr std::size_t kMaxTokens = 1 << 12;

struct Built {
  TokenBuffer tokens;
  std::uint64_t spans;  // the input holds spans 1 to this, each once
};

class Builder {
 public:
  Span fresh() { return morvane::testing::span_of_handle(next_handle_++); }

  void open(Delimiter delimiter) {
    const Span whole = fresh();
    const Span open = fresh();
    open_.push_back(tokens_.open_group(delimiter, whole, open, fresh()));
  }

  void close() {
    if (open_.empty()) return;
    tokens_.close_group(open_.back());
    open_.pop_back();
  }

  TokenBuffer& out() { return tokens_; }

  std::size_t size() const { return tokens_.tokens().size(); }

  Built finish() {
    while (!open_.empty()) close();
    return {std::move(tokens_), next_handle_ - 1};
  }

 private:
  std::vector<std::size_t> open_;
  TokenBuffer tokens_;
  std::uint64_t next_handle_ = 1;
};

Built build(morvane::fuzz::ByteReader& in) {
  Builder builder;
  while (!in.empty() && builder.size() < kMaxTokens) {
    const std::uint8_t op = in.byte();
    const unsigned a = op >> 3;
    switch (op & 7) {
      case 0:
        builder.open(static_cast<Delimiter>(a % 4));
        break;
      case 1:
        builder.close();
        break;
      case 2:
        builder.out().push_ident(kIdents[a % kIdents.size()], builder.fresh());
        break;
      case 3:
        builder.out().push_punct(kPuncts[a / 2 % kPuncts.size()],
                                 a % 2 ? Spacing::Joint : Spacing::Alone, builder.fresh());
        break;
      case 4:
        builder.out().push_literal(in.take(a), builder.fresh());
        break;
      case 5:
        builder.out().push_literal(kLiterals[a % kLiterals.size()], builder.fresh());
        break;
      case 6: {
        const auto delimiter = static_cast<Delimiter>(in.byte() % 4);
        for (unsigned i = 0; i <= a && builder.size() < kMaxTokens; ++i) builder.open(delimiter);
        break;
      }
      case 7: {
        const std::size_t length = in.byte() * 16u + a;
        builder.out().push_literal(in.take(length), builder.fresh());
        break;
      }
    }
  }
  return builder.finish();
}

// The tokens a reader sees, in order: invisible groups dissolved, others kept whole.
std::vector<Tree> visible_tokens(TokenStream stream) {
  std::vector<Tree> visible;
  std::vector<std::pair<const morvane_token*, const morvane_token*>> stack{
      {stream.tokens(), stream.tokens_end()}};
  while (!stack.empty()) {
    auto& [next, end] = stack.back();
    if (next == end) {
      stack.pop_back();
      continue;
    }
    const Tree tree(next, stream.text());
    next = tree.token_end();
    const auto group = tree.group();
    if (group && group->delimiter() == Delimiter::None) {
      const TokenStream inner = group->stream();
      stack.push_back({inner.tokens(), inner.tokens_end()});
    } else {
      visible.push_back(tree);
    }
  }
  return visible;
}

struct Expected {
  std::string text;  // of the literal, with its '-', or the error message
  Span span;
  bool ok;
};

Expected expected_reading(TokenStream input) {
  const std::vector<Tree> visible = visible_tokens(input);
  if (input.empty()) {
    return {"unexpected end of input, expected integer literal", Span::call_site(), false};
  }
  std::size_t used = 0;
  Expected literal{"", Span::call_site(), true};
  const auto first =
      visible.empty() ? std::optional<morvane::testing::Literal>() : visible[0].literal();
  const auto minus =
      visible.empty() ? std::optional<morvane::testing::Punct>() : visible[0].punct();
  if (first && morvane::scan_int_text(first->text())) {
    used = 1;
    literal = {std::string(first->text()), first->span(), true};
  } else if (minus && minus->as_char() == U'-' && visible.size() >= 2 && visible[1].literal() &&
             morvane::scan_int_text("-" + std::string(visible[1].literal()->text()))) {
    used = 2;
    literal = {"-" + std::string(visible[1].literal()->text()), minus->span(), true};
  }
  if (used == 0) {
    // Pointed at the input's first tree, whatever the reader saw inside it.
    const Tree tree(input.tokens(), input.text());
    const auto group = tree.group();
    return {"expected integer literal", group ? group->span_open() : tree.span(), false};
  }
  // A 0 with an uppercase radix prefix, at the literal token even after a '-'.
  const Tree literal_token = visible[used - 1];
  if (morvane::has_uppercase_radix_prefix(literal_token.literal()->text())) {
    return {"invalid base prefix for number literal", literal_token.span(), false};
  }
  if (visible.size() > used) return {"unexpected token", visible[used].span(), false};
  return literal;
}

void check_reading(const Built& input) {
  const TokenStream stream = morvane::testing::stream_of(input.tokens);
  const auto read = morvane::read_int_literal(stream);
  const Expected expected = expected_reading(stream);

  if (const morvane::MacroError* error = read.error()) {
    FUZZ_CHECK(error->message == "unexpected end of input, expected integer literal" ||
               error->message == "expected integer literal" ||
               error->message == "unexpected token" ||
               error->message == "invalid base prefix for number literal");
    FUZZ_CHECK(error->start_span == error->end_span);
    FUZZ_CHECK(stream.empty() == (error->start_span == Span::call_site()));
    FUZZ_CHECK(stream.empty() || morvane::testing::handle_of(error->start_span) <= input.spans);
    FUZZ_CHECK(!expected.ok && error->message == expected.text);
    FUZZ_CHECK(error->start_span == expected.span);
    return;
  }
  const auto& literal = *read.value();
  FUZZ_CHECK(expected.ok && literal.span == expected.span);
  // What the scan of the literal's whole text, '-' and all, finds.
  const morvane::ScannedInt rescanned = morvane::scan_int_text(expected.text);
  FUZZ_CHECK(rescanned);
  FUZZ_CHECK(literal.scan.negative == rescanned.negative && literal.scan.radix == rescanned.radix &&
             literal.scan.digits == rescanned.digits &&
             literal.scan.separators == rescanned.separators);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  morvane::fuzz::ByteReader in(data, size);
  const Built input = build(in);
  check_reading(input);
  return 0;
}

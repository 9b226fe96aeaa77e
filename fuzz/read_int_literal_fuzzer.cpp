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
#include <string>
#include <utility>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "intake/read_int_literal.h"

namespace {

using morvane::host::Delimiter;
using morvane::host::Group;
using morvane::host::Ident;
using morvane::host::Literal;
using morvane::host::Punct;
using morvane::host::Spacing;
using morvane::host::Span;
using morvane::host::TokenStream;
using morvane::host::TokenTree;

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
  TokenStream stream;
  Span::Handle spans;  // the input holds spans 1 to this, each once
};

class Builder {
 public:
  Span fresh() { return Span::from_handle(next_handle_++); }

  void open(Delimiter delimiter) {
    open_.push_back({delimiter, fresh(), fresh(), fresh(), TokenStream()});
  }

  void close() {
    if (open_.empty()) return;
    OpenGroup group = std::move(open_.back());
    open_.pop_back();
    ++size_;
    current().push_back(
        Group(group.delimiter, std::move(group.stream), group.open, group.close, group.whole));
  }

  void push(TokenTree tree) {
    current().push_back(std::move(tree));
    ++size_;
  }

  std::size_t size() const { return size_ + open_.size(); }

  Built finish() {
    while (!open_.empty()) close();
    return {std::move(top_), next_handle_ - 1};
  }

 private:
  struct OpenGroup {
    Delimiter delimiter;
    Span open, close, whole;
    TokenStream stream;
  };

  TokenStream& current() { return open_.empty() ? top_ : open_.back().stream; }

  std::vector<OpenGroup> open_;
  TokenStream top_;
  Span::Handle next_handle_ = 1;
  std::size_t size_ = 0;  // trees made so far, groups included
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
        builder.push(Ident(kIdents[a % kIdents.size()], builder.fresh()));
        break;
      case 3:
        builder.push(Punct(kPuncts[a / 2 % kPuncts.size()], a % 2 ? Spacing::Joint : Spacing::Alone,
                           builder.fresh()));
        break;
      case 4:
        builder.push(Literal(std::string(in.take(a)), builder.fresh()));
        break;
      case 5:
        builder.push(Literal(kLiterals[a % kLiterals.size()], builder.fresh()));
        break;
      case 6: {
        const auto delimiter = static_cast<Delimiter>(in.byte() % 4);
        for (unsigned i = 0; i <= a && builder.size() < kMaxTokens; ++i) builder.open(delimiter);
        break;
      }
      case 7: {
        const std::size_t length = in.byte() * 16u + a;
        builder.push(Literal(std::string(in.take(length)), builder.fresh()));
        break;
      }
    }
  }
  return builder.finish();
}

// The tokens a reader sees, in order: invisible groups dissolved, others kept whole.
std::vector<const TokenTree*> visible_tokens(const TokenStream& stream) {
  std::vector<const TokenTree*> visible;
  std::vector<std::pair<const TokenStream*, std::size_t>> stack{{&stream, 0}};
  while (!stack.empty()) {
    auto& [current, next] = stack.back();
    if (next == current->size()) {
      stack.pop_back();
      continue;
    }
    const TokenTree& tree = (*current)[next++];
    const Group* group = tree.group();
    if (group != nullptr && group->delimiter() == Delimiter::None) {
      stack.push_back({&group->stream(), 0});
    } else {
      visible.push_back(&tree);
    }
  }
  return visible;
}

struct Expected {
  std::string text;  // of the literal, or the error message
  Span span;
  bool ok;
};

Expected expected_reading(const TokenStream& input) {
  if (input.empty()) {
    return {"unexpected end of input, expected integer literal", Span::call_site(), false};
  }
  const std::vector<const TokenTree*> visible = visible_tokens(input);
  std::size_t used = 0;
  Expected literal{"", Span::call_site(), true};
  const Literal* first = visible.empty() ? nullptr : visible[0]->literal();
  const Punct* minus = visible.empty() ? nullptr : visible[0]->punct();
  if (first != nullptr && morvane::scan_int_text(first->to_string())) {
    used = 1;
    literal = {first->to_string(), first->span(), true};
  } else if (minus != nullptr && minus->as_char() == U'-' && visible.size() >= 2 &&
             visible[1]->literal() != nullptr &&
             morvane::scan_int_text("-" + visible[1]->literal()->to_string())) {
    used = 2;
    literal = {"-" + visible[1]->literal()->to_string(), minus->span(), true};
  }
  if (used == 0) {
    // Pointed at the input's first tree, whatever the reader saw inside it.
    const Group* group = input[0].group();
    return {"expected integer literal", group ? group->span_open() : input[0].span(), false};
  }
  if (visible.size() > used) return {"unexpected token", visible[used]->span(), false};
  return literal;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  morvane::fuzz::ByteReader in(data, size);
  const Built input = build(in);
  const auto read = morvane::read_int_literal(input.stream);
  const Expected expected = expected_reading(input.stream);

  if (const auto* error = read.error()) {
    FUZZ_CHECK(error->message == "unexpected end of input, expected integer literal" ||
               error->message == "expected integer literal" ||
               error->message == "unexpected token");
    FUZZ_CHECK(error->start_span == error->end_span);
    FUZZ_CHECK(input.stream.empty() == (error->start_span == Span::call_site()));
    FUZZ_CHECK(input.stream.empty() || error->start_span.handle() <= input.spans);
    FUZZ_CHECK(!expected.ok && error->message == expected.text);
    FUZZ_CHECK(error->start_span == expected.span);
    return 0;
  }
  const auto& literal = *read.value();
  FUZZ_CHECK(expected.ok && literal.text == expected.text && literal.span == expected.span);
  const auto rescanned = morvane::scan_int_text(literal.text);
  FUZZ_CHECK(rescanned.has_value());
  FUZZ_CHECK(literal.value.negative == rescanned->negative &&
             literal.value.radix == rescanned->radix &&
             literal.value.radix_digits == rescanned->radix_digits &&
             literal.value.suffix == rescanned->suffix);
  return 0;
}

// morvane_expand on flat token arrays built from a small bytecode, malformed ones included:
// it must return 0 or 1 after exactly one callback, refuse exactly the malformed arrays,
// and otherwise hand back what the C++ expander gives for the same stream.
//
// The first byte picks the macro (low 2 bits: bytes!, bytesmin!, 2, or the byte itself) and,
// with bit 2, closes every group left open at the end. Then one op byte each (low 3 bits
// the op, high 5 bits its argument `a`):
//   0 GROUP_OPEN, delimiter a % 4, or a itself (out of range) for a >= 28
//   1 GROUP_CLOSE                 2 IDENT of the next a bytes (null text when a == 0)
//   3 PUNCT kPuncts[a % 8], or the next 4 bytes as the character for a >= 24; spacing a % 3
//   4 LITERAL of the next a bytes 5 LITERAL kLiterals[a % 16]
//   6 a + 1 GROUP_OPENs of delimiter (next byte) % 4
//   7 a token of raw kind and delimiter (the next 2 bytes), text the next a bytes
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "host/bridge.h"
#include "host/crossing.h"
#include "src/bytes.h"
#include "src/bytesmin.h"

namespace {

using morvane::host::Delimiter;
using morvane::host::Group;
using morvane::host::Ident;
using morvane::host::Literal;
using morvane::host::output_handle;
using morvane::host::Punct;
using morvane::host::Spacing;
using morvane::host::Span;
using morvane::host::TokenStream;
using morvane::host::TokenTree;

// Room for a thousand levels amid everything else; any more and the deepest inputs would
// take most of the time.
constexpr std::size_t kMaxTokens = 1 << 10;

constexpr std::array<std::uint32_t, 8> kPuncts = {'-', '-', ',', '!', ':', '#', 0xab, 0x10ffff};
constexpr std::array<const char*, 16> kLiterals = {
    "0x0001", "0b1",   "1",  "0",    "256", "0o17", "-1",  "1.0",
    "1e3",    "0x0u8", "00", "\"\"", "1é",  "0o08", "0b_", "18446744073709551616",
};

std::string canonical(std::uint8_t kind, std::uint64_t span, std::string_view detail) {
  return std::to_string(kind) + "@" + std::to_string(span) + ":" + std::string(detail) + "\n";
}

std::string canonical(const morvane_token& token) {
  const std::string_view text =
      token.text_len == 0 ? std::string_view() : std::string_view(token.text, token.text_len);
  switch (token.kind) {
    case MORVANE_TOKEN_GROUP_OPEN:
      return canonical(token.kind, token.span,
                       std::to_string(token.delimiter) + "," + std::to_string(token.span_open) +
                           "," + std::to_string(token.span_close));
    case MORVANE_TOKEN_GROUP_CLOSE:
      return canonical(token.kind, 0, "");
    case MORVANE_TOKEN_IDENT:
      return canonical(token.kind, token.span, text);
    case MORVANE_TOKEN_PUNCT:
      return canonical(token.kind, token.span,
                       std::to_string(token.value) + "," + std::to_string(token.spacing));
    case MORVANE_TOKEN_LITERAL:
      // A u8-suffixed literal crosses as its byte alone; the others as their text.
      return canonical(
          token.kind, token.span,
          std::to_string(token.origin) + "," +
              (token.origin == MORVANE_LITERAL_U8_SUFFIXED ? std::to_string(token.value)
                                                           : std::string(text)));
  }
  FUZZ_CHECK(false && "output token of unknown kind");
  return "";
}

// How the Rust side should receive `stream`, written out the same way as canonical(token).
void describe(const TokenStream& stream, std::string& out) {
  for (const TokenTree& tree : stream) {
    if (const Group* group = tree.group()) {
      out += canonical(MORVANE_TOKEN_GROUP_OPEN, output_handle(group->span()),
                       std::to_string(static_cast<int>(group->delimiter())) + "," +
                           std::to_string(output_handle(group->span_open())) + "," +
                           std::to_string(output_handle(group->span_close())));
      describe(group->stream(), out);  // outputs are shallow
      out += canonical(MORVANE_TOKEN_GROUP_CLOSE, 0, "");
    } else if (const Ident* ident = tree.ident()) {
      out += canonical(MORVANE_TOKEN_IDENT, output_handle(ident->span()), ident->to_string());
    } else if (const Punct* punct = tree.punct()) {
      out += canonical(MORVANE_TOKEN_PUNCT, output_handle(punct->span()),
                       std::to_string(static_cast<std::uint32_t>(punct->as_char())) + "," +
                           (punct->spacing() == Spacing::Joint ? "0" : "1"));
    } else if (const Literal* literal = tree.literal()) {
      std::string detail;
      switch (literal->origin()) {
        case Literal::Origin::Lexed:
          detail = "0," + literal->to_string();
          break;
        case Literal::Origin::U8Suffixed:
          detail = "1," + std::to_string(literal->u8_value());
          break;
        case Literal::Origin::String:
          detail = "2," + literal->source_text();
          break;
      }
      out += canonical(MORVANE_TOKEN_LITERAL, output_handle(literal->span()), detail);
    }
  }
}

struct Flat {
  std::uint8_t macro = 0;
  std::vector<morvane_token> tokens;
};

Flat build(morvane::fuzz::ByteReader& in) {
  Flat flat;
  const std::uint8_t head = in.byte();
  flat.macro = (head & 3) == 3 ? head : head & 3;
  std::uint64_t next_span = 1;
  std::size_t depth = 0;
  const auto token = [&](std::uint8_t kind) -> morvane_token& {
    morvane_token t{};
    t.kind = kind;
    t.span = next_span++;
    t.span_open = next_span++;
    t.span_close = next_span++;
    if (kind == MORVANE_TOKEN_GROUP_OPEN) ++depth;
    if (kind == MORVANE_TOKEN_GROUP_CLOSE && depth > 0) --depth;
    flat.tokens.push_back(t);
    return flat.tokens.back();
  };
  const auto set_text = [](morvane_token& t, std::string_view text) {
    t.text = text.empty() ? nullptr : text.data();
    t.text_len = text.size();
  };
  while (!in.empty() && flat.tokens.size() < kMaxTokens) {
    const std::uint8_t op = in.byte();
    const unsigned a = op >> 3;
    switch (op & 7) {
      case 0:
        token(MORVANE_TOKEN_GROUP_OPEN).delimiter = static_cast<std::uint8_t>(a < 28 ? a % 4 : a);
        break;
      case 1:
        token(MORVANE_TOKEN_GROUP_CLOSE);
        break;
      case 2:
        set_text(token(MORVANE_TOKEN_IDENT), in.take(a));
        break;
      case 3: {
        std::uint32_t value = kPuncts[a % kPuncts.size()];
        if (a >= 24) {
          value = 0;
          for (int i = 0; i < 4; ++i) value = value << 8 | in.byte();
        }
        morvane_token& t = token(MORVANE_TOKEN_PUNCT);
        t.value = value;
        t.spacing = static_cast<std::uint8_t>(a % 3);
        break;
      }
      case 4: {
        morvane_token& t = token(MORVANE_TOKEN_LITERAL);
        t.origin = static_cast<std::uint8_t>(a % 4);  // input literals are all lexed anyway
        set_text(t, in.take(a));
        break;
      }
      case 5:
        set_text(token(MORVANE_TOKEN_LITERAL), kLiterals[a % kLiterals.size()]);
        break;
      case 6: {
        const auto delimiter = static_cast<std::uint8_t>(in.byte() % 4);
        for (unsigned i = 0; i <= a && flat.tokens.size() < kMaxTokens; ++i) {
          token(MORVANE_TOKEN_GROUP_OPEN).delimiter = delimiter;
        }
        break;
      }
      case 7: {
        const std::uint8_t kind = in.byte();
        const std::uint8_t delimiter = in.byte();
        morvane_token& t = token(kind);
        t.delimiter = delimiter;
        t.value = delimiter;
        set_text(t, in.take(a));
        break;
      }
    }
  }
  if (head & 4) {
    while (depth > 0) token(MORVANE_TOKEN_GROUP_CLOSE);
  }
  return flat;
}

// The stream the tokens stand for, or nothing when they are malformed.
std::optional<TokenStream> rebuild(const std::vector<morvane_token>& tokens) {
  struct Open {
    const morvane_token* token;
    TokenStream stream;
  };
  std::vector<Open> open;
  TokenStream top;
  for (const morvane_token& t : tokens) {
    TokenStream& current = open.empty() ? top : open.back().stream;
    const std::string text = t.text_len == 0 ? std::string() : std::string(t.text, t.text_len);
    const Span span = Span::from_handle(t.span);
    switch (t.kind) {
      case MORVANE_TOKEN_GROUP_OPEN:
        if (t.delimiter > MORVANE_DELIMITER_NONE) return std::nullopt;
        open.push_back({&t, TokenStream()});
        break;
      case MORVANE_TOKEN_GROUP_CLOSE: {
        if (open.empty()) return std::nullopt;
        Open group = std::move(open.back());
        open.pop_back();
        TokenStream& parent = open.empty() ? top : open.back().stream;
        parent.push_back(Group(static_cast<Delimiter>(group.token->delimiter),
                               std::move(group.stream), Span::from_handle(group.token->span_open),
                               Span::from_handle(group.token->span_close),
                               Span::from_handle(group.token->span)));
        break;
      }
      case MORVANE_TOKEN_IDENT:
        current.push_back(Ident(text, span));
        break;
      case MORVANE_TOKEN_PUNCT:
        current.push_back(
            Punct(static_cast<char32_t>(t.value),
                  t.spacing == MORVANE_SPACING_JOINT ? Spacing::Joint : Spacing::Alone, span));
        break;
      case MORVANE_TOKEN_LITERAL:
        current.push_back(Literal(text, span));
        break;
      default:
        return std::nullopt;
    }
  }
  if (!open.empty()) return std::nullopt;
  return top;
}

struct Received {
  int token_calls = 0;
  int text_calls = 0;
  int failure_calls = 0;
  std::string output;  // canonical tokens, or the failure text
};

// The canonical tokens of an array handed over as text, every token at the call site.
std::string array_from_text(std::string_view text) {
  std::string out = canonical(MORVANE_TOKEN_GROUP_OPEN, 0, "2,0,0");
  const std::vector<std::uint8_t> bytes = morvane::fuzz::array_bytes_from_text(text);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) out += canonical(MORVANE_TOKEN_PUNCT, 0, "44,1");
    out += canonical(MORVANE_TOKEN_LITERAL, 0, "1," + std::to_string(bytes[i]));
  }
  return out + canonical(MORVANE_TOKEN_GROUP_CLOSE, 0, "");
}

void on_tokens(void* context, const morvane_token* tokens, std::size_t count) {
  auto* received = static_cast<Received*>(context);
  ++received->token_calls;
  FUZZ_CHECK(count == 0 || tokens != nullptr);
  for (std::size_t i = 0; i < count; ++i) {
    FUZZ_CHECK(tokens[i].text_len == 0 || tokens[i].text != nullptr);
    received->output += canonical(tokens[i]);
  }
}

void on_text(void* context, const char* text, std::size_t text_len) {
  auto* received = static_cast<Received*>(context);
  ++received->text_calls;
  FUZZ_CHECK(text != nullptr);
  received->output = array_from_text(std::string_view(text, text_len));
}

void on_failure(void* context, const char* text, std::size_t text_len) {
  auto* received = static_cast<Received*>(context);
  ++received->failure_calls;
  FUZZ_CHECK(text != nullptr);
  received->output.assign(text, text_len);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  morvane::fuzz::ByteReader in(data, size);
  const Flat flat = build(in);

  Received received;
  const morvane_output output{&received, on_tokens, on_text, on_failure};
  const int status = morvane_expand(flat.macro, flat.tokens.data(), flat.tokens.size(), &output);
  FUZZ_CHECK(status == 0 || status == 1);
  FUZZ_CHECK(received.token_calls + received.text_calls + received.failure_calls == 1);
  FUZZ_CHECK((status == 0) == (received.failure_calls == 0));

  std::optional<TokenStream> stream = rebuild(flat.tokens);
  if (!stream) {
    FUZZ_CHECK(status == 1 && received.output == "malformed token stream from the compiler");
    return 0;
  }
  if (flat.macro != MORVANE_MACRO_BYTES && flat.macro != MORVANE_MACRO_BYTESMIN) {
    FUZZ_CHECK(status == 1 && received.output == "unknown macro");
    return 0;
  }
  FUZZ_CHECK(status == 0);
  std::string expected;
  const morvane::host::Expansion expansion = flat.macro == MORVANE_MACRO_BYTES
                                                 ? morvane::bytes::bytes(std::move(*stream))
                                                 : morvane::bytesmin::bytesmin(std::move(*stream));
  const morvane::host::Output& result = morvane::fuzz::output_of(expansion);
  if (const morvane::base::Text* text = result.call_site_text()) {
    expected = array_from_text(std::string_view(text->data(), text->size()));
  } else {
    describe(result.trees(), expected);
  }
  FUZZ_CHECK(received.output == expected);
  // Arrays cross as text and errors, whose tokens carry names and a string, as tokens.
  FUZZ_CHECK((received.text_calls == 1) ==
             morvane::fuzz::starts_with(expected, canonical(MORVANE_TOKEN_GROUP_OPEN, 0, "2,0,0")));
  return 0;
}

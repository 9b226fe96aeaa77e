// morvane_expand on flat token arrays built from a small bytecode, malformed ones included:
// it must return 0 or 1 after exactly one callback, refuse exactly the malformed arrays,
// and otherwise hand back what the C++ expander gives for the same stream.
//
// The first byte picks the macro (low 2 bits: bytes!, bytesmin!, 2, or the byte itself),
// and with bit 2 ends every group left open at the end; without it, each such group counts
// one token more than follow it. Then one op byte each (low 3 bits the op, high 5 bits its
// argument `a`):
//   0 GROUP, delimiter a % 4, or a itself (out of range) for a >= 28
//   1 ends the innermost open group, which then counts the tokens since it, one more for
//     a = 31; nothing when no group is open
//   2 IDENT of the next a bytes
//   3 PUNCT kPuncts[a % 8], or the next 4 bytes as the character for a >= 24; spacing a % 3
//   4 LITERAL of the next a bytes, origin a % 4   5 LITERAL kLiterals[a % 16]
//   6 a + 1 GROUPs of delimiter (next byte) % 4
//   7 a token of raw kind, delimiter and count enclosed (the next 3 bytes), its text the
//     next a bytes from an offset moved by the delimiter byte's low 2 bits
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
#include "src/bytes.h"
#include "src/bytesmin.h"
#include "src/expand.h"

namespace {

using morvane::host::TokenStream;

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

std::string canonical(const morvane_token& token, const char* text) {
  const std::string_view token_text(text + token.text_start, token.text_len);
  switch (token.kind) {
    case MORVANE_TOKEN_GROUP:
      return canonical(token.kind, token.span,
                       std::to_string(token.delimiter) + "," + std::to_string(token.span_open) +
                           "," + std::to_string(token.span_close) + "," +
                           std::to_string(token.enclosed));
    case MORVANE_TOKEN_IDENT:
      return canonical(token.kind, token.span, token_text);
    case MORVANE_TOKEN_PUNCT:
      return canonical(token.kind, token.span,
                       std::to_string(token.ch) + "," + std::to_string(token.spacing));
    case MORVANE_TOKEN_LITERAL:
      return canonical(token.kind, token.span,
                       std::to_string(token.origin) + "," + std::string(token_text));
  }
  FUZZ_CHECK(false && "output token of unknown kind");
  return "";
}

std::string canonical(const morvane_stream& stream) {
  std::string out;
  for (std::size_t i = 0; i < stream.len; ++i) out += canonical(stream.tokens[i], stream.text);
  return out;
}

struct Flat {
  std::uint8_t macro = 0;
  std::vector<morvane_token> tokens;
  std::string text;

  morvane_stream stream() const { return {tokens.data(), tokens.size(), text.data(), text.size()}; }
};

Flat build(morvane::fuzz::ByteReader& in) {
  Flat flat;
  const std::uint8_t head = in.byte();
  flat.macro = (head & 3) == 3 ? head : head & 3;
  std::uint64_t next_span = 1;
  std::vector<std::size_t> open;
  const auto token = [&](std::uint8_t kind) -> morvane_token& {
    morvane_token t{};
    t.kind = kind;
    t.span = next_span++;
    t.span_open = next_span++;
    t.span_close = next_span++;
    flat.tokens.push_back(t);
    return flat.tokens.back();
  };
  const auto open_group = [&](std::uint8_t delimiter) {
    token(MORVANE_TOKEN_GROUP).delimiter = delimiter;
    open.push_back(flat.tokens.size() - 1);
  };
  const auto end_group = [&](std::size_t beyond) {
    if (open.empty()) return;
    flat.tokens[open.back()].enclosed = flat.tokens.size() - open.back() - 1 + beyond;
    open.pop_back();
  };
  const auto set_text = [&](morvane_token& t, std::string_view text) {
    t.text_start = flat.text.size();
    t.text_len = text.size();
    flat.text += text;
  };
  while (!in.empty() && flat.tokens.size() < kMaxTokens) {
    const std::uint8_t op = in.byte();
    const unsigned a = op >> 3;
    switch (op & 7) {
      case 0:
        open_group(static_cast<std::uint8_t>(a < 28 ? a % 4 : a));
        break;
      case 1:
        end_group(a == 31 ? 1 : 0);
        break;
      case 2:
        set_text(token(MORVANE_TOKEN_IDENT), in.take(a));
        break;
      case 3: {
        std::uint32_t ch = kPuncts[a % kPuncts.size()];
        if (a >= 24) {
          ch = 0;
          for (int i = 0; i < 4; ++i) ch = ch << 8 | in.byte();
        }
        morvane_token& t = token(MORVANE_TOKEN_PUNCT);
        t.ch = ch;
        t.spacing = static_cast<std::uint8_t>(a % 3);
        break;
      }
      case 4: {
        morvane_token& t = token(MORVANE_TOKEN_LITERAL);
        t.origin = static_cast<std::uint8_t>(a % 4);
        set_text(t, in.take(a));
        break;
      }
      case 5:
        set_text(token(MORVANE_TOKEN_LITERAL), kLiterals[a % kLiterals.size()]);
        break;
      case 6: {
        const auto delimiter = static_cast<std::uint8_t>(in.byte() % 4);
        for (unsigned i = 0; i <= a && flat.tokens.size() < kMaxTokens; ++i) open_group(delimiter);
        break;
      }
      case 7: {
        const std::uint8_t kind = in.byte();
        const std::uint8_t delimiter = in.byte();
        const std::uint8_t enclosed = in.byte();
        morvane_token& t = token(kind);
        t.delimiter = delimiter;
        t.enclosed = enclosed;
        set_text(t, in.take(a));
        t.text_start += delimiter & 3;
        break;
      }
    }
  }
  while (!open.empty()) end_group(head & 4 ? 0 : 1);
  return flat;
}

// Whether the tokens spell a stream, judged with a stack of where the open groups end, the
// stream's end at the bottom: each group's content must end inside the one it stands in.
bool well_formed(const Flat& flat) {
  std::vector<std::size_t> ends{flat.tokens.size()};
  for (std::size_t i = 0; i < flat.tokens.size(); ++i) {
    while (ends.back() == i) ends.pop_back();
    const morvane_token& t = flat.tokens[i];
    const bool text_inside =
        t.text_start <= flat.text.size() && t.text_len <= flat.text.size() - t.text_start;
    switch (t.kind) {
      case MORVANE_TOKEN_GROUP:
        if (t.delimiter > MORVANE_DELIMITER_NONE || t.enclosed > ends.back() - i - 1) return false;
        ends.push_back(i + 1 + t.enclosed);
        break;
      case MORVANE_TOKEN_IDENT:
        if (!text_inside) return false;
        break;
      case MORVANE_TOKEN_PUNCT:
        if (t.spacing > MORVANE_SPACING_ALONE) return false;
        break;
      case MORVANE_TOKEN_LITERAL:
        if (!text_inside || t.origin > MORVANE_LITERAL_STRING) return false;
        break;
      default:
        return false;
    }
  }
  return true;
}

struct Received {
  int token_calls = 0;
  int text_calls = 0;
  int failure_calls = 0;
  std::string output;  // canonical tokens, or the failure text
};

// The canonical tokens of an array handed over as text, every token at the call site.
std::string array_from_text(std::string_view text) {
  const std::vector<std::uint8_t> bytes = morvane::fuzz::array_bytes_from_text(text);
  std::string out = canonical(MORVANE_TOKEN_GROUP, 0,
                              "2,0,0," + std::to_string(bytes.empty() ? 0 : 2 * bytes.size() - 1));
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) out += canonical(MORVANE_TOKEN_PUNCT, 0, "44,1");
    out += canonical(MORVANE_TOKEN_LITERAL, 0, "0," + std::to_string(bytes[i]) + "u8");
  }
  return out;
}

// The C++ expander's output for the flat tokens, in the form a callback records it; and
// whether it comes as text.
std::string expected_output(const Flat& flat, bool* as_text) {
  const TokenStream stream(flat.tokens.data(), flat.tokens.data() + flat.tokens.size(),
                           flat.text.data());
  const morvane::host::Expansion expansion = flat.macro == MORVANE_MACRO_BYTES
                                                 ? morvane::bytes::bytes(stream)
                                                 : morvane::bytesmin::bytesmin(stream);
  const morvane::host::Output& result = morvane::fuzz::output_of(expansion);
  *as_text = result.call_site_text() != nullptr;
  if (const morvane::base::Text* text = result.call_site_text()) {
    return array_from_text(std::string_view(text->data(), text->size()));
  }
  const morvane::host::TokenBuffer& tokens = result.tokens();
  return canonical(morvane_stream{tokens.tokens().data(), tokens.tokens().size(),
                                  tokens.text().data(), tokens.text().size()});
}

void on_tokens(void* context, const morvane_stream* stream) {
  auto* received = static_cast<Received*>(context);
  ++received->token_calls;
  FUZZ_CHECK(stream->len == 0 || stream->tokens != nullptr);
  FUZZ_CHECK(stream->text_len == 0 || stream->text != nullptr);
  for (std::size_t i = 0; i < stream->len; ++i) {
    const morvane_token& t = stream->tokens[i];
    FUZZ_CHECK(t.text_start <= stream->text_len && t.text_len <= stream->text_len - t.text_start);
  }
  received->output = canonical(*stream);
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
  const morvane_stream input = flat.stream();
  const int status = morvane_expand(flat.macro, &input, &output);
  FUZZ_CHECK(status == 0 || status == 1);
  FUZZ_CHECK(received.token_calls + received.text_calls + received.failure_calls == 1);
  FUZZ_CHECK((status == 1) == (received.failure_calls == 1));

  if (!well_formed(flat)) {
    FUZZ_CHECK(status == 1 && received.output == "malformed token stream from the compiler");
    return 0;
  }
  if (flat.macro != MORVANE_MACRO_BYTES && flat.macro != MORVANE_MACRO_BYTESMIN) {
    FUZZ_CHECK(status == 1 && received.output == "unknown macro");
    return 0;
  }
  bool as_text = false;
  const std::string expected = expected_output(flat, &as_text);
  FUZZ_CHECK(status == 0);
  FUZZ_CHECK(received.output == expected);
  // Arrays cross as text and errors, whose tokens carry names and a string, as tokens.
  FUZZ_CHECK((received.text_calls == 1) == as_text);
  return 0;
}

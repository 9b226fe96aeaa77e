// The C++ side of the compiler crossing: rebuilds the input stream from flat tokens, runs
// the expander, and hands its result to the Rust side as source text or else flat, or its
// failure as a status with a text.
#include "host/bridge.h"

#include <string.h>

#include "host/panic.h"
#include "host/source_text.h"
#include "host/token_stream.h"
#include "src/bytes.h"
#include "src/bytesmin.h"

namespace morvane::host {
namespace {

struct OpenGroup {
  Delimiter delimiter;
  Span open, close, whole;
  TokenStream stream;
};

TextView text_of(const morvane_token& token) {
  return token.text_len == 0 ? TextView() : TextView(token.text, token.text_len);
}

// Iterative, so nesting depth costs heap, not stack. Nothing for tokens that do not make
// a stream.
base::Optional<TokenStream> read_stream(const morvane_token* tokens, size_t count) {
  base::List<OpenGroup> open;
  TokenStream top;
  auto current = [&]() -> TokenStream& { return open.empty() ? top : open.back().stream; };
  for (size_t i = 0; i < count; ++i) {
    const morvane_token& token = tokens[i];
    const Span span = Span::from_handle(token.span);
    switch (token.kind) {
      case MORVANE_TOKEN_GROUP_OPEN:
        if (token.delimiter > MORVANE_DELIMITER_NONE) return {};
        open.push_back({static_cast<Delimiter>(token.delimiter), Span::from_handle(token.span_open),
                        Span::from_handle(token.span_close), span, TokenStream()});
        break;
      case MORVANE_TOKEN_GROUP_CLOSE: {
        if (open.empty()) return {};
        OpenGroup group = base::move(open.back());
        open.pop_back();
        current().push_back(
            Group(group.delimiter, base::move(group.stream), group.open, group.close, group.whole));
        break;
      }
      case MORVANE_TOKEN_IDENT:
        current().push_back(Ident(Text(text_of(token)), span));
        break;
      case MORVANE_TOKEN_PUNCT:
        current().push_back(
            Punct(static_cast<char32_t>(token.value),
                  token.spacing == MORVANE_SPACING_JOINT ? Spacing::Joint : Spacing::Alone, span));
        break;
      case MORVANE_TOKEN_LITERAL:
        current().push_back(Literal(Text(text_of(token)), span));
        break;
      default:
        return {};
    }
  }
  if (!open.empty()) return {};
  return top;
}

morvane_token flat_token(morvane_token_kind kind, Span span) {
  morvane_token token{};
  token.kind = static_cast<uint8_t>(kind);
  token.span = token.span_open = token.span_close = span.handle();
  return token;
}

void flatten_into(const TokenStream& stream, base::List<morvane_token>& out) {
  // Output streams are shallow (an array, or an error's brace group), but walk them
  // without recursion all the same.
  struct Frame {
    const TokenStream* stream;
    size_t next;
  };
  base::List<Frame> frames;
  frames.push_back({&stream, 0});
  out.reserve(out.size() + stream.size());
  while (!frames.empty()) {
    Frame& frame = frames.back();
    if (frame.next == frame.stream->size()) {
      frames.pop_back();
      if (!frames.empty()) out.push_back(flat_token(MORVANE_TOKEN_GROUP_CLOSE, Span::call_site()));
      continue;
    }
    const TokenTree& tree = (*frame.stream)[frame.next++];
    if (const Group* group = tree.group()) {
      morvane_token token = flat_token(MORVANE_TOKEN_GROUP_OPEN, group->span());
      token.delimiter = static_cast<uint8_t>(group->delimiter());
      token.span_open = group->span_open().handle();
      token.span_close = group->span_close().handle();
      out.push_back(token);
      out.reserve(out.size() + group->stream().size() + 1);
      frames.push_back({&group->stream(), 0});
    } else if (const Ident* ident = tree.ident()) {
      morvane_token token = flat_token(MORVANE_TOKEN_IDENT, ident->span());
      token.text = ident->to_string().data();
      token.text_len = ident->to_string().size();
      out.push_back(token);
    } else if (const Punct* punct = tree.punct()) {
      morvane_token token = flat_token(MORVANE_TOKEN_PUNCT, punct->span());
      token.value = static_cast<uint32_t>(punct->as_char());
      token.spacing =
          punct->spacing() == Spacing::Joint ? MORVANE_SPACING_JOINT : MORVANE_SPACING_ALONE;
      out.push_back(token);
    } else if (const Literal* literal = tree.literal()) {
      morvane_token token = flat_token(MORVANE_TOKEN_LITERAL, literal->span());
      switch (literal->origin()) {
        case Literal::Origin::Lexed:
          token.origin = MORVANE_LITERAL_LEXED;
          break;
        case Literal::Origin::U8Suffixed:
          token.origin = MORVANE_LITERAL_U8_SUFFIXED;
          break;
        case Literal::Origin::String:
          token.origin = MORVANE_LITERAL_STRING;
          break;
      }
      token.value = literal->u8_value();
      token.text = literal->source_text().data();
      token.text_len = literal->source_text().size();
      out.push_back(token);
    }
  }
}

Expansion run_expander(uint8_t macro_id, TokenStream stream) {
  switch (macro_id) {
    case MORVANE_MACRO_BYTES:
      return bytes::bytes(base::move(stream));
    case MORVANE_MACRO_BYTESMIN:
      return bytesmin::bytesmin(base::move(stream));
  }
  return Panic("unknown macro");
}

// Returns the status of a failed expansion.
int report_failure(const morvane_output& output, const char* text) {
  output.failure(output.context, text, strlen(text));
  return 1;
}

}  // namespace
}  // namespace morvane::host

extern "C" int morvane_expand(uint8_t macro_id, const morvane_token* input, size_t input_len,
                              const morvane_output* output) {
  using namespace morvane;
  base::Optional<host::TokenStream> stream = host::read_stream(input, input_len);
  if (!stream) return host::report_failure(*output, "malformed token stream from the compiler");
  const host::Expansion expansion = host::run_expander(macro_id, base::move(*stream));
  if (const host::Panic* panic = expansion.error()) {
    return host::report_failure(*output, panic->what());
  }
  const host::TokenStream& result = *expansion.value();
  if (const base::Optional<base::Text> text = host::call_site_source_text(result)) {
    output->text(output->context, text->data(), text->size());
    return 0;
  }
  base::List<morvane_token> flat;
  host::flatten_into(result, flat);
  output->tokens(output->context, flat.data(), flat.size());
  return 0;
}

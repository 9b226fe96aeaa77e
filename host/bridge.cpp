// The C++ side of the compiler crossing: the input stream rebuilt from flat tokens, and
// results handed to the Rust side as source text, flat tokens or a failure's text.
#include "host/crossing.h"

#include <string.h>

#include "host/source_text.h"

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

}  // namespace

// Iterative, so nesting depth costs heap, not stack.
base::Optional<TokenStream> read_flat_stream(const morvane_token* tokens, size_t count) {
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

uint64_t output_handle(Span span) {
  return span.handle() | (span.resolves_at_call_site() ? MORVANE_SPAN_RESOLVED_AT_CALL_SITE : 0);
}

namespace {

morvane_token flat_token(morvane_token_kind kind, Span span) {
  morvane_token token{};
  token.kind = static_cast<uint8_t>(kind);
  token.span = token.span_open = token.span_close = output_handle(span);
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
      token.span_open = output_handle(group->span_open());
      token.span_close = output_handle(group->span_close());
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

}  // namespace

int send_output(const Output& result, const morvane_output& output) {
  if (const Text* text = result.call_site_text()) {
    output.text(output.context, text->data(), text->size());
    return 0;
  }
  if (const base::Optional<Text> text = call_site_source_text(result.trees())) {
    output.text(output.context, text->data(), text->size());
    return 0;
  }
  base::List<morvane_token> flat;
  flatten_into(result.trees(), flat);
  output.tokens(output.context, flat.data(), flat.size());
  return 0;
}

int send_failure(const char* text, const morvane_output& output) {
  output.failure(output.context, text, strlen(text));
  return 1;
}

}  // namespace morvane::host

#include "host/source_text.h"

#include <string.h>

namespace morvane::host {
namespace {

constexpr char kOpening[] = {'(', '{', '['};
constexpr char kClosing[] = {')', '}', ']'};

// The characters the compiler takes as one punctuation token, less the quote, which
// starts a lifetime or a character literal when text follows it.
bool lexes_as_punct(char32_t ch) {
  static constexpr char kPunctuation[] = "=<>!~+-*/%^&|@.,;:#$?";
  return ch != 0 && ch < 0x80 &&
         memchr(kPunctuation, static_cast<int>(ch), sizeof kPunctuation - 1) != nullptr;
}

}  // namespace

base::Optional<Text> call_site_source_text(const TokenStream& stream) {
  struct Frame {
    const TokenStream* stream;
    size_t next;
    char closing;
  };
  base::List<Frame> frames;
  frames.push_back({&stream, 0, '\0'});
  Text text;
  while (!frames.empty()) {
    Frame& frame = frames.back();
    if (frame.next == frame.stream->size()) {
      if (frame.closing != '\0') text += frame.closing;
      frames.pop_back();
      continue;
    }
    const TokenTree& tree = (*frame.stream)[frame.next++];
    if (tree.span() != Span::call_site()) return base::Optional<Text>();
    const bool more = frame.next < frame.stream->size();
    if (const Group* group = tree.group()) {
      if (group->delimiter() == Delimiter::None || group->span_open() != Span::call_site() ||
          group->span_close() != Span::call_site()) {
        return base::Optional<Text>();
      }
      const auto delimiter = static_cast<size_t>(group->delimiter());
      text += kOpening[delimiter];
      // Enough for an array, whose k bytes are 2k - 1 trees: at most "255u8, " a byte, less
      // the last separator, and the closing bracket.
      text.reserve(text.size() + (7 * group->stream().size() + 5) / 2);
      frames.push_back({&group->stream(), 0, kClosing[delimiter]});
    } else if (const Punct* punct = tree.punct()) {
      if (punct->spacing() != Spacing::Alone || !lexes_as_punct(punct->as_char())) {
        return base::Optional<Text>();
      }
      text += static_cast<char>(punct->as_char());
      // A punctuation mark written right before another would lex as joined to it.
      if (more) text += ' ';
    } else if (const Literal* literal = tree.literal()) {
      if (literal->origin() != Literal::Origin::U8Suffixed) return base::Optional<Text>();
      literal->append_to(text);
      if (more && (*frame.stream)[frame.next].literal() != nullptr) text += ' ';
    } else {
      return base::Optional<Text>();
    }
  }
  return text;
}

}  // namespace morvane::host

#include "host/token_stream.h"

namespace morvane::host {

namespace {

// Rust prints a string literal with the escapes of `str::escape_debug`, less the one for
// '\'': the quote and the backslash, the common control characters by name, any other
// control character as \u{..}. Everything else stands as it is.
void append_rust_string_literal(Text& text, TextView value) {
  text.reserve(text.size() + value.size() + 2);
  text += '"';
  for (char c : value) {
    switch (c) {
      case '"':
        text += "\\\"";
        break;
      case '\\':
        text += "\\\\";
        break;
      case '\n':
        text += "\\n";
        break;
      case '\r':
        text += "\\r";
        break;
      case '\t':
        text += "\\t";
        break;
      case '\0':
        text += "\\0";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
          static constexpr char kHex[] = "0123456789abcdef";
          const auto byte = static_cast<unsigned char>(c);
          text += "\\u{";
          if (byte >= 0x10) text += kHex[byte >> 4];
          text += kHex[byte & 0xf];
          text += '}';
        } else {
          text += c;
        }
    }
  }
  text += '"';
}

bool holds_stream(const TokenTree& tree) {
  const Group* group = tree.group();
  return group != nullptr && !group->stream().empty();
}

bool any_holds_stream(const TokenTree* begin, const TokenTree* end) {
  for (const TokenTree* tree = begin; tree != end; ++tree) {
    if (holds_stream(*tree)) return true;
  }
  return false;
}

}  // namespace

// A stream nested ten thousand groups deep would take as many frames to free by plain
// recursion, so trees are freed from the end of a level, leaves where they stand, and each
// group's trees become the next level. What is left of the level before waits inside the
// next one, in the slot that taking its last tree out left: a destructor that allocated
// could fail with no way to say so.
TokenStream::~TokenStream() {
  if (!any_holds_stream(trees_.begin(), trees_.end())) return;
  base::List<TokenTree> level = base::move(trees_);
  base::Optional<TokenTree> held;  // taken out of a level to make room in it
  while (held || !level.empty()) {
    if (!held) {
      if (!holds_stream(level.back())) {
        level.pop_back();
        continue;
      }
      held = base::move(level.back());
      level.pop_back();
    }
    if (!holds_stream(*held)) {
      held.reset();
      continue;
    }
    base::List<TokenTree> below = base::move(held->group_.stream_.trees_);
    held = base::move(below.back());
    below.pop_back();
    // Leaves alone, with nothing waiting: freed all at once as this pass ends.
    if (level.empty() && !any_holds_stream(below.begin(), below.end())) continue;
    if (!level.empty()) {
      // At the front, so the level below goes first and the waiting stays one deep.
      TokenTree rest(Group(Delimiter::None, TokenStream(base::move(level))));
      if (below.empty()) {
        below.emplace_back(base::move(rest));
      } else {
        below.emplace_back(base::move(below[0]));
        below[0] = base::move(rest);
      }
    }
    level = base::move(below);
  }
}

// Group by group without recursion, for the same reason. Every copy is sized before its
// first tree goes in, so the groups being filled never move.
TokenStream::TokenStream(const TokenStream& other) {
  struct Frame {
    const TokenStream* from;
    size_t next;
    TokenStream* to;
  };
  base::List<Frame> frames;
  trees_.reserve(other.size());
  frames.push_back({&other, 0, this});
  while (!frames.empty()) {
    Frame& frame = frames.back();
    if (frame.next == frame.from->size()) {
      frames.pop_back();
      continue;
    }
    const TokenTree& tree = (*frame.from)[frame.next++];
    const Group* group = tree.group();
    if (group == nullptr) {
      frame.to->trees_.emplace_back(tree);
      continue;
    }
    TokenStream* to = frame.to;
    to->trees_.emplace_back(Group(group->delimiter(), TokenStream(), group->span_open(),
                                  group->span_close(), group->span()));
    TokenStream& copy = to->trees_.back().group_.stream_;
    copy.trees_.reserve(group->stream().size());
    frames.push_back({&group->stream(), 0, &copy});
  }
}

TokenStream& TokenStream::operator=(const TokenStream& other) {
  if (this != &other) {
    TokenStream copy(other);
    *this = base::move(copy);
  }
  return *this;
}

void TokenStream::append(TokenStream other) { trees_.append(base::move(other.trees_)); }

TokenTree::TokenTree(const TokenTree& other) : kind_(other.kind_) {
  switch (kind_) {
    case Kind::Group:
      new (&group_) Group(other.group_);
      break;
    case Kind::Ident:
      new (&ident_) Ident(other.ident_);
      break;
    case Kind::Punct:
      new (&punct_) Punct(other.punct_);
      break;
    case Kind::Literal:
      new (&literal_) Literal(other.literal_);
      break;
  }
}

TokenTree::TokenTree(TokenTree&& other) noexcept : kind_(other.kind_) {
  switch (kind_) {
    case Kind::Group:
      new (&group_) Group(base::move(other.group_));
      break;
    case Kind::Ident:
      new (&ident_) Ident(base::move(other.ident_));
      break;
    case Kind::Punct:
      new (&punct_) Punct(other.punct_);
      break;
    case Kind::Literal:
      new (&literal_) Literal(base::move(other.literal_));
      break;
  }
}

TokenTree& TokenTree::operator=(const TokenTree& other) {
  if (this != &other) {
    TokenTree copy(other);
    *this = base::move(copy);
  }
  return *this;
}

TokenTree& TokenTree::operator=(TokenTree&& other) noexcept {
  if (this != &other) {
    destroy();
    new (this) TokenTree(base::move(other));
  }
  return *this;
}

TokenTree::~TokenTree() { destroy(); }

void TokenTree::destroy() noexcept {
  switch (kind_) {
    case Kind::Group:
      group_.~Group();
      break;
    case Kind::Ident:
      ident_.~Ident();
      break;
    case Kind::Punct:
      break;
    case Kind::Literal:
      literal_.~Literal();
      break;
  }
}

Span TokenTree::span() const noexcept {
  switch (kind_) {
    case Kind::Group:
      return group_.span();
    case Kind::Ident:
      return ident_.span();
    case Kind::Punct:
      return punct_.span();
    case Kind::Literal:
      break;
  }
  return literal_.span();
}

Literal Literal::u8_suffixed(uint8_t value) noexcept {
  return Literal(Origin::U8Suffixed, Text(), value);
}

Literal Literal::string(TextView value) { return Literal(Origin::String, Text(value), 0); }

Text Literal::to_string() const {
  Text text;
  append_to(text);
  return text;
}

void Literal::append_to(Text& text) const {
  switch (origin_) {
    case Origin::U8Suffixed: {
      char printed[5];
      text +=
          TextView(printed, static_cast<size_t>(write_u8_suffixed(u8_value_, printed) - printed));
      return;
    }
    case Origin::String:
      append_rust_string_literal(text, text_);
      return;
    case Origin::Lexed:
      text += text_;
      return;
  }
}

base::Optional<Literal> Literal::parse(TextView text) {
  const TextView unsigned_text = text.starts_with('-') ? text.substr(1) : text;
  if (unsigned_text.empty() || unsigned_text[0] < '0' || unsigned_text[0] > '9') {
    return base::Optional<Literal>();
  }
  return Literal(Text(text), Span::call_site());
}

}  // namespace morvane::host

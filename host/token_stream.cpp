#include "host/token_stream.h"

#include <algorithm>
#include <charconv>

namespace morvane::host {

namespace {

// Rust prints a string literal with the escapes of `str::escape_debug`, less the one for
// '\'': the quote and the backslash, the common control characters by name, any other
// control character as \u{..}. Everything else stands as it is.
std::string rust_string_literal_text(std::string_view value) {
  std::string text;
  text.reserve(value.size() + 2);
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
  return text;
}

}  // namespace

// A stream nested ten thousand groups deep would take as many frames to free by plain
// recursion, so nested streams are moved out to a worklist and freed one level at a time.
TokenStream::~TokenStream() {
  const auto holds_stream = [](const TokenTree& tree) {
    const Group* group = tree.group();
    return group != nullptr && !group->stream_.trees_.empty();
  };
  if (std::none_of(trees_.begin(), trees_.end(), holds_stream)) return;
  std::vector<std::vector<TokenTree>> pending;
  pending.push_back(std::move(trees_));
  while (!pending.empty()) {
    std::vector<TokenTree> trees = std::move(pending.back());
    pending.pop_back();
    for (TokenTree& tree : trees) {
      if (Group* group = std::get_if<Group>(&tree.tree_); group && !group->stream_.trees_.empty()) {
        pending.push_back(std::move(group->stream_.trees_));
      }
    }
  }
}

void TokenStream::append(TokenStream other) {
  if (trees_.empty()) {
    trees_ = std::move(other.trees_);
    return;
  }
  trees_.insert(trees_.end(), std::make_move_iterator(other.trees_.begin()),
                std::make_move_iterator(other.trees_.end()));
}

Literal Literal::u8_suffixed(std::uint8_t value) noexcept {
  return Literal(Origin::U8Suffixed, std::string(), value);
}

Literal Literal::string(std::string_view value) {
  return Literal(Origin::String, std::string(value), 0);
}

std::string Literal::to_string() const {
  switch (origin_) {
    case Origin::U8Suffixed: {
      char digits[3];
      const auto end = std::to_chars(digits, digits + sizeof digits, u8_value_).ptr;
      return std::string(digits, end) + "u8";
    }
    case Origin::String:
      return rust_string_literal_text(text_);
    case Origin::Lexed:
      break;
  }
  return text_;
}

std::optional<Literal> Literal::parse(std::string_view text) {
  const std::string_view unsigned_text = text.starts_with('-') ? text.substr(1) : text;
  if (unsigned_text.empty() || unsigned_text[0] < '0' || unsigned_text[0] > '9') {
    return std::nullopt;
  }
  return Literal(std::string(text), Span::call_site());
}

Span TokenTree::span() const noexcept {
  return std::visit([](const auto& tree) { return tree.span(); }, tree_);
}

}  // namespace morvane::host

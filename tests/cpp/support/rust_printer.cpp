#include "support/rust_printer.h"

namespace morvane::testing {
namespace {

using host::Delimiter;
using host::TokenTree;

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xc0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xe0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  }
}

bool is_punct(const TokenTree& tree, char32_t c) {
  return tree.punct() != nullptr && tree.punct()->as_char() == c;
}

// Paths and macro bangs print tight (`::core::compile_error!`), commas hug the element
// before them, and joint punctuation joins the next token.
bool space_between(const TokenTree& left, const TokenTree& right) {
  if (const host::Punct* p = left.punct()) {
    if (p->spacing() == host::Spacing::Joint || p->as_char() == U':') return false;
  }
  return !(is_punct(right, U',') || is_punct(right, U':') || is_punct(right, U'!'));
}

void print(const host::TokenStream& stream, std::string& out);

void print_tree(const TokenTree& tree, std::string& out) {
  if (const host::Group* group = tree.group()) {
    switch (group->delimiter()) {
      case Delimiter::Parenthesis:
        out += '(';
        print(group->stream(), out);
        out += ')';
        break;
      case Delimiter::Bracket:
        out += '[';
        print(group->stream(), out);
        out += ']';
        break;
      case Delimiter::None:
        out += "\u00ab";
        print(group->stream(), out);
        out += "\u00bb";
        break;
      case Delimiter::Brace:
        out += '{';
        if (!group->stream().empty()) {
          out += ' ';
          print(group->stream(), out);
          out += ' ';
        }
        out += '}';
        break;
    }
  } else if (const host::Ident* ident = tree.ident()) {
    out += ident->to_string();
  } else if (const host::Punct* punct = tree.punct()) {
    append_utf8(out, punct->as_char());
  } else if (const host::Literal* literal = tree.literal()) {
    out += literal->to_string();
  }
}

void print(const host::TokenStream& stream, std::string& out) {
  for (std::size_t i = 0; i < stream.size(); ++i) {
    if (i > 0 && space_between(stream[i - 1], stream[i])) out += ' ';
    print_tree(stream[i], out);
  }
}

}  // namespace

std::string to_rust_source(const host::TokenStream& stream) {
  std::string out;
  print(stream, out);
  return out;
}

}  // namespace morvane::testing

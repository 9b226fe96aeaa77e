/*
 * Turns a token stream into Rust source text, so that tests can compare whole outputs as strings.
 * print walks the trees of one stream and puts a space between neighbours where space_between asks
 * for it; print_tree writes a single tree and calls print again for the content of a group. All of
 * them append to the one string that to_rust_source starts and returns.
 */
#include "support/rust_printer.h"

#include <optional>

#include "support/token_view.h"

namespace morvane::testing {
namespace {

using host::Delimiter;

// The first byte tells the length and each later byte carries six bits. U+00E9 takes two: 0xc0 | 3
// gives 0xc3, and 0x80 | 0x29 gives 0xa9.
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

bool is_punct(const Tree& tree, char32_t c) { return tree.punct() && tree.punct()->as_char() == c; }

// Rust prints a string literal with the escapes of `str::escape_debug`, less the one for
// '\'': the quote and the backslash, the common control characters by name, any other
// control character as \u{..}. Everything else stands as it is.
void append_string_literal(std::string& out, base::TextView value) {
  out += '"';
  // Goes byte by byte. The bytes of a multibyte character are all 0x80 or above, so they reach the
  // default case and are copied unchanged.
  for (const char c : value) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        // The cast matters where char is signed: without it bytes from 0x80 up would be negative
        // and count as control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
          static constexpr char kHex[] = "0123456789abcdef";
          const auto byte = static_cast<unsigned char>(c);
          out += "\\u{";
          if (byte >= 0x10) out += kHex[byte >> 4];
          out += kHex[byte & 0xf];
          out += '}';
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

// Paths and macro bangs print tight (`::core::compile_error!`), commas hug the element
// before them, and joint punctuation joins the next token.
bool space_between(const Tree& left, const Tree& right) {
  // The left token is asked first. After an Alone '-' the space stays, giving `- 5`, while a ':'
  // holds the next token tight whatever its spacing.
  if (const auto p = left.punct()) {
    if (p->spacing() == host::Spacing::Joint || p->as_char() == U':') return false;
  }
  return !(is_punct(right, U',') || is_punct(right, U':') || is_punct(right, U'!'));
}

// Declared ahead because print and print_tree call each other.
void print(host::TokenStream stream, std::string& out);

void print_tree(const Tree& tree, std::string& out) {
  if (const auto group = tree.group()) {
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
      // Invisible groups print with the same marks the test lexer reads, so expected outputs can
      // show them.
      case Delimiter::None:
        out += "\u00ab";
        print(group->stream(), out);
        out += "\u00bb";
        break;
      case Delimiter::Brace:
        out += '{';
        // Only braces pad their content, and an empty pair prints as `{}` without spaces.
        if (!group->stream().empty()) {
          out += ' ';
          print(group->stream(), out);
          out += ' ';
        }
        out += '}';
        break;
    }
  } else if (const auto ident = tree.ident()) {
    out += std::string(ident->to_string());
  } else if (const auto punct = tree.punct()) {
    append_utf8(out, punct->as_char());
  } else if (const auto literal = tree.literal()) {
    // A literal of String origin holds the bare value and needs quotes and escapes; the text of
    // the others, such as 5u8, is printed as it stands.
    if (literal->origin() == host::Literal::Origin::String) {
      append_string_literal(out, literal->text());
    } else {
      out += std::string(literal->text());
    }
  }
}

void print(host::TokenStream stream, std::string& out) {
  // Empty before the first tree, so no space is written in front of it.
  std::optional<Tree> previous;
  for (const Tree& tree : trees(stream)) {
    if (previous && space_between(*previous, tree)) out += ' ';
    print_tree(tree, out);
    previous = tree;
  }
}

}  // namespace

std::string to_rust_source(host::TokenStream stream) {
  std::string out;
  print(stream, out);
  return out;
}

}  // namespace morvane::testing

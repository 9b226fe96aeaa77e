// Both expanders on one literal of arbitrary text, maybe after a '-' token, maybe inside
// invisible groups. Each output must be a byte array or a known compile error, and each
// outcome must be the one that scanning the text by itself predicts, with GMP giving the
// value.
//
// Input: one flags byte, then the literal's text. Flags: bit 0 puts a '-' token first;
// bit 1 wraps the literal alone and bit 2 the whole input in invisible groups, (bits 3-5)
// + 1 deep.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/gmp_reference.h"
#include "intake/scan_int_text.h"
#include "src/bytes.h"
#include "src/bytesmin.h"

namespace {

using morvane::fuzz::Expanded;
using morvane::host::Delimiter;
using morvane::host::Spacing;
using morvane::host::Span;
using morvane::host::TokenBuffer;
using morvane::testing::span_of_handle;

constexpr Span kMinusSpan = span_of_handle(1);
constexpr Span kLiteralSpan = span_of_handle(2);
constexpr Span kOuterGroupOpen = span_of_handle(3);

// Opens `depth` invisible groups, three handles each (open, close, whole), the outermost
// group's first; says where they start, for close_invisible.
std::vector<std::size_t> open_invisible(TokenBuffer& out, unsigned depth,
                                        std::uint64_t first_handle) {
  std::vector<std::size_t> opened;
  for (unsigned i = 0; i < depth; ++i) {
    const std::uint64_t h = first_handle + 3 * i;
    opened.push_back(out.open_group(Delimiter::None, span_of_handle(h + 2), span_of_handle(h),
                                    span_of_handle(h + 1)));
  }
  return opened;
}

void close_invisible(TokenBuffer& out, std::vector<std::size_t> opened) {
  for (std::size_t i = opened.size(); i-- > 0;) out.close_group(opened[i]);
}

void expect_error(const Expanded& out, const std::string& message, Span span) {
  FUZZ_CHECK(out.error.has_value());
  FUZZ_CHECK(out.error->message == message);
  FUZZ_CHECK(out.error->span == span);
}

std::string leading_zeros_message(unsigned radix) {
  return std::string("leading zeros are not preserved or supported on integer literals in ") +
         (radix == 8 ? "octal" : "decimal") + " form";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t flags = data[0];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const bool minus = flags & 1;
  const unsigned depth = ((flags >> 3) & 7) + 1;

  // Handles: '-' 1, literal 2, outer groups from 3, inner groups after them.
  TokenBuffer tokens;
  std::vector<std::size_t> outer, inner;
  if (flags & 4) outer = open_invisible(tokens, depth, 3);
  if (minus) tokens.push_punct(U'-', Spacing::Alone, kMinusSpan);
  if (flags & 2) inner = open_invisible(tokens, depth, 3 + 3 * depth);
  tokens.push_literal(text, kLiteralSpan);
  close_invisible(tokens, inner);
  close_invisible(tokens, outer);
  const morvane::host::TokenStream input = morvane::testing::stream_of(tokens);

  const Span first_span = (flags & 4)   ? kOuterGroupOpen
                          : minus       ? kMinusSpan
                          : (flags & 2) ? span_of_handle(3 + 3 * depth)
                                        : kLiteralSpan;
  const Span literal_span = minus ? kMinusSpan : kLiteralSpan;

  const Expanded wide =
      morvane::fuzz::read_expansion(morvane::fuzz::output_of(morvane::bytes::bytes(input)));
  const Expanded narrow =
      morvane::fuzz::read_expansion(morvane::fuzz::output_of(morvane::bytesmin::bytesmin(input)));

  const std::string whole_text = minus ? "-" + text : text;
  const morvane::ScannedInt scanned = morvane::scan_int_text(whole_text);
  if (!scanned) {
    expect_error(wide, "expected integer literal", first_span);
    expect_error(narrow, "expected integer literal", first_span);
    return 0;
  }
  if (morvane::has_uppercase_radix_prefix(whole_text)) {
    expect_error(wide, "invalid base prefix for number literal", kLiteralSpan);
    expect_error(narrow, "invalid base prefix for number literal", kLiteralSpan);
    return 0;
  }
  if (scanned.negative) {
    expect_error(wide, "negative values unsupported", literal_span);
    expect_error(narrow, "negative values unsupported", literal_span);
    return 0;
  }

  std::string radix_digits;
  for (const char c : scanned.digits) {
    if (c != '_') radix_digits += c;
  }
  morvane::fuzz::Mpz value;
  FUZZ_CHECK(value.set(radix_digits, static_cast<int>(scanned.radix)));
  FUZZ_CHECK(narrow.bytes.has_value());
  FUZZ_CHECK(*narrow.bytes == value.big_endian_bytes());

  const std::size_t digits = radix_digits.size();
  if (scanned.radix == 10 || scanned.radix == 8) {
    if (radix_digits[0] == '0') {
      expect_error(wide, leading_zeros_message(scanned.radix), literal_span);
    } else {
      FUZZ_CHECK(wide.bytes == narrow.bytes);
    }
    return 0;
  }
  // Hex and binary: as wide as the digits written, the value right-aligned.
  FUZZ_CHECK(wide.bytes.has_value());
  const std::size_t width = scanned.radix == 16 ? (digits + 1) / 2 : (digits + 7) / 8;
  FUZZ_CHECK(wide.bytes->size() == width);
  std::vector<std::uint8_t> padded(width, 0);
  if (!value.is_zero()) {
    FUZZ_CHECK(narrow.bytes->size() <= width);
    std::copy(narrow.bytes->begin(), narrow.bytes->end(), padded.end() - narrow.bytes->size());
  }
  FUZZ_CHECK(*wide.bytes == padded);
  return 0;
}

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
using morvane::host::Group;
using morvane::host::Literal;
using morvane::host::Punct;
using morvane::host::Spacing;
using morvane::host::Span;
using morvane::host::TokenStream;

constexpr Span kMinusSpan = Span::from_handle(1);
constexpr Span kLiteralSpan = Span::from_handle(2);
constexpr Span kOuterGroupOpen = Span::from_handle(3);

// `depth` invisible groups around `stream`, three handles each, the outermost group's first.
TokenStream invisible(TokenStream stream, unsigned depth, Span::Handle first_handle) {
  for (unsigned i = 0; i < depth; ++i) {
    const Span::Handle h = first_handle + 3 * (depth - 1 - i);
    stream = TokenStream{Group(Delimiter::None, std::move(stream), Span::from_handle(h),
                               Span::from_handle(h + 1), Span::from_handle(h + 2))};
  }
  return stream;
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
  TokenStream literal{Literal(text, kLiteralSpan)};
  if (flags & 2) literal = invisible(std::move(literal), depth, 3 + 3 * depth);
  TokenStream input;
  if (minus) input.push_back(Punct(U'-', Spacing::Alone, kMinusSpan));
  input.append(std::move(literal));
  if (flags & 4) input = invisible(std::move(input), depth, 3);

  const Span first_span = (flags & 4)   ? kOuterGroupOpen
                          : minus       ? kMinusSpan
                          : (flags & 2) ? Span::from_handle(3 + 3 * depth)
                                        : kLiteralSpan;
  const Span literal_span = minus ? kMinusSpan : kLiteralSpan;

  const Expanded wide =
      morvane::fuzz::read_expansion(morvane::fuzz::output_of(morvane::bytes::bytes(input)));
  const Expanded narrow =
      morvane::fuzz::read_expansion(morvane::fuzz::output_of(morvane::bytesmin::bytesmin(input)));

  const auto scanned = morvane::scan_int_text(minus ? "-" + text : text);
  if (!scanned) {
    expect_error(wide, "expected integer literal", first_span);
    expect_error(narrow, "expected integer literal", first_span);
    return 0;
  }
  if (scanned->negative) {
    expect_error(wide, "negative values unsupported", literal_span);
    expect_error(narrow, "negative values unsupported", literal_span);
    return 0;
  }

  morvane::fuzz::Mpz value;
  FUZZ_CHECK(value.set(scanned->radix_digits, static_cast<int>(scanned->radix)));
  FUZZ_CHECK(narrow.bytes.has_value());
  FUZZ_CHECK(*narrow.bytes == value.big_endian_bytes());

  const std::size_t digits = scanned->radix_digits.size();
  if (scanned->radix == 10 || scanned->radix == 8) {
    if (scanned->radix_digits[0] == '0') {
      expect_error(wide, leading_zeros_message(scanned->radix), literal_span);
    } else {
      FUZZ_CHECK(wide.bytes == narrow.bytes);
    }
    return 0;
  }
  // Hex and binary: as wide as the digits written, the value right-aligned.
  FUZZ_CHECK(wide.bytes.has_value());
  const std::size_t width = scanned->radix == 16 ? (digits + 1) / 2 : (digits + 7) / 8;
  FUZZ_CHECK(wide.bytes->size() == width);
  std::vector<std::uint8_t> padded(width, 0);
  if (!value.is_zero()) {
    FUZZ_CHECK(narrow.bytes->size() <= width);
    std::copy(narrow.bytes->begin(), narrow.bytes->end(), padded.end() - narrow.bytes->size());
  }
  FUZZ_CHECK(*wide.bytes == padded);
  return 0;
}

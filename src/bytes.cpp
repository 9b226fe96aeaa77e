#include "src/bytes.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "emit/emit_byte_array.h"
#include "host/panic.h"
#include "src/literal_value.h"

namespace morvane::bytes {
namespace {

struct LiteralForm {
  std::string_view name;
  // Only hexadecimal and binary digits map to whole bits; octal is treated like decimal.
  std::optional<std::size_t> bits_per_digit;
  std::size_t prefix_length;  // where the digits start, in the text as written
};

// Read from the text as written, before separators are dropped: a prefix never holds
// '_', and `0_x1` is the decimal 0 with the suffix `x1`.
LiteralForm literal_form(std::string_view text) {
  if (text.size() >= 2 && text[0] == '0') {
    switch (text[1]) {
      case 'b':
        return {"binary", 1, 2};
      case 'o':
        return {"octal", std::nullopt, 2};
      case 'x':
        return {"hex", 4, 2};
    }
  }
  return {"decimal", std::nullopt, 0};
}

// The '0' digits at the start of the digits, separators skipped. Stops at the first other
// byte, so a suffix is never counted.
std::size_t count_leading_zero_digits(std::string_view text, const LiteralForm& form) {
  std::size_t zeros = 0;
  for (const char c : text.substr(form.prefix_length)) {
    if (c == '_') continue;
    if (c != '0') break;
    ++zeros;
  }
  return zeros;
}

// Limits that no literal short enough to fit in memory can reach.
[[noreturn]] void overflow() { throw host::Panic("overflow"); }

std::size_t checked_mul(std::size_t a, std::size_t b) {
  std::size_t product;
  if (__builtin_mul_overflow(a, b, &product)) overflow();
  return product;
}

std::size_t checked_add(std::size_t a, std::size_t b) {
  std::size_t sum;
  if (__builtin_add_overflow(a, b, &sum)) overflow();
  return sum;
}

std::size_t to_machine_word(std::uint64_t count) {
  if (!std::in_range<std::size_t>(count)) {
    throw host::Panic("overflow: out of range integral type conversion attempted");
  }
  return static_cast<std::size_t>(count);
}

}  // namespace

host::TokenStream bytes(host::TokenStream input) {
  auto read = read_literal_value(input);
  if (const auto* error = std::get_if<MacroError>(&read)) return compile_error_tokens(*error);
  const auto& [literal, value] = std::get<LiteralValue>(read);

  const LiteralForm form = literal_form(literal.text);
  const std::size_t leading_zero_digits = count_leading_zero_digits(literal.text, form);
  std::size_t leading_zero_bits = 0;
  if (form.bits_per_digit) {
    leading_zero_bits = checked_mul(leading_zero_digits, *form.bits_per_digit);
  } else if (leading_zero_digits > 0) {
    return compile_error_tokens(MacroError::at(
        literal.span, "leading zeros are not preserved or supported on integer literals in " +
                          std::string(form.name) + " form"));
  }

  const std::size_t bit_length = to_machine_word(value.bit_length());
  const std::vector<std::uint8_t> value_bytes = value.big_endian_bytes();
  const std::size_t byte_width = checked_add(checked_add(leading_zero_bits, bit_length), 7) >> 3;

  // Never narrower than the value: a zero value always has a leading zero digit here.
  std::vector<std::uint8_t> buffer(byte_width, 0);
  std::copy(value_bytes.begin(), value_bytes.end(), buffer.end() - value_bytes.size());
  return emit_byte_array(buffer);
}

}  // namespace morvane::bytes

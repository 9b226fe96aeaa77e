#include "src/bytes.h"

#include <string.h>

#include "base/checked.h"
#include "emit/emit_byte_array.h"
#include "host/output.h"
#include "src/literal_value.h"

namespace morvane::bytes {
namespace {

using base::TextView;

struct LiteralForm {
  TextView name;
  // Only hexadecimal and binary digits map to whole bits; octal is treated like decimal,
  // and has none (0).
  size_t bits_per_digit;
};

// The scan found the radix from the prefix as written: `0_x1` is the decimal 0 with the
// suffix `x1`, and a literal in any other radix has a lowercase prefix.
LiteralForm literal_form(unsigned radix) {
  switch (radix) {
    case 2:
      return {"binary", 1};
    case 8:
      return {"octal", 0};
    case 16:
      return {"hex", 4};
  }
  return {"decimal", 0};
}

// The '0' digits at the start of the digits as written; the scan has already left out the
// prefix, the separators and the suffix.
size_t count_leading_zero_digits(TextView digits) {
  size_t zeros = 0;
  while (zeros < digits.size() && digits[zeros] == '0') ++zeros;
  return zeros;
}

// For the limits that no literal short enough to fit in memory can reach.
host::Panic overflow() { return host::Panic("overflow"); }

// The count as a machine word, or nothing where size_t is narrower and it does not fit.
base::Optional<size_t> to_machine_word(uint64_t count) {
  if constexpr (sizeof(size_t) < sizeof(uint64_t)) {
    if (count > static_cast<uint64_t>(static_cast<size_t>(-1))) return {};
  }
  return static_cast<size_t>(count);
}

}  // namespace

host::Expansion bytes(host::TokenStream input) {
  auto read = read_literal_value(input);
  if (const MacroError* error = read.error()) return host::Output(compile_error_tokens(*error));
  const auto& [literal, value] = *read.value();

  const LiteralForm form = literal_form(literal.value.radix);
  const size_t leading_zero_digits = count_leading_zero_digits(literal.value.radix_digits);
  size_t leading_zero_bits = 0;
  if (form.bits_per_digit != 0) {
    if (!base::checked_mul(leading_zero_digits, form.bits_per_digit, leading_zero_bits)) {
      return overflow();
    }
  } else if (leading_zero_digits > 0) {
    return host::Output(compile_error_tokens(MacroError::at(
        literal.span,
        base::Text("leading zeros are not preserved or supported on integer literals in ")
            .append(form.name)
            .append(" form"))));
  }

  const base::Optional<size_t> bit_length = to_machine_word(value.bit_length());
  if (!bit_length) return host::Panic("overflow: out of range integral type conversion attempted");
  const base::List<uint8_t> value_bytes = value.big_endian_bytes();
  size_t width_bits = 0;
  if (!base::checked_add(leading_zero_bits, *bit_length, width_bits) ||
      !base::checked_add(width_bits, 7, width_bits)) {
    return overflow();
  }
  const size_t byte_width = width_bits >> 3;

  // Never narrower than the value: a zero value always has a leading zero digit here.
  base::List<uint8_t> buffer(byte_width);
  memcpy(buffer.end() - value_bytes.size(), value_bytes.data(), value_bytes.size());
  return emit_byte_array(buffer);
}

}  // namespace morvane::bytes

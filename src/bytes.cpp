#include "src/bytes.h"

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

// The '0' digits before the first other digit, separators passed over; the scan has
// already left out the prefix and the suffix.
size_t count_leading_zero_digits(TextView digits) {
  size_t zeros = 0;
  for (const char c : digits) {
    if (c == '0') {
      ++zeros;
    } else if (c != '_') {
      break;
    }
  }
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
  if (const MacroError* error = read.error()) return compile_error_output(*error);
  const auto& [literal, value] = *read.value();

  const LiteralForm form = literal_form(literal.scan.radix);
  const size_t leading_zero_digits = count_leading_zero_digits(literal.scan.digits);
  size_t leading_zero_bits = 0;
  if (form.bits_per_digit != 0) {
    if (!base::checked_mul(leading_zero_digits, form.bits_per_digit, leading_zero_bits)) {
      return overflow();
    }
  } else if (leading_zero_digits > 0) {
    return compile_error_output(MacroError::at(
        literal.span,
        base::Text("leading zeros are not preserved or supported on integer literals in ")
            .append(form.name)
            .append(" form")));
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
  return emit_byte_array(value_bytes, byte_width - value_bytes.size());
}

}  // namespace morvane::bytes

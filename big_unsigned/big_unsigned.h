// An unsigned integer of unbounded size, with just the operations the expanders need:
// reading decimal and power-of-two-radix digit text, the bit length, the big-endian bytes
// and the decimal text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

class BigUnsigned {
 public:
  // 64-bit limbs: the widest word whose products the compiler can form in one
  // instruction (via unsigned __int128), so every digit step costs the least.
  using Limb = std::uint64_t;

  BigUnsigned() = default;  // zero

  // The value of a text of ASCII decimal digits, any number of them, leading zeros
  // allowed. Fails for a text that begins with '-' (the sign of a negative literal),
  // and for any text that is empty or holds anything but digits.
  static std::optional<BigUnsigned> parse_decimal(std::string_view text);

  // The value of digits in radix 2, 8 or 16 ('0'-'9', 'a'-'f', 'A'-'F'), most
  // significant first, without separators. The caller has checked every digit; any
  // other character counts as the digit 0, and any other radix gives zero.
  static BigUnsigned from_radix_digits(std::string_view digits, unsigned radix);

  // 0 for zero, else one more than the position of the highest set bit.
  std::uint64_t bit_length() const noexcept;

  // Base 256, most significant byte first, no leading 0 byte; exactly {0} for zero.
  std::vector<std::uint8_t> big_endian_bytes() const;

  // Base 10, most significant digit first, no leading zeros; "0" for zero.
  std::string to_decimal() const;

  bool is_zero() const noexcept { return limbs_.empty(); }

  friend bool operator==(const BigUnsigned&, const BigUnsigned&) = default;

 private:
  // Takes limbs least significant first and drops any most significant zero limbs.
  explicit BigUnsigned(std::vector<Limb> limbs);

  // Least significant limb first; never a most significant zero limb, so zero is empty.
  std::vector<Limb> limbs_;
};

}  // namespace morvane

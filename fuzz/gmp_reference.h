// GMP as the reference for values: what the library computes must match it exactly.
#pragma once

#include <gmp.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::fuzz {

class Mpz {
 public:
  Mpz() { mpz_init(value_); }
  Mpz(const Mpz&) = delete;
  Mpz& operator=(const Mpz&) = delete;
  ~Mpz() { mpz_clear(value_); }

  // `digits` must be non-empty and valid in `radix`; GMP ignores case for hex.
  bool set(std::string_view digits, int radix) {
    const std::string text(digits);
    return mpz_set_str(value_, text.c_str(), radix) == 0;
  }

  bool is_zero() const { return mpz_sgn(value_) == 0; }

  // mpz_sizeinbase counts one digit for zero, where a bit length is 0.
  std::uint64_t bit_length() const { return is_zero() ? 0 : mpz_sizeinbase(value_, 2); }

  std::string decimal() const {
    std::string text(mpz_sizeinbase(value_, 10) + 2, '\0');
    mpz_get_str(text.data(), 10, value_);
    text.resize(text.find('\0'));
    return text;
  }

  std::string hex() const {
    std::string text(mpz_sizeinbase(value_, 16) + 2, '\0');
    mpz_get_str(text.data(), 16, value_);
    text.resize(text.find('\0'));
    return text;
  }

  // mpz_export writes nothing for zero, where big_endian_bytes gives {0}.
  std::vector<std::uint8_t> big_endian_bytes() const {
    if (is_zero()) return {0};
    std::vector<std::uint8_t> bytes((bit_length() + 7) / 8);
    std::size_t count = 0;
    mpz_export(bytes.data(), &count, 1, 1, 1, 0, value_);
    bytes.resize(count);
    return bytes;
  }

 private:
  mpz_t value_;
};

}  // namespace morvane::fuzz

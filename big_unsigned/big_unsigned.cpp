#include "big_unsigned/big_unsigned.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "big_unsigned/limbs.h"

namespace morvane {
namespace {

using limbs::kLimbBits;
using limbs::Limb;

static_assert(std::is_same_v<Limb, BigUnsigned::Limb>);

// Decimal text is read and written in chunks of the most digits that always fit a limb.
constexpr std::size_t kChunkDigits = 19;
constexpr Limb kChunkBase = 10'000'000'000'000'000'000u;

// Past this many limbs the bit length would not fit in std::uint64_t. No real input gets
// near it, but a count beyond it is refused rather than left to wrap.
constexpr std::uint64_t kMaxLimbs = std::numeric_limits<std::uint64_t>::max() / kLimbBits;

void check_limb_count(std::size_t count) {
  if (count > kMaxLimbs) throw std::length_error("overflow");
}

// a + b * c, refusing to wrap.
std::size_t checked_add_mul(std::size_t a, std::size_t b, std::size_t c) {
  std::size_t product = 0;
  std::size_t sum = 0;
  if (__builtin_mul_overflow(b, c, &product) || __builtin_add_overflow(a, product, &sum)) {
    throw std::length_error("overflow");
  }
  return sum;
}

bool is_decimal_digit(char c) noexcept { return c >= '0' && c <= '9'; }

// Up to kChunkDigits checked decimal digits as one limb.
Limb read_chunk(const char* digits, std::size_t n) noexcept {
  Limb value = 0;
  for (std::size_t i = 0; i < n; ++i) value = value * 10 + static_cast<Limb>(digits[i] - '0');
  return value;
}

// Schoolbook: value = value * 10^19 + chunk, the first chunk taking the leftover digits so
// every later one is full. Takes checked digits; the result is normalised, since a limb is
// only appended when the carry out of the top is nonzero.
std::vector<Limb> parse_decimal_base_case(const char* digits, std::size_t n) {
  std::vector<Limb> out;
  if (n == 0) return out;
  const std::size_t chunks = n / kChunkDigits + (n % kChunkDigits != 0 ? 1 : 0);
  check_limb_count(chunks);
  out.reserve(chunks);  // each chunk adds at most one limb
  std::size_t length = n % kChunkDigits != 0 ? n % kChunkDigits : kChunkDigits;
  for (std::size_t pos = 0; pos < n; pos += length, length = kChunkDigits) {
    const Limb carry =
        limbs::mul_1_add(out.data(), out.size(), kChunkBase, read_chunk(digits + pos, length));
    if (carry != 0) out.push_back(carry);
  }
  return out;
}

// The bits a digit stands for, for radix 2, 8 or 16; anything that is not a digit of the
// radix reads as 0 so it can never reach a neighbour's bits.
Limb radix_digit_value(char c, unsigned radix) noexcept {
  unsigned value = radix;
  if (c >= '0' && c <= '9') {
    value = static_cast<unsigned>(c - '0');
  } else if (c >= 'a' && c <= 'f') {
    value = static_cast<unsigned>(c - 'a') + 10;
  } else if (c >= 'A' && c <= 'F') {
    value = static_cast<unsigned>(c - 'A') + 10;
  }
  return value < radix ? value : 0;
}

std::size_t decimal_width(Limb value) noexcept {
  std::size_t width = 1;
  while (value >= 10) {
    value /= 10;
    ++width;
  }
  return width;
}

// Writes value as exactly width decimal digits ending just before end, zero-padded.
void write_digits(char* end, std::size_t width, Limb value) noexcept {
  for (std::size_t i = 0; i < width; ++i) {
    *--end = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

}  // namespace

BigUnsigned::BigUnsigned(std::vector<Limb> limbs) : limbs_(std::move(limbs)) {
  limbs_.resize(limbs::normalized_size(limbs_.data(), limbs_.size()));
}

std::optional<BigUnsigned> BigUnsigned::parse_decimal(std::string_view text) {
  // A leading '-' is one of the non-digits, so negative literals fail here too.
  if (text.empty() || !std::all_of(text.begin(), text.end(), is_decimal_digit)) {
    return std::nullopt;
  }
  return BigUnsigned(parse_decimal_base_case(text.data(), text.size()));
}

BigUnsigned BigUnsigned::from_radix_digits(std::string_view digits, unsigned radix) {
  unsigned width = 0;
  switch (radix) {
    case 2:
      width = 1;
      break;
    case 8:
      width = 3;
      break;
    case 16:
      width = 4;
      break;
    default:
      return BigUnsigned();
  }
  // ceil(n * width / 64) without forming n * width, which could wrap for huge n.
  const std::size_t n = digits.size();
  const std::size_t count =
      n / kLimbBits * width + (n % kLimbBits * width + kLimbBits - 1) / kLimbBits;
  check_limb_count(count);
  std::vector<Limb> out(count, 0);
  // Walk up from the least significant digit; tracking limb and offset separately keeps the
  // bit position from ever being formed as one number.
  std::size_t index = 0;
  unsigned offset = 0;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    const Limb value = radix_digit_value(*it, radix);
    if (value != 0) limbs::or_bits_at(out.data(), index, offset, value);
    offset += width;
    if (offset >= kLimbBits) {
      offset -= kLimbBits;
      ++index;
    }
  }
  return BigUnsigned(std::move(out));
}

std::uint64_t BigUnsigned::bit_length() const noexcept {
  // Every constructor keeps the limb count within kMaxLimbs, so this cannot wrap.
  return limbs::bit_length(limbs_.data(), limbs_.size());
}

std::vector<std::uint8_t> BigUnsigned::big_endian_bytes() const {
  if (limbs_.empty()) return {0};
  constexpr unsigned kLimbBytes = sizeof(Limb);
  const Limb top = limbs_.back();
  const unsigned top_bytes = (static_cast<unsigned>(std::bit_width(top)) + 7) / 8;
  // At most the bytes the limbs already occupy, so this cannot wrap.
  std::vector<std::uint8_t> out((limbs_.size() - 1) * kLimbBytes + top_bytes);
  auto pos = out.begin();
  for (unsigned k = top_bytes; k-- > 0;) *pos++ = static_cast<std::uint8_t>(top >> (8 * k));
  for (std::size_t i = limbs_.size() - 1; i-- > 0;) {
    for (unsigned k = kLimbBytes; k-- > 0;) {
      *pos++ = static_cast<std::uint8_t>(limbs_[i] >> (8 * k));
    }
  }
  return out;
}

std::string BigUnsigned::to_decimal() const {
  if (limbs_.empty()) return "0";
  // Peel off 19 digits at a time, least significant chunk first. A limb holds a little
  // more than one chunk's worth of bits, so n + n / 32 + 1 chunks always suffice.
  std::vector<Limb> work = limbs_;
  std::vector<Limb> chunks;
  chunks.reserve(work.size() + work.size() / 32 + 1);
  for (std::size_t size = work.size(); size > 0; size = limbs::normalized_size(work.data(), size)) {
    chunks.push_back(limbs::div_1(work.data(), size, kChunkBase));
  }
  const std::size_t top_width = decimal_width(chunks.back());
  std::string out(checked_add_mul(top_width, chunks.size() - 1, kChunkDigits), '0');
  char* end = out.data() + out.size();
  for (std::size_t i = 0; i + 1 < chunks.size(); ++i, end -= kChunkDigits) {
    write_digits(end, kChunkDigits, chunks[i]);
  }
  write_digits(end, top_width, chunks.back());
  return out;
}

}  // namespace morvane

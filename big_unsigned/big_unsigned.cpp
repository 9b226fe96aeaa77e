#include "big_unsigned/big_unsigned.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "big_unsigned/conversions.h"
#include "big_unsigned/limbs.h"
#include "big_unsigned/multiply.h"
#include "big_unsigned/ntt.h"

namespace morvane {
namespace {

using detail::kSplitThreshold;
using limbs::DoubleLimb;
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

constexpr std::size_t chunk_count(std::size_t digits) noexcept {
  return digits / kChunkDigits + (digits % kChunkDigits != 0 ? 1 : 0);
}

// Eight ASCII digits, the first one most significant, as a number; any byte that is not a
// digit sets bits in bad (the number is then meaningless but harmless).
inline Limb read_8(const char* p, Limb& bad) noexcept {
  Limb v = 0;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  // A digit byte is 0x30..0x39: high nibble 3, and still 3 after adding 6. A carry between
  // bytes can only start at a byte that already fails.
  constexpr Limb kHigh = 0xf0f0f0f0f0f0f0f0u;
  bad |= ((v & kHigh) | (((v + 0x0606060606060606u) & kHigh) >> 4)) ^ 0x3333333333333333u;
  v -= 0x3030303030303030u;
  v = v * 10 + (v >> 8);  // each even byte: two digits
  constexpr Limb kPairs = 0x000000ff000000ffu;
  return (((v & kPairs) * (100 + (1000000ull << 32))) +
          (((v >> 16) & kPairs) * (1 + (10000ull << 32)))) >>
         32;
}

inline Limb read_1(char c, Limb& bad) noexcept {
  const Limb d = static_cast<Limb>(static_cast<unsigned char>(c)) - '0';
  bad |= d > 9 ? 1 : 0;
  return d;
}

// Up to kChunkDigits digits as one limb.
inline Limb read_chunk(const char* p, std::size_t n, Limb& bad) noexcept {
  Limb value = 0;
  for (; n >= 8; n -= 8, p += 8) value = value * 100'000'000 + read_8(p, bad);
  for (; n > 0; --n, ++p) value = value * 10 + read_1(*p, bad);
  return value;
}

inline Limb read_full_chunk(const char* p, Limb& bad) noexcept {
  const Limb high = read_8(p, bad);
  const Limb mid = read_8(p + 8, bad);
  const Limb low = read_1(p[16], bad) * 100 + read_1(p[17], bad) * 10 + read_1(p[18], bad);
  return (high * 100'000'000 + mid) * 1000 + low;
}

// 10^38 < 2^128: two chunks per pass of the schoolbook.
constexpr DoubleLimb kChunkBase2 = static_cast<DoubleLimb>(kChunkBase) * kChunkBase;
constexpr Limb kChunkBase2Low = static_cast<Limb>(kChunkBase2);
constexpr Limb kChunkBase2High = static_cast<Limb>(kChunkBase2 >> kLimbBits);

// x[0, n) = x * 10^38 + a, a < 10^38; returns the two limbs carried out. Half the passes
// over x of one chunk at a time.
inline DoubleLimb mul_chunk_pair(Limb* x, std::size_t n, DoubleLimb a) noexcept {
  Limb low = static_cast<Limb>(a);
  Limb high = static_cast<Limb>(a >> kLimbBits);
  for (std::size_t i = 0; i < n; ++i) {
    // Each sum is at most (2^64 - 1)^2 + 2 (2^64 - 1) = 2^128 - 1.
    const DoubleLimb p0 = static_cast<DoubleLimb>(x[i]) * kChunkBase2Low + low;
    const DoubleLimb p1 =
        static_cast<DoubleLimb>(x[i]) * kChunkBase2High + (p0 >> kLimbBits) + high;
    x[i] = static_cast<Limb>(p0);
    low = static_cast<Limb>(p1);
    high = static_cast<Limb>(p1 >> kLimbBits);
  }
  return (static_cast<DoubleLimb>(high) << kLimbBits) | low;
}

// The most digits the schoolbook is ever given: what kSplitThreshold lets through.
constexpr std::size_t kMaxSchoolbookChunks = (kSplitThreshold + kChunkDigits - 1) / kChunkDigits;

// Schoolbook: value = value * 10^38 + next 38 digits, the first chunk taking the leftover
// digits so every later one is full. Writes the value into out[0, cap) and returns its
// normalised size; a limb is only added when the carry out of the top is nonzero. Only a
// non-digit (flagged in bad) can make the value outgrow cap.
std::size_t schoolbook_into(Limb* out, std::size_t cap, const char* digits, std::size_t n,
                            Limb& bad_out) noexcept {
  if (n == 0) return 0;
  Limb bad = 0;
  const std::size_t first = n % kChunkDigits != 0 ? n % kChunkDigits : kChunkDigits;
  std::size_t size = 0;
  out[0] = read_chunk(digits, first, bad);
  size = out[0] != 0 ? 1 : 0;
  const char* p = digits + first;
  const char* end = digits + n;
  if ((end - p) / kChunkDigits % 2 != 0) {
    const Limb carry = limbs::mul_1_add(out, size, kChunkBase, read_full_chunk(p, bad));
    if (carry != 0) out[size++] = carry;
    p += kChunkDigits;
  }
  for (; p != end; p += 2 * kChunkDigits) {
    const DoubleLimb pair = static_cast<DoubleLimb>(read_full_chunk(p, bad)) * kChunkBase +
                            read_full_chunk(p + kChunkDigits, bad);
    const DoubleLimb carry = mul_chunk_pair(out, size, pair);
    if (carry != 0) {
      if (size + 2 > cap) {
        bad |= 1;
        break;
      }
      out[size++] = static_cast<Limb>(carry);
      out[size++] = static_cast<Limb>(carry >> kLimbBits);
      if (out[size - 1] == 0) --size;
    }
  }
  bad_out |= bad;
  return size;
}

// Sets out to the normalised value; false for a non-digit.
bool parse_schoolbook(const char* digits, std::size_t n, std::vector<Limb>& out) {
  Limb bad = 0;
  if (n <= 2 * kChunkDigits) {
    // Up to two limbs, the commonest literals: straight in 128 bits.
    const std::size_t first = n > kChunkDigits ? n - kChunkDigits : n;
    DoubleLimb value = read_chunk(digits, first, bad);
    if (n > kChunkDigits) value = value * kChunkBase + read_full_chunk(digits + first, bad);
    if (bad != 0) return false;
    const Limb limbs[2] = {static_cast<Limb>(value), static_cast<Limb>(value >> kLimbBits)};
    out.assign(limbs, limbs + (limbs[1] != 0 ? 2 : limbs[0] != 0 ? 1 : 0));
    return true;
  }
  if (n <= kSplitThreshold) {
    // On the stack first, so the result takes one exact allocation.
    Limb buffer[kMaxSchoolbookChunks];
    const std::size_t size = schoolbook_into(buffer, kMaxSchoolbookChunks, digits, n, bad);
    if (bad != 0) return false;
    out.assign(buffer, buffer + size);
    return true;
  }
  const std::size_t cap = chunk_count(n);
  check_limb_count(cap);
  out.assign(cap, 0);
  out.resize(schoolbook_into(out.data(), cap, digits, n, bad));
  return bad == 0;
}

bool all_digits(const char* p, std::size_t n) noexcept {
  Limb bad = 0;
  for (; n >= 8; n -= 8, p += 8) read_8(p, bad);
  for (; n > 0; --n, ++p) read_1(*p, bad);
  return bad == 0;
}

// 10^(19 * 2^i) for each level i the split reaches, each without its low zero limbs
// (a power of ten ends in as many zero bits as its exponent): about 30% fewer limbs to
// multiply by.
class PowersOfTen {
 public:
  explicit PowersOfTen(std::size_t levels) : offsets_(levels), sizes_(levels), shifts_(levels) {
    if (levels == 0) return;
    // Level i takes at most 2^i limbs, so all of them fit in 2^levels.
    storage_ = limbs::LimbBuffer(std::size_t{1} << levels);
    storage_[0] = kChunkBase;
    sizes_[0] = 1;
    const limbs::LimbBuffer square(std::size_t{2} << levels);
    const limbs::LimbBuffer scratch(
        limbs::mul_scratch_size(std::size_t{1} << levels, std::size_t{1} << levels));
    std::size_t next = 1;
    for (std::size_t i = 1; i < levels; ++i) {
      const Limb* prev = power(i - 1);
      const std::size_t n = sizes_[i - 1];
      limbs::mul(square.get(), prev, n, prev, n, scratch.get());
      std::size_t size = limbs::normalized_size(square.get(), 2 * n);
      std::size_t zeros = 0;
      while (square[zeros] == 0) ++zeros;
      offsets_[i] = next;
      sizes_[i] = size - zeros;
      shifts_[i] = 2 * shifts_[i - 1] + zeros;
      std::copy(square.get() + zeros, square.get() + size, storage_.get() + next);
      next += sizes_[i];
    }
  }

  const Limb* power(std::size_t level) const noexcept { return storage_.get() + offsets_[level]; }
  std::size_t size(std::size_t level) const noexcept { return sizes_[level]; }
  std::size_t shift(std::size_t level) const noexcept { return shifts_[level]; }

 private:
  limbs::LimbBuffer storage_;
  std::vector<std::size_t> offsets_;
  std::vector<std::size_t> sizes_;
  std::vector<std::size_t> shifts_;
};

// The level a split of n > 19 digits uses: the largest i with 19 * 2^i < n, so the low
// part is 19 * 2^i digits, exactly 2^i limbs, and the high part no longer than it.
std::size_t split_level(std::size_t n) noexcept {
  return static_cast<std::size_t>(std::bit_width((n - 1) / kChunkDigits)) - 1;
}

class SplitParser {
 public:
  SplitParser(const char* digits, std::size_t n, std::size_t leaf_digits)
      : digits_(digits),
        leaf_(std::max(leaf_digits, kChunkDigits)),
        n_(n),
        top_level_(n > leaf_ ? split_level(n) : 0),
        // The top runs through blocks of the level below its own, so its power is never
        // made.
        levels_(n > leaf_ ? std::max<std::size_t>(top_level_, 1) : 0),
        powers_(levels_),
        factors_(levels_) {}

  std::size_t scratch_size() const noexcept {
    if (n_ <= leaf_) return 0;
    if (top_level_ == 0) return scratch_size(n_);
    const std::size_t cap = chunk_count(n_);
    const std::size_t block = kChunkDigits << (top_level_ - 1);
    const std::size_t p = powers_.size(top_level_ - 1);
    return 2 * cap + p + std::max(scratch_size(block), limbs::mul_scratch_size(cap, p));
  }

  // out[0, chunk_count(n)) = the value of all n digits.
  void parse(Limb* out, Limb* scratch) {
    if (n_ <= leaf_) {
      parse_into(out, 0, n_, scratch);
    } else if (top_level_ == 0) {
      parse_into(out, 0, n_, scratch);
    } else {
      parse_top(out, scratch);
    }
  }

 private:
  // The scratch that parse_into needs for n digits.
  std::size_t scratch_size(std::size_t n) const noexcept {
    if (n <= leaf_) return 0;
    const std::size_t level = split_level(n);
    const std::size_t low = kChunkDigits << level;
    const std::size_t h = chunk_count(n - low);
    const std::size_t p = powers_.size(level);
    // Only the first split can be uneven, which keeps this to O(log^2 n) calls.
    std::size_t below = scratch_size(low);
    if (n - low != low) below = std::max(below, scratch_size(n - low));
    return h + std::max(below, h + p + limbs::mul_scratch_size(std::max(h, p), std::min(h, p)));
  }

  // The text as a head and two to four blocks of 19 * 2^(top - 1) digits, joined by
  // Horner's rule: value = value * 10^block + next block. Splitting it at 19 * 2^top
  // digits instead would multiply a head that is often short by a power twice as long,
  // and that power would first take a squaring of its own.
  void parse_top(Limb* out, Limb* scratch) {
    const std::size_t level = top_level_ - 1;
    const std::size_t block_digits = kChunkDigits << level;
    const std::size_t block_limbs = std::size_t{1} << level;
    const std::size_t cap = chunk_count(n_);
    std::size_t head_digits = n_ % block_digits;
    if (head_digits == 0) head_digits = block_digits;
    Limb* value = scratch;
    Limb* product = value + cap;
    Limb* rest = product + cap + powers_.size(level);
    parse_into(value, 0, head_digits, rest);
    std::size_t size = chunk_count(head_digits);
    for (std::size_t pos = head_digits; pos < n_; pos += block_digits) {
      const std::size_t h = limbs::normalized_size(value, size);
      const std::size_t p = powers_.size(level);
      const std::size_t shift = powers_.shift(level);
      size += block_limbs;
      if (h != 0) mul_by_power(product, value, h, level, rest);
      parse_into(value, pos, block_digits, rest);
      std::fill(value + block_limbs, value + size, Limb{0});
      if (h != 0) {
        const Limb carry = limbs::add_n(value + shift, product, h + p);
        limbs::add_1(value + shift + h + p, size - shift - h - p, carry);
      }
    }
    std::copy(value, value + cap, out);
  }

  // out[0, h + p) = x[0, h) * 10^(19 * 2^level) without the power's zero limbs.
  void mul_by_power(Limb* out, const Limb* x, std::size_t h, std::size_t level, Limb* scratch) {
    const std::size_t p = powers_.size(level);
    const std::size_t part = std::size_t{1} << level;
    if (part < detail::kNttFactorThreshold || !ntt_fits_level(level)) {
      limbs::mul(out, x, h, powers_.power(level), p, scratch);
      return;
    }
    // Every part at this level meets the same power: transform it once.
    std::optional<limbs::NttFactor>& factor = factors_[level];
    if (!factor) {
      if (!plan_) plan_.emplace(limbs::ntt_log_points(largest_factor_product()));
      factor.emplace(*plan_, powers_.power(level), p, part);
      if (ntt_work_size_ < factor->work_size()) {
        ntt_work_size_ = factor->work_size();
        ntt_work_ = limbs::LimbBuffer(ntt_work_size_);
      }
    }
    // A longer x (only at the top) goes in slices of a part each, so it still fits the
    // transform made for the part.
    factor->mul(out, x, std::min(h, part), ntt_work_.get());
    for (std::size_t k = part; k < h; k += part) {
      const std::size_t len = std::min(part, h - k);
      factor->mul(scratch, x + k, len, ntt_work_.get());
      std::copy(scratch + p, scratch + p + len, out + k + p);
      limbs::add_1(out + k + p, len, limbs::add_n(out + k, scratch, p));
    }
  }

  // out[0, chunk_count(n)) = the value of n digits from pos.
  void parse_into(Limb* out, std::size_t pos, std::size_t n, Limb* scratch) {
    const std::size_t cap = chunk_count(n);
    if (n <= leaf_) {
      Limb bad = 0;  // checked before
      const std::size_t size = schoolbook_into(out, cap, digits_ + pos, n, bad);
      std::fill(out + size, out + cap, Limb{0});
      return;
    }
    const std::size_t level = split_level(n);
    const std::size_t low_digits = kChunkDigits << level;
    const std::size_t low_limbs = std::size_t{1} << level;
    const std::size_t high_digits = n - low_digits;
    Limb* high = scratch;
    Limb* rest = scratch + chunk_count(high_digits);
    parse_into(high, pos, high_digits, rest);
    parse_into(out, pos + high_digits, low_digits, rest);
    std::fill(out + low_limbs, out + cap, Limb{0});
    const std::size_t h = limbs::normalized_size(high, chunk_count(high_digits));
    if (h == 0) return;
    // out += high * 10^low_digits, the power's zero limbs as an offset.
    const std::size_t p = powers_.size(level);
    const std::size_t shift = powers_.shift(level);
    mul_by_power(rest, high, h, level, rest + h + p);
    const Limb carry = limbs::add_n(out + shift, rest, h + p);
    limbs::add_1(out + shift + h + p, cap - shift - h - p, carry);
  }

  // The longest product a shared transform serves: the highest level's part by its power.
  std::size_t largest_factor_product() const noexcept {
    return powers_.size(levels_ - 1) + (std::size_t{1} << (levels_ - 1));
  }

  bool ntt_fits_level(std::size_t level) const noexcept {
    return limbs::ntt_fits(powers_.size(level) + (std::size_t{1} << level));
  }

  const char* digits_;
  std::size_t leaf_;
  std::size_t n_;
  std::size_t top_level_;
  std::size_t levels_;
  PowersOfTen powers_;
  std::optional<limbs::NttPlan> plan_;  // for the highest level, so for all
  std::vector<std::optional<limbs::NttFactor>> factors_;
  limbs::LimbBuffer ntt_work_;
  std::size_t ntt_work_size_ = 0;
};

bool parse_split(const char* digits, std::size_t n, std::size_t leaf_digits,
                 std::vector<Limb>& out) {
  if (!all_digits(digits, n)) return false;
  const std::size_t cap = chunk_count(n);
  check_limb_count(cap);
  SplitParser parser(digits, n, leaf_digits);
  out.assign(cap, 0);
  const limbs::LimbBuffer scratch(parser.scratch_size());
  parser.parse(out.data(), scratch.get());
  out.resize(limbs::normalized_size(out.data(), cap));
  return true;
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

namespace detail {

bool parse_decimal(const char* digits, std::size_t n, std::vector<Limb>& out) {
  if (n <= kSplitThreshold) return parse_schoolbook(digits, n, out);
  return parse_split(digits, n, kSplitThreshold, out);
}

bool parse_decimal_schoolbook(const char* digits, std::size_t n, std::vector<Limb>& out) {
  return parse_schoolbook(digits, n, out);
}

bool parse_decimal_split(const char* digits, std::size_t n, std::size_t leaf_digits,
                         std::vector<Limb>& out) {
  return parse_split(digits, n, leaf_digits, out);
}

std::vector<std::uint8_t> big_endian_bytes(const Limb* x, std::size_t n) {
  if (n == 0) return {0};
  constexpr unsigned kLimbBytes = sizeof(Limb);
  const auto big_endian = [](Limb limb) {
    if constexpr (std::endian::native == std::endian::little) limb = __builtin_bswap64(limb);
    return limb;
  };
  const Limb top = x[n - 1];
  const unsigned top_bytes = (static_cast<unsigned>(std::bit_width(top)) + 7) / 8;
  // At most the bytes the limbs already occupy, so this cannot wrap.
  std::vector<std::uint8_t> out((n - 1) * kLimbBytes + top_bytes);
  std::uint8_t* pos = out.data();
  for (unsigned k = top_bytes; k-- > 0;) *pos++ = static_cast<std::uint8_t>(top >> (8 * k));
  for (std::size_t i = n - 1; i-- > 0; pos += kLimbBytes) {
    const Limb limb = big_endian(x[i]);
    std::memcpy(pos, &limb, kLimbBytes);
  }
  return out;
}

}  // namespace detail

BigUnsigned::BigUnsigned(std::vector<Limb> limbs) : limbs_(std::move(limbs)) {
  limbs_.resize(limbs::normalized_size(limbs_.data(), limbs_.size()));
}

std::optional<BigUnsigned> BigUnsigned::parse_decimal(std::string_view text) {
  // Filled in place and returned through one name: at 20 digits a move of the result
  // costs as much as the arithmetic. A leading '-' is one of the non-digits, so negative
  // literals fail here too.
  std::optional<BigUnsigned> value(std::in_place);
  if (text.empty() || !detail::parse_decimal(text.data(), text.size(), value->limbs_)) {
    value.reset();
  }
  return value;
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
  return detail::big_endian_bytes(limbs_.data(), limbs_.size());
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

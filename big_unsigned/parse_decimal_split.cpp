// Decimal text of more than kSplitThreshold digits to limbs, in O(M(n) log n): the text is
// split in two, each part converted recursively and the parts joined by one multiplication
// with a power of ten.
#include <stddef.h>

#include "base/config.h"
#include "base/list.h"
#include "base/optional.h"
#include "big_unsigned/conversions.h"
#include "big_unsigned/decimal_chunks.h"
#include "big_unsigned/limbs.h"
#include "big_unsigned/multiply.h"
#include "big_unsigned/ntt.h"

namespace morvane::big_unsigned::detail {
namespace {

constexpr size_t min_size(size_t a, size_t b) noexcept { return a < b ? a : b; }
constexpr size_t max_size(size_t a, size_t b) noexcept { return a > b ? a : b; }

// 10^(19 * 2^i) for each level i the split reaches, each without its low zero limbs (a
// power of ten ends in as many zero bits as its exponent), which leaves fewer to multiply by.
class PowersOfTen {
 public:
  explicit PowersOfTen(size_t levels) : offsets_(levels), sizes_(levels), shifts_(levels) {
    if (levels == 0) return;
    // Level i takes at most 2^i limbs, so all of them fit in 2^levels. The largest square
    // is of level levels - 2, at most 2^(levels - 2) limbs.
    storage_ = LimbBuffer(size_t{1} << levels);
    storage_[0] = kChunkBase;
    sizes_[0] = 1;
    const size_t largest = levels >= 2 ? size_t{1} << (levels - 2) : 1;
    const LimbBuffer square(2 * largest);
    const LimbBuffer scratch(mul_scratch_size(largest, largest));
    size_t next = 1;
    for (size_t i = 1; i < levels; ++i) {
      const Limb* prev = power(i - 1);
      const size_t n = sizes_[i - 1];
      mul(square.get(), prev, n, prev, n, scratch.get());
      size_t size = normalized_size(square.get(), 2 * n);
      size_t zeros = 0;
      while (square[zeros] == 0) ++zeros;
      offsets_[i] = next;
      sizes_[i] = size - zeros;
      shifts_[i] = 2 * shifts_[i - 1] + zeros;
      copy(storage_.get() + next, square.get() + zeros, size - zeros);
      next += sizes_[i];
    }
  }

  const Limb* power(size_t level) const noexcept { return storage_.get() + offsets_[level]; }
  size_t size(size_t level) const noexcept { return sizes_[level]; }
  size_t shift(size_t level) const noexcept { return shifts_[level]; }

 private:
  LimbBuffer storage_;
  base::List<size_t> offsets_;
  base::List<size_t> sizes_;
  base::List<size_t> shifts_;
};

// The level a split of n > 19 digits uses: the largest i with 19 * 2^i < n, so the low
// part is 19 * 2^i digits, exactly 2^i limbs, and the high part no longer than it.
size_t split_level(size_t n) noexcept { return bit_width((n - 1) / kChunkDigits) - 1; }

class SplitParser {
 public:
  SplitParser(const char* digits, size_t n, size_t leaf_digits)
      : digits_(digits),
        leaf_(max_size(leaf_digits, kChunkDigits)),
        n_(n),
        top_level_(n > leaf_ ? split_level(n) : 0),
        // The top runs through blocks of the level below its own, so its power is never
        // made.
        levels_(n > leaf_ ? max_size(top_level_, 1) : 0),
        powers_(levels_),
        factors_(levels_) {}

  size_t scratch_size() const noexcept {
    if (n_ <= leaf_) return 0;
    if (top_level_ == 0) return scratch_size(n_);
    const size_t cap = chunk_count(n_);
    const size_t block = kChunkDigits << (top_level_ - 1);
    const size_t p = powers_.size(top_level_ - 1);
    return 2 * cap + p + max_size(scratch_size(block), mul_scratch_size(cap, p));
  }

  // out[0, chunk_count(n)) = the value of all n digits.
  void parse(Limb* out, Limb* scratch) {
    if (n_ <= leaf_ || top_level_ == 0) {
      parse_into(out, 0, n_, scratch);
    } else {
      parse_top(out, scratch);
    }
  }

 private:
  // The scratch that parse_into needs for n digits. Called only O(log^2 n) times; inlined
  // into itself it would just cost compile time.
  MORVANE_NOINLINE size_t scratch_size(size_t n) const noexcept {
    if (n <= leaf_) return 0;
    const size_t level = split_level(n);
    const size_t low = kChunkDigits << level;
    const size_t h = chunk_count(n - low);
    const size_t p = powers_.size(level);
    // Only the first split can be uneven, which keeps this to O(log^2 n) calls.
    size_t below = scratch_size(low);
    if (n - low != low) below = max_size(below, scratch_size(n - low));
    return h + max_size(below, h + p + mul_scratch_size(max_size(h, p), min_size(h, p)));
  }

  // The text as a head and two to four blocks of 19 * 2^(top - 1) digits, joined by
  // Horner's rule: value = value * 10^block + next block. Splitting it at 19 * 2^top
  // digits instead would multiply a head that is often short by a power twice as long,
  // and that power would first take a squaring of its own.
  void parse_top(Limb* out, Limb* scratch) {
    const size_t level = top_level_ - 1;
    const size_t block_digits = kChunkDigits << level;
    const size_t block_limbs = size_t{1} << level;
    const size_t cap = chunk_count(n_);
    size_t head_digits = n_ % block_digits;
    if (head_digits == 0) head_digits = block_digits;
    Limb* value = scratch;
    Limb* product = value + cap;
    Limb* rest = product + cap + powers_.size(level);
    parse_into(value, 0, head_digits, rest);
    size_t size = chunk_count(head_digits);
    for (size_t pos = head_digits; pos < n_; pos += block_digits) {
      const size_t h = normalized_size(value, size);
      const size_t p = powers_.size(level);
      const size_t shift = powers_.shift(level);
      size += block_limbs;
      if (h != 0) mul_by_power(product, value, h, level, rest);
      parse_into(value, pos, block_digits, rest);
      zero(value + block_limbs, size - block_limbs);
      if (h != 0) add_into(value + shift, size - shift, product, h + p);
    }
    copy(out, value, cap);
  }

  // out[0, h + p) = x[0, h) * 10^(19 * 2^level) without the power's zero limbs.
  void mul_by_power(Limb* out, const Limb* x, size_t h, size_t level, Limb* scratch) {
    const size_t p = powers_.size(level);
    const size_t part = size_t{1} << level;
    const size_t threshold = ntt_factor_threshold(largest_factor_product());
    // An x much shorter than the part, such as the head at the top, costs less by itself
    // than a whole transform.
    if (part < threshold || h < part / kShortOfPart || !ntt_fits_level(level)) {
      mul(out, x, h, powers_.power(level), p, scratch);
      return;
    }
    // Every part at this level meets the same power: transform it once.
    base::Optional<NttFactor>& factor = factors_[level];
    if (!factor) {
      if (!plan_) plan_ = NttPlan(largest_factor_product());
      factor = NttFactor(*plan_, powers_.power(level), p, part);
    }
    // A longer x (only at the top) goes in slices of what the transform made for the part
    // holds, at least a part each.
    const size_t slice = factor->capacity();
    factor->mul(out, x, min_size(h, slice));
    for (size_t k = slice; k < h; k += slice) {
      const size_t len = min_size(slice, h - k);
      if (len < part / kShortOfPart) {
        // The top's scratch holds 4 cap limbs, cap > 2 part, which covers the product and
        // the scratch of this one.
        mul(scratch, x + k, len, powers_.power(level), p, scratch + len + p);
      } else {
        factor->mul(scratch, x + k, len);
      }
      add_slice_product(out + k, scratch, p, len);
    }
  }

  // out[0, chunk_count(n)) = the value of n digits from pos.
  void parse_into(Limb* out, size_t pos, size_t n, Limb* scratch) {
    const size_t cap = chunk_count(n);
    if (n <= leaf_) {
      Limb bad = 0;  // checked before
      const size_t size = schoolbook_into(out, cap, digits_ + pos, n, bad);
      zero(out + size, cap - size);
      return;
    }
    const size_t level = split_level(n);
    const size_t low_digits = kChunkDigits << level;
    const size_t low_limbs = size_t{1} << level;
    const size_t high_digits = n - low_digits;
    Limb* high = scratch;
    Limb* rest = scratch + chunk_count(high_digits);
    parse_into(high, pos, high_digits, rest);
    parse_into(out, pos + high_digits, low_digits, rest);
    zero(out + low_limbs, cap - low_limbs);
    const size_t h = normalized_size(high, chunk_count(high_digits));
    if (h == 0) return;
    // out += high * 10^low_digits, the power's zero limbs as an offset.
    const size_t p = powers_.size(level);
    const size_t shift = powers_.shift(level);
    mul_by_power(rest, high, h, level, rest + h + p);
    add_into(out + shift, cap - shift, rest, h + p);
  }

  // The longest product a shared transform serves: the highest level's part by its power.
  size_t largest_factor_product() const noexcept {
    return powers_.size(levels_ - 1) + (size_t{1} << (levels_ - 1));
  }

  bool ntt_fits_level(size_t level) const noexcept {
    return ntt_fits(powers_.size(level) + (size_t{1} << level));
  }

  const char* digits_;
  size_t leaf_;
  size_t n_;
  size_t top_level_;
  size_t levels_;
  PowersOfTen powers_;
  base::Optional<NttPlan> plan_;  // for the highest level, so for all
  base::List<base::Optional<NttFactor>> factors_;
};

}  // namespace

bool parse_decimal_split(const char* digits, size_t n, size_t leaf_digits, base::List<Limb>& out) {
  if (!all_digits(digits, n)) return false;
  const size_t cap = chunk_count(n);
  check_limb_count(cap);
  SplitParser parser(digits, n, leaf_digits);
  out.clear();
  out.resize(cap);
  const LimbBuffer scratch(parser.scratch_size());
  parser.parse(out.data(), scratch.get());
  out.resize(normalized_size(out.data(), cap));
  return true;
}

}  // namespace morvane::big_unsigned::detail

// Decimal text of more than kSplitThreshold digits to limbs, in O(M(n) log n): the text is
// split in two, each part converted recursively and the parts joined by one multiplication
// with a power of ten.
#include <stddef.h>
#include <string.h>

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
  explicit PowersOfTen(size_t levels) : powers_(levels), sizes_(levels), shifts_(levels) {
    if (levels == 0) return;
    powers_[0] = LimbBuffer(1);
    powers_[0][0] = kChunkBase;
    sizes_[0] = 1;
    // Level i takes at most 2^i limbs. The largest square is of level levels - 2, at most
    // 2^(levels - 2) limbs.
    const size_t largest = levels >= 2 ? size_t{1} << (levels - 2) : 1;
    const LimbBuffer square(2 * largest);
    const LimbBuffer scratch(mul_scratch_size(largest, largest));
    for (size_t i = 1; i < levels; ++i) {
      const Limb* prev = power(i - 1);
      const size_t n = sizes_[i - 1];
      mul(square.get(), prev, n, prev, n, scratch.get());
      size_t size = normalized_size(square.get(), 2 * n);
      size_t zeros = 0;
      while (square[zeros] == 0) ++zeros;
      sizes_[i] = size - zeros;
      shifts_[i] = 2 * shifts_[i - 1] + zeros;
      powers_[i] = LimbBuffer(sizes_[i]);
      copy(powers_[i].get(), square.get() + zeros, sizes_[i]);
    }
  }

  const Limb* power(size_t level) const noexcept { return powers_[level].get(); }
  size_t size(size_t level) const noexcept { return sizes_[level]; }
  size_t shift(size_t level) const noexcept { return shifts_[level]; }

  // Lets go of the powers below a level, which no product takes any more; their sizes and
  // shifts stay.
  void release_below(size_t level) noexcept {
    for (size_t i = 0; i < level; ++i) powers_[i] = LimbBuffer();
  }

 private:
  base::List<LimbBuffer> powers_;  // each of its own size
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
        plan_level_(levels_ != 0 ? levels_ - 1 : 0),
        powers_(levels_),
        backend_(ntt_backend(largest_factor_product())),
        factors_(levels_) {}

  // out[0, chunk_count(n)) = the value of all n digits.
  void parse(Limb* out) {
    if (n_ <= leaf_ || top_level_ == 0) {
      const LimbBuffer scratch(scratch_size(n_));
      parse_into(out, 0, n_, scratch.get());
    } else {
      parse_top(out);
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
    const size_t product_scratch =
        uses_factor(level) ? 0 : mul_scratch_size(max_size(h, p), min_size(h, p));
    return max_size(below, h + p + product_scratch);
  }

  // The text as a head of up to a block and two or three blocks of 19 * 2^(top - 1) digits,
  // joined by Horner's rule: value = value * 10^block + next block. Splitting it at
  // 19 * 2^top digits instead would multiply a head that is often short by a power twice as
  // long, and that power would first take a squaring of its own.
  //
  // The head and the blocks are all parsed first, each into out where the next step of
  // Horner's rule takes it, so that the levels below the top let go of their transforms
  // before the top's, the largest, are made.
  void parse_top(Limb* out) {
    const size_t level = top_level_ - 1;
    const size_t block_digits = kChunkDigits << level;
    const size_t block_limbs = size_t{1} << level;
    const size_t cap = chunk_count(n_);
    size_t head_digits = n_ % block_digits;
    if (head_digits == 0) head_digits = block_digits;
    const size_t head_limbs = chunk_count(head_digits);
    const size_t blocks = (n_ - head_digits) / block_digits;
    if (level != 0) plan_level_ = level - 1;
    {
      const LimbBuffer scratch(max_size(scratch_size(head_digits), scratch_size(block_digits)));
      parse_into(out, 0, head_digits, scratch.get());
      for (size_t i = 0; i < blocks; ++i) {
        parse_into(out + head_limbs + i * block_limbs, head_digits + i * block_digits, block_digits,
                   scratch.get());
      }
    }
    for (base::Optional<NttFactor>& factor : factors_) factor.reset();
    plan_.reset();
    powers_.release_below(level);
    plan_level_ = level;
    const size_t p = powers_.size(level);
    const size_t shift = powers_.shift(level);
    // The value before the last block is its longest factor.
    const LimbBuffer product(cap - block_limbs + p);
    const LimbBuffer scratch(uses_factor(level) ? 0 : mul_scratch_size(cap - block_limbs, p));
    size_t size = head_limbs;
    for (size_t i = 0; i < blocks; ++i) {
      const size_t h = normalized_size(out, size);
      if (h != 0) mul_by_power(product.get(), out, h, level, scratch.get(), i + 1 == blocks);
      // The block, just above the value, moves down to the value's place, which the
      // product has taken over; the two overlap while the head is short of a block.
      memmove(out, out + size, block_limbs * sizeof(Limb));
      size += block_limbs;
      zero(out + block_limbs, size - block_limbs);
      if (h != 0) add_into(out + shift, size - shift, product.get(), h + p);
    }
  }

  // out[0, h + p) = x[0, h) * 10^(19 * 2^level) without the power's zero limbs. The
  // scratch holds mul_scratch_size(h, p) at levels that take no transform (uses_factor),
  // none at those that do: there only a short x goes to mul, rarely, with its own. Last
  // says that the power meets no product after this one.
  void mul_by_power(Limb* out, const Limb* x, size_t h, size_t level, Limb* scratch, bool last) {
    const size_t p = powers_.size(level);
    const size_t part = size_t{1} << level;
    if (!uses_factor(level)) {
      mul(out, x, h, powers_.power(level), p, scratch);
      return;
    }
    // An x much shorter than the part, such as the head at the top, costs less by itself
    // than a whole transform.
    if (h < part / kShortOfPart) {
      mul_short(out, x, h, level);
      return;
    }
    // Every part at this level meets the same power: transform it once. A power not yet
    // transformed for its last product (the top's, where the head is short) costs as much
    // in a product of its own, whose buffers last no longer than it and hold one table of
    // roots rather than a plan's three.
    base::Optional<NttFactor>& factor = factors_[level];
    if (!factor && last && ntt_fits(h + p)) {
      mul_ntt(out, x, h, powers_.power(level), p);
      return;
    }
    if (!factor) {
      if (!plan_) plan_ = NttPlan(factor_product(plan_level_), backend_);
      factor = NttFactor(*plan_, powers_.power(level), p, part);
    }
    // A longer x (only at the top) goes in slices of what the transform made for the part
    // holds, at least a part each.
    const size_t slice = factor->capacity();
    factor->mul(out, x, min_size(h, slice));
    for (size_t k = slice; k < h; k += slice) {
      const size_t len = min_size(slice, h - k);
      const LimbBuffer slice_product(len + p);
      if (len < part / kShortOfPart) {
        mul_short(slice_product.get(), x + k, len, level);
      } else {
        factor->mul(slice_product.get(), x + k, len);
      }
      add_slice_product(out + k, slice_product.get(), p, len);
    }
  }

  // mul_by_power for an x too short for the level's transform, in scratch of its own.
  void mul_short(Limb* out, const Limb* x, size_t h, size_t level) {
    const size_t p = powers_.size(level);
    const LimbBuffer scratch(mul_scratch_size(p, h));
    mul(out, x, h, powers_.power(level), p, scratch.get());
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
    // The high part in the limbs of out above the low part's, until its product is made.
    Limb* high = out + low_limbs;
    parse_into(high, pos, high_digits, scratch);
    parse_into(out, pos + high_digits, low_digits, scratch);
    const size_t h = normalized_size(high, cap - low_limbs);
    if (h == 0) return;
    // out += high * 10^low_digits, the power's zero limbs as an offset.
    const size_t p = powers_.size(level);
    const size_t shift = powers_.shift(level);
    mul_by_power(scratch, high, h, level, scratch + h + p, false);
    zero(high, cap - low_limbs);
    add_into(out + shift, cap - shift, scratch, h + p);
  }

  // The longest product a level's shared transform serves: its part by its power.
  size_t factor_product(size_t level) const noexcept {
    return powers_.size(level) + (size_t{1} << level);
  }

  // The longest of all, at the highest level, which picks the backend for every level.
  size_t largest_factor_product() const noexcept {
    return levels_ != 0 ? factor_product(levels_ - 1) : 0;
  }

  // Whether the parts of a level go through its power's shared transform.
  bool uses_factor(size_t level) const noexcept {
    const size_t part = size_t{1} << level;
    return part >= ntt_factor_threshold(largest_factor_product()) &&
           ntt_fits(factor_product(level));
  }

  const char* digits_;
  size_t leaf_;
  size_t n_;
  size_t top_level_;
  size_t levels_;
  size_t plan_level_;  // the highest level the plan serves
  PowersOfTen powers_;
  NttBackend backend_;
  base::Optional<NttPlan> plan_;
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
  parser.parse(out.data());
  out.resize(normalized_size(out.data(), cap));
  return true;
}

}  // namespace morvane::big_unsigned::detail

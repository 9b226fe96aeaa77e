#include "intake/xid.h"

#include <stddef.h>

#include "base/ascii.h"

namespace morvane {
namespace {

struct CodePointRange {
  char32_t first;
  char32_t last;
};

#include "intake/xid_tables.inc"

// Lookups rely on strictly increasing, disjoint ranges; requiring a gap between neighbours also
// proves the generator merged adjacent ones.
template <size_t N>
constexpr bool is_well_formed(const CodePointRange (&ranges)[N]) {
  for (size_t i = 0; i < N; ++i) {
    if (ranges[i].first > ranges[i].last || ranges[i].last > 0x10FFFF) return false;
    if (i > 0 && ranges[i - 1].last + 1 >= ranges[i].first) return false;
  }
  return true;
}

static_assert(is_well_formed(kXidStartRanges), "XID_Start table is not sorted and disjoint");
static_assert(is_well_formed(kXidContinueRanges), "XID_Continue table is not sorted and disjoint");

template <size_t N>
constexpr bool contains(const CodePointRange (&ranges)[N], char32_t c) {
  // The only range that can hold c is the last one starting at or before it: binary search
  // for the first range that starts after c.
  size_t low = 0, high = N;
  while (low < high) {
    const size_t mid = low + (high - low) / 2;
    if (c < ranges[mid].first) {
      high = mid;
    } else {
      low = mid + 1;
    }
  }
  return low != 0 && c <= ranges[low - 1].last;
}

using base::is_ascii_digit;
using base::is_ascii_letter;

// The fast paths below answer ASCII without the tables, so they must agree with them.
constexpr bool ascii_fast_path_matches_tables() {
  for (char32_t c = 0; c < 0x80; ++c) {
    if (is_ascii_letter(c) != contains(kXidStartRanges, c)) return false;
    if ((is_ascii_letter(c) || is_ascii_digit(c) || c == '_') != contains(kXidContinueRanges, c)) {
      return false;
    }
  }
  return true;
}

static_assert(ascii_fast_path_matches_tables(), "ASCII fast path disagrees with the tables");

}  // namespace

bool is_xid_start(char32_t c) noexcept {
  if (c < 0x80) return is_ascii_letter(c);
  return contains(kXidStartRanges, c);
}

bool is_xid_continue(char32_t c) noexcept {
  if (c < 0x80) return is_ascii_letter(c) || is_ascii_digit(c) || c == '_';
  return contains(kXidContinueRanges, c);
}

}  // namespace morvane

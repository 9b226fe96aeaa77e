/*
 * Checks is_xid_start and is_xid_continue in three ways: against a table of chosen code points,
 * against the rule that a start also continues, and against Unicode's own property file for the
 * whole code point range. The first two need no data. For the third, the test reads the version
 * line, ReadDerivedProperties turns the rest into two bit vectors indexed by code point, and a
 * sweep compares these with the functions' answers.
 */
#include "intake/xid.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#ifndef MORVANE_DERIVED_CORE_PROPERTIES
// Used when the build does not define a path of its own. The file has to exist: MatchesUnicodeData
// fails without it and does not skip.
#define MORVANE_DERIVED_CORE_PROPERTIES "/usr/share/unicode/DerivedCoreProperties.txt"
#endif

namespace morvane {
namespace {

// One past the last code point, U+10FFFF: the exclusive end of the sweeps and the size of the bit
// vectors.
constexpr char32_t kCodePointEnd = 0x110000;

// Pads to four digits and lets longer values grow: U+0041, U+1F600. The longest, U+FFFFFFFF, is 10
// characters and fits the buffer with its terminator.
std::string Name(char32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
  return buf;
}

// The two expected answers for one code point; what goes into the failure trace.
struct XidCase {
  char32_t c;
  bool start;
  bool cont;
  const char* what;
};

// Neighbours on both sides of the ASCII ranges are listed to catch a bound that is off by one. The
// last two rows lie beyond Unicode, where the sweeps below do not go, and must be answered with
// false as well.
constexpr XidCase kCases[] = {
    {U'A', true, true, "first ASCII upper"},
    {U'Z', true, true, "last ASCII upper"},
    {U'a', true, true, "first ASCII lower"},
    {U'z', true, true, "last ASCII lower"},
    {U'0', false, true, "first ASCII digit"},
    {U'9', false, true, "last ASCII digit"},
    {U'_', false, true, "underscore is a start only by the caller's rule"},
    {U'@', false, false, "just below 'A'"},
    {U'[', false, false, "just above 'Z'"},
    {U'`', false, false, "just below 'a'"},
    {U'{', false, false, "just above 'z'"},
    {U'/', false, false, "just below '0'"},
    {U':', false, false, "just above '9'"},
    {U'$', false, false, "dollar"},
    {U'-', false, false, "hyphen"},
    {U' ', false, false, "space"},
    {0x00, false, false, "NUL"},
    {0x7F, false, false, "DEL"},
    {0x80, false, false, "first non-ASCII, a control"},
    {0xAA, true, true, "FEMININE ORDINAL INDICATOR, first non-ASCII start"},
    {0xE9, true, true, "LATIN SMALL LETTER E WITH ACUTE"},
    {0x4E00, true, true, "CJK UNIFIED IDEOGRAPH-4E00"},
    {0x2118, true, true, "SCRIPT CAPITAL P, a symbol that starts identifiers"},
    {0x05C5, false, true, "HEBREW MARK LOWER DOT"},
    {0xB7, false, true, "MIDDLE DOT"},
    {0x0301, false, true, "COMBINING ACUTE ACCENT"},
    {0xFF3F, false, true, "FULLWIDTH LOW LINE"},
    {0x0E33, false, true, "THAI CHARACTER SARA AM, dropped from XID_Start by NFKC"},
    {0x037A, false, false, "GREEK YPOGEGRAMMENI, dropped from both by NFKC"},
    {0x309B, false, false, "KATAKANA-HIRAGANA VOICED SOUND MARK, dropped from both by NFKC"},
    {0x2E2F, false, false, "VERTICAL TILDE, a letter excluded as pattern syntax"},
    {0x1F600, false, false, "GRINNING FACE"},
    // Newer than Unicode 15.0, and lexed by rustc as parts of an identifier.
    {0x200C, false, true, "ZERO WIDTH NON-JOINER, continues since Unicode 15.1"},
    {0x200D, false, true, "ZERO WIDTH JOINER, continues since Unicode 15.1"},
    {0x10D50, true, true, "GARAY CAPITAL LETTER A, new in Unicode 16.0"},
    {0x1E6C0, true, true, "TAI YO LETTER LOW KO, new in Unicode 17.0"},
    {0xE0100, false, true, "VARIATION SELECTOR-17, in the last continue range"},
    {0xE01EF, false, true, "VARIATION SELECTOR-256, end of the last continue range"},
    {0xE01F0, false, false, "just past the last continue range"},
    {0xD800, false, false, "first surrogate"},
    {0xDFFF, false, false, "last surrogate"},
    {0x10FFFF, false, false, "last code point"},
    {0x110000, false, false, "beyond Unicode"},
    {0xFFFFFFFF, false, false, "largest char32_t"},
};

TEST(XidTest, SpotCases) {
  for (const XidCase& k : kCases) {
    SCOPED_TRACE(Name(k.c) + " " + k.what);
    EXPECT_EQ(is_xid_start(k.c), k.start);
    EXPECT_EQ(is_xid_continue(k.c), k.cont);
  }
}

// XID_Start is a subset of XID_Continue; callers may rely on that.
TEST(XidTest, StartImpliesContinue) {
  for (char32_t c = 0; c < kCodePointEnd; ++c) {
    // FAIL returns from the test, so the first code point that breaks the rule is the one
    // reported.
    if (is_xid_start(c) && !is_xid_continue(c))
      FAIL() << Name(c) << " starts but does not continue";
  }
}

// Strips '\r' too, so a file with CRLF line ends reads the same.
std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  // Needed for blank input: substr throws when its start is npos. Past this point find_last_not_of
  // is sure to find something.
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// Accepts s only if the whole of it is hex digits and the value fits: 4E00 passes, while an empty
// string, 0x41 or 41 with a space behind it fails. out is written even on failure, so look at the
// result first.
bool ParseHex(std::string_view s, char32_t& out) {
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, 16);
  out = value;
  return !s.empty() && ec == std::errc() && end == s.data() + s.size();
}

// Marks the code points the file lists for XID_Start and XID_Continue; other properties are
// skipped. The caller has already read line 1, the version.
void ReadDerivedProperties(std::ifstream& in, std::vector<bool>& start, std::vector<bool>& cont) {
  std::string line;
  for (int number = 2; std::getline(in, line); ++number) {
    // The comment is cut off before the search for ';', so a semicolon inside it cannot be taken
    // for the separator. With no '#', find gives npos and substr keeps the whole line.
    const std::string_view data = std::string_view(line).substr(0, line.find('#'));
    const auto semi = data.find(';');
    if (semi == std::string_view::npos) {
      // A line without a separator may only be blank or a comment; anything else means the format
      // is not the expected one. ASSERT returns from this function, which therefore has to be
      // void.
      ASSERT_TRUE(Trim(data).empty()) << "line " << number << ": " << line;
      continue;
    }
    const std::string_view property = Trim(data.substr(semi + 1));
    std::vector<bool>* target = property == "XID_Start"      ? &start
                                : property == "XID_Continue" ? &cont
                                                             : nullptr;
    if (target == nullptr) continue;
    const std::string_view points = Trim(data.substr(0, semi));
    // A line holds one code point or an inclusive range. 0041..005A has its dots at 4, so first
    // comes from 0041 and last from the text at 6, 005A. For 00AA dots is npos, and both are
    // parsed from the whole field.
    const auto dots = points.find("..");
    char32_t first = 0;
    char32_t last = 0;
    ASSERT_TRUE(ParseHex(points.substr(0, dots), first)) << "line " << number << ": " << line;
    ASSERT_TRUE(dots == std::string_view::npos ? ParseHex(points, last)
                                               : ParseHex(points.substr(dots + 2), last))
        << "line " << number << ": " << line;
    // Keeps the loop below inside the vectors, whose size is kCodePointEnd, and rejects a reversed
    // range, which would otherwise mark nothing without a word.
    ASSERT_TRUE(first <= last && last < kCodePointEnd) << "line " << number << ": " << line;
    for (char32_t c = first; c <= last; ++c) (*target)[c] = true;
  }
}

TEST(XidTest, MatchesUnicodeData) {
  const char* const path = MORVANE_DERIVED_CORE_PROPERTIES;
  std::ifstream in(path);
  ASSERT_TRUE(in) << "cannot read " << path << " (tools/fetch-unicode-data gets it)";
  std::string version;
  std::getline(in, version);
  // Stays in force to the end of the test, so failures inside ReadDerivedProperties carry the
  // file's version line too.
  SCOPED_TRACE("against " + version + "; regenerate intake/xid_tables.inc if its version differs");

  // Both start out all false, so a code point the file does not list is expected to have neither
  // property.
  std::vector<bool> start(kCodePointEnd);
  std::vector<bool> cont(kCodePointEnd);
  ReadDerivedProperties(in, start, cont);
  // An ASSERT in the helper leaves the helper alone. Without this return the sweep would run
  // against half-filled vectors and report mismatches that mean nothing.
  if (HasFatalFailure()) return;

  int shown = 0;
  for (char32_t c = 0; c < kCodePointEnd; ++c) {
    const bool got_start = is_xid_start(c);
    const bool got_cont = is_xid_continue(c);
    const bool want_start = start[c];
    const bool want_cont = cont[c];
    if (got_start == want_start && got_cont == want_cont) continue;
    ADD_FAILURE() << Name(c) << std::boolalpha << ": is_xid_start " << got_start << " (want "
                  << want_start << "), is_xid_continue " << got_cont << " (want " << want_cont
                  << ")";
    // ADD_FAILURE lets the sweep go on, so several mismatches show in one run; at the twentieth
    // FAIL ends it, since an outdated table could differ in thousands of places.
    if (++shown == 20) FAIL() << "stopping after " << shown << " mismatches";
  }
}

}  // namespace
}  // namespace morvane

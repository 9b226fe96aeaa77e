// The light containers under the whole core: element lifetimes, growth and aliasing are
// where a hand-written container goes wrong.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/buffer.h"
#include "base/list.h"
#include "base/optional.h"
#include "base/result.h"
#include "base/text.h"
#include "support/std_interop.h"

namespace morvane::base {
namespace {

// Counts live instances, so a lost or doubled destructor shows.
struct Tracked {
  static inline int live = 0;
  std::string value;
  explicit Tracked(std::string v) : value(std::move(v)) { ++live; }
  Tracked(const Tracked& other) : value(other.value) { ++live; }
  Tracked(Tracked&& other) noexcept : value(std::move(other.value)) { ++live; }
  Tracked& operator=(const Tracked&) = default;
  Tracked& operator=(Tracked&&) noexcept = default;
  ~Tracked() { --live; }
  friend bool operator==(const Tracked& a, const Tracked& b) { return a.value == b.value; }
};

TEST(List, KeepsEveryElementThroughGrowthCopiesAndMoves) {
  {
    List<Tracked> list;
    for (int i = 0; i < 100; ++i) list.emplace_back(std::to_string(i));
    // An element of the list itself, pushed while the list has to grow.
    while (list.size() < list.capacity()) list.emplace_back("filler");
    list.push_back(list[0]);
    EXPECT_EQ(list.back().value, "0");

    List<Tracked> copy = list;
    List<Tracked> moved = move(copy);
    EXPECT_TRUE(copy.empty());
    ASSERT_EQ(moved.size(), list.size());
    for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(moved[i].value, list[i].value);

    moved.append(move(list));
    EXPECT_TRUE(list.empty());
    while (moved.size() > 2) moved.pop_back();
    EXPECT_EQ(moved.size(), 2u);
    EXPECT_EQ(Tracked::live, 2);
  }
  EXPECT_EQ(Tracked::live, 0);
}

TEST(List, NumbersStartAtZeroAndGrowByCopy) {
  List<unsigned char> bytes(5);
  for (unsigned char b : bytes) EXPECT_EQ(b, 0);
  for (int i = 0; i < 1000; ++i) bytes.push_back(static_cast<unsigned char>(i));
  ASSERT_EQ(bytes.size(), 1005u);
  EXPECT_EQ(bytes[1004], static_cast<unsigned char>(999));
  bytes.resize(1010);
  EXPECT_EQ(bytes[1009], 0);
}

// Texts convert to string types of other libraries, never to an aggregate that a pointer
// and a number happen to initialise (g++ allows that with parentheses).
struct PointerAndCount {
  bool flag;
  unsigned count;
};
static_assert(kForeignString<std::string>);
static_assert(!kForeignString<PointerAndCount>);

// Over-aligned room starts on its boundary and holds all it was asked for, whatever
// malloc returns; moves hand the room over.
TEST(Buffer, AlignedRoomForEveryItem) {
  for (std::size_t n = 1; n < 300; n += 7) {
    Buffer<double, 32> buffer(n);
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(buffer.get()) % 32, 0u) << n;
    for (std::size_t i = 0; i < n; ++i) buffer[i] = static_cast<double>(i);
    Buffer<double, 32> moved(move(buffer));
    EXPECT_EQ(buffer.get(), nullptr);
    EXPECT_EQ(moved[n - 1], static_cast<double>(n - 1));
  }
  EXPECT_EQ(Buffer<std::uint64_t>(0).get(), nullptr);
}

TEST(Text, AppendsComparesAndConverts) {
  Text text;
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(text, "");
  for (int i = 0; i < 100; ++i) text += static_cast<char>('a' + i % 26);
  text.append("-").append(TextView("xyz", 2));
  EXPECT_EQ(text.size(), 103u);
  EXPECT_TRUE(text.view().starts_with("abc"));
  EXPECT_EQ(text.view().substr(100), "-xy");
  const std::string standard = text;
  EXPECT_EQ(standard, text);
  EXPECT_NE(Text("ab"), Text("abc"));
  Text copy = text;
  text = "short";
  EXPECT_EQ(copy.size(), 103u);
  EXPECT_EQ("-" + text.view(), "-short");
  // Bytes, not C strings: a NUL is an ordinary byte.
  EXPECT_EQ(Text(TextView("a\0b", 3)).size(), 3u);
}

TEST(OptionalAndResult, HoldExactlyWhatTheyWereGiven) {
  {
    Optional<Tracked> none;
    EXPECT_FALSE(none);
    Optional<Tracked> some(Tracked("x"));
    none = some;
    EXPECT_EQ(none->value, "x");
    EXPECT_TRUE(none == some);
    some.reset();
    EXPECT_FALSE(none == some);

    Result<Tracked, Text> ok(Tracked("v"));
    Result<Tracked, Text> failed(Text("e"));
    ASSERT_NE(ok.value(), nullptr);
    EXPECT_EQ(ok.error(), nullptr);
    EXPECT_EQ(*failed.error(), "e");
    ok = failed;
    EXPECT_FALSE(ok.ok());
    EXPECT_EQ(Tracked::live, 1);
  }
  EXPECT_EQ(Tracked::live, 0);
}

// Appending a container's own contents, when the append has to grow it: the source lives in
// the buffer that the growth replaces.
TEST(AppendToItself, CopiesBeforeTheOldBufferGoes) {
  Text text("abc");
  while (text.size() < 40) text.append(text.view());
  std::string expected = "abc";
  while (expected.size() < 40) expected += expected;
  EXPECT_EQ(std::string(text), expected);

  List<int> numbers{1, 2, 3};
  numbers.append(numbers.data(), numbers.size());
  numbers.append(numbers.data() + 1, 2);
  EXPECT_EQ(std::vector<int>(numbers.begin(), numbers.end()),
            (std::vector<int>{1, 2, 3, 1, 2, 3, 2, 3}));

  List<Tracked> tracked;
  tracked.emplace_back("x");
  tracked.emplace_back("y");
  tracked.append(tracked.data(), tracked.size());
  ASSERT_EQ(tracked.size(), 4u);
  EXPECT_EQ(tracked[2].value, "x");
  EXPECT_EQ(tracked[3].value, "y");
}

}  // namespace
}  // namespace morvane::base

#include "render/byte_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <string>

namespace shiheng {
namespace {

TEST(ByteBufferTest, WritesPastItsFirstRoomAndTakesWhatWasWritten) {
  ByteBuffer b(4);
  std::string expected;
  b.put(std::string_view());  // an empty view holds no pointer: nothing is written
  b.put("");
  using Limits = std::numeric_limits<std::int64_t>;
  for (const std::int64_t n : {std::int64_t{0}, std::int64_t{-7}, Limits::max(), Limits::min()}) {
    b.put("天 ");
    b.put(n);
    b.put('\n');
    expected += "天 " + std::to_string(n) + "\n";
  }
  EXPECT_EQ(b.view(), expected);
  EXPECT_EQ(b.back(), '\n');
  b.cut(3);
  EXPECT_EQ(std::move(b).take(), "天");
}

// Short pieces are copied in blocks of a fixed width that overlap: every length around the
// blocks' widths, written after an odd number of bytes, comes out whole and in place.
TEST(ByteBufferTest, CopiesPiecesOfEveryLength) {
  const std::string source = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  ByteBuffer b(8);
  std::string expected;
  for (std::size_t n = 0; n <= 40; ++n) {
    SCOPED_TRACE(n);
    const std::string_view piece = std::string_view(source).substr(n % 7, n);
    b.put('|');
    b.put(piece);
    expected.append("|").append(piece);
    ASSERT_EQ(b.view(), expected);
  }
}

// Bytes in the middle or at the end made into more, fewer or as many, the rest moved after them,
// also where the room has to grow; the next write follows.
TEST(ByteBufferTest, ReplacesBytesAndMovesTheRest) {
  struct Case {
    std::size_t at, count;
    std::string_view with, expected;
  };
  const Case kCases[] = {
      {2, 2, "\n      ", "ab\n      ef!"},  // a blank made into a line break and its indent
      {2, 2, "X", "abXef!"},
      {2, 2, "XY", "abXYef!"},
      {0, 0, "X", "Xabcdef!"},
      {6, 0, "XYZ", "abcdefXYZ!"},
      {0, 6, "", "!"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.expected);
    ByteBuffer b(6);
    b.put("abcdef");
    char* to = b.replace(c.at, c.count, c.with.size());
    std::copy(c.with.begin(), c.with.end(), to);
    b.put('!');
    EXPECT_EQ(b.view(), c.expected);
  }
}

// A fixed-width block keeps only its first bytes, and the next write follows them, also where
// the block had to grow the room.
TEST(ByteBufferTest, AFixedWidthBlockKeepsOnlyItsSize) {
  ByteBuffer b(2);
  constexpr char kPadded[8] = "true";
  b.putFrom<8>(kPadded, 4);
  b.putFrom<8, 8>("\n  xxxxx", 3, "false\0\0", 5);
  b.put('!');
  EXPECT_EQ(b.view(), "true\n  false!");
}

// Room the caller gives is written first; a write that does not fit moves what was written onto
// the heap, and the caller's room is left as it was from then on.
TEST(ByteBufferTest, WritesIntoTheCallersRoomThenOntoTheHeap) {
  std::array<char, 8> first;
  first.fill('.');
  ByteBuffer b{std::span<char>(first)};
  b.put("天地");
  EXPECT_EQ(std::string_view(first.data(), 6), "天地");
  EXPECT_EQ(b.view().data(), first.data());
  b.put(std::int64_t{12345});
  b.put('\n');
  char* replaced = b.replace(0, 3, 1);
  *replaced = '+';
  EXPECT_EQ(b.view(), "+地12345\n");
  EXPECT_NE(b.view().data(), first.data());
  b.put("!");
  EXPECT_EQ(std::move(b).take(), "+地12345\n!");
}

}  // namespace
}  // namespace shiheng

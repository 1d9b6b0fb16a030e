#include "chart/cast.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace shiheng {
namespace {

TEST(CastTest, PatternsOfTheCast) {
  struct Case {
    RollYao values;
    std::string primary;  // lines 1 to 6
    std::string changed;
  };
  const Case cases[] = {
      {{3, 3, 3, 3, 3, 3}, "111111", "000000"},
      {{2, 2, 2, 2, 2, 2}, "000000", "111111"},
      {{1, 0, 1, 1, 0, 1}, "101101", "101101"},
      {{3, 0, 0, 0, 0, 0}, "000001", "000000"},  // the top line moves from yang to yin
      {{0, 0, 0, 0, 0, 2}, "000000", "100000"},  // the bottom line moves from yin to yang
      {{3, 1, 1, 1, 1, 0}, "011111", "011110"},
      {{7, 5, 4, 6, 0, 1}, "100011", "101010"},  // only the two lowest bits count
  };
  for (const Case& c : cases) {
    const CastLines cast = makeCastLines(c.values);
    SCOPED_TRACE(c.primary);
    EXPECT_EQ(cast.primaryPattern().text(), c.primary);
    EXPECT_EQ(cast.changedPattern().text(), c.changed);
    EXPECT_EQ(cast.changedPattern(), cast.changedPattern());
  }
}

TEST(CastTest, ASeedCastsTheSameLinesEverywhere) {
  // The first outputs of std::mt19937 seeded with 5489 are fixed by the C++ standard:
  // 3499211612 581869302 3890346734 3586334585 545404204 4161255391.
  EXPECT_EQ(rollSixYao(5489), (RollYao{0, 2, 2, 1, 0, 3}));
  EXPECT_EQ(rollSixYao(20241213), rollSixYao(20241213));
}

TEST(CastTest, TheFourValuesComeWithEqualChance) {
  std::array<int, 4> counts{};
  for (std::uint32_t seed = 0; seed < 4000; ++seed)
    for (std::int32_t v : rollSixYao(seed)) ++counts.at(static_cast<std::size_t>(v));
  for (int count : counts) EXPECT_NEAR(count, 6000, 300);
}

TEST(CastTest, LineNumbersFromTheBottomUp) {
  // The worked example: 3,1,1,1,1,0 by rows from the top.
  EXPECT_EQ(castFromLineNumbers("877779"), (RollYao{3, 1, 1, 1, 1, 0}));
  EXPECT_EQ(castFromLineNumbers("666999"), (RollYao{3, 3, 3, 2, 2, 2}));
  EXPECT_EQ(lineNumbersOf({3, 1, 1, 1, 1, 0}), "877779");
  for (const char* bad : {"", "87777", "8777790", "877775", "87777x", "８７７７７９"})
    EXPECT_FALSE(castFromLineNumbers(bad)) << bad;
}

// Each of the 16 values of a line's four bits gives the line its method's odds exactly.
TEST(CastTest, ThePhysicalMethodsOddsInSixteenths) {
  const struct {
    CastMethod method;
    std::array<int, 4> sixteenths;  // of 6, 7, 8 and 9
  } cases[] = {{CastMethod::kCoins, {2, 6, 6, 2}}, {CastMethod::kYarrow, {1, 5, 7, 3}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.method));
    for (std::size_t line = 1; line <= 6; ++line) {
      std::array<int, 4> counts{};
      for (std::uint32_t v = 0; v < 16; ++v) {
        const std::string numbers = lineNumbersOf(castWithOdds(c.method, v << (4 * (line - 1))));
        ++counts[static_cast<std::size_t>(numbers[line - 1] - '6')];
      }
      EXPECT_EQ(counts, c.sixteenths) << "line " << line;
    }
  }
}

// Over a million casts from the system's entropy, every line number of every line comes within
// 0.3 percentage points of its odds.
TEST(CastTest, AMillionCastsFromTheSystemKeepTheOdds) {
  constexpr int kCasts = 1'000'000;
  const struct {
    CastMethod method;
    std::array<double, 4> odds;  // of 6, 7, 8 and 9
  } cases[] = {{CastMethod::kCoins, {1 / 8.0, 3 / 8.0, 3 / 8.0, 1 / 8.0}},
               {CastMethod::kYarrow, {1 / 16.0, 5 / 16.0, 7 / 16.0, 3 / 16.0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.method));
    std::array<std::array<int, 4>, 6> counts{};  // by line, then by number
    for (int i = 0; i < kCasts; ++i) {
      const std::string numbers = lineNumbersOf(castWithOdds(c.method, osEntropy()));
      for (std::size_t line = 0; line < 6; ++line)
        ++counts[line][static_cast<std::size_t>(numbers[line] - '6')];
    }
    for (std::size_t line = 0; line < 6; ++line)
      for (std::size_t n = 0; n < 4; ++n)
        EXPECT_NEAR(counts[line][n] * 100.0 / kCasts, c.odds[n] * 100, 0.3)
            << "line " << line + 1 << ", number " << n + 6;
  }
}

TEST(CastTest, TheSystemsEntropyIsNotTheClock) {
  // Two draws in the same second differ (but once in 2^32 runs).
  EXPECT_NE(osEntropy(), osEntropy());
}

// The plum-blossom rule: 乾 1, 兌 2, 離 3, 震 4, 巽 5, 坎 6, 艮 7, 坤 8, remainders of 0 the last.
TEST(CastTest, NumbersAndTimeCastByThePlumBlossomRule) {
  const struct {
    RollYao cast;
    std::string lines;  // line 1 first
  } cases[] = {
      {castFromNumbers(3, 5, std::nullopt), "897787"},   // 離 over 巽, line 8 mod 6
      {castFromNumbers(3, 5, 12), "877789"},             // line 12 mod 6 = 0: the top
      {castFromNumbers(8, 16, std::nullopt), "888886"},  // 坤 over 坤, both remainders 0
      {castFromNumbers(1, 1, 7), "977777"},
      {castFromNumbers(2, 4, std::nullopt), "788776"},  // 兌 over 震, line 6
      {castFromNumbers(6, 7, std::nullopt), "687878"},  // 坎 over 艮, line 13 mod 6 = 1
      {castFromNumbers(1000000000, 999999999, 1000000000), "887688"},
      // 時間起卦: 卯 year 4, 正月初一, 巳 hour 6: 坎 (6) over 震 (12 mod 8), line 12 mod 6 = 6.
      {castFromTime(4, 1, 1, 6), "788876"},
      // 辰 year 5, 正月廿一, 子 hour 1: 離 (27 mod 8 = 3) over 震 (28 mod 8), line 28 mod 6 = 4.
      {castFromTime(5, 1, 21, 1), "788987"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    EXPECT_EQ(lineNumbersOf(c.cast), c.lines);
  }
}

// The lines that differ between the two patterns move: 9 from yang, 6 from yin.
TEST(CastTest, TwoPatternsMoveTheLinesThatDiffer) {
  for (unsigned p = 0; p < 64; ++p)
    for (unsigned q = 0; q < 64; ++q) {
      const CastLines cast = makeCastLines(
          castFromPatterns({static_cast<std::uint8_t>(p)}, {static_cast<std::uint8_t>(q)}));
      ASSERT_EQ(cast.primaryPattern().bits, p);
      ASSERT_EQ(cast.changedPattern().bits, q);
    }
}

}  // namespace
}  // namespace shiheng

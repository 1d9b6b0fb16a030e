#include "hexagram/hexagram.h"

#include <gtest/gtest.h>

#include <string>

#include "hexagram/trigram.h"
#include "vocabulary/branch.h"
#include "vocabulary/stem.h"

namespace shiheng {
namespace {

constexpr TrigramTable kTrigrams = buildTrigramTable();
constexpr HexagramTable kHexagrams = buildHexagramTable();

Hexagram byName(std::string_view name) {
  for (const Hexagram& h : kHexagrams.records)
    if (h.name() == name) return h;
  ADD_FAILURE() << "no hexagram " << toUtf8(name);
  return {};
}

TEST(TrigramTableTest, LooksUpByNameWithFallbackToQian) {
  const Trigram kun = kTrigrams.byName("坤"_big5);
  EXPECT_EQ(kun.number, 8);
  EXPECT_EQ(kun.pattern, 0);
  EXPECT_EQ(kun.innerNajia, (std::array{"乙卯"_big5, "乙巳"_big5, "乙未"_big5}));
  for (std::string_view name : {""_big5, "坤 "_big5, std::string_view("坤")}) {
    SCOPED_TRACE(toUtf8(name));
    EXPECT_EQ(kTrigrams.byName(name), kTrigrams.records[0]);
  }
}

TEST(TrigramTableTest, PatternTextsAndNajiaAreConsistent) {
  constexpr StemTable stems = buildStemTable();
  constexpr BranchTable branches = buildBranchTable();
  for (const Trigram& t : kTrigrams.records) {
    SCOPED_TRACE(toUtf8(t.name));
    EXPECT_EQ(std::stoi(patternText(t.pattern), nullptr, 2), t.pattern);
    for (const auto& triple : {t.outerNajia, t.innerNajia})
      for (std::string_view stemBranch : triple) {
        // No fallback: every stem and branch is a real one.
        EXPECT_EQ(stems.byName(stemOf(stemBranch)).name, stemOf(stemBranch));
        EXPECT_EQ(branches.byName(branchOf(stemBranch)).name, branchOf(stemBranch));
      }
  }
  const auto reversed = [](std::string s) { return std::string(s.rbegin(), s.rend()); };
  EXPECT_EQ(patternText(kTrigrams.byName("兌"_big5).pattern), "110");
  EXPECT_EQ(patternText(kTrigrams.byName("巽"_big5).pattern),
            reversed(patternText(kTrigrams.byName("兌"_big5).pattern)));
  EXPECT_EQ(patternText(kTrigrams.byName("艮"_big5).pattern),
            reversed(patternText(kTrigrams.byName("震"_big5).pattern)));
}

TEST(HexagramTest, PatternShiYingAndGenerationLabel) {
  struct Case {
    std::string_view name;
    std::string pattern;  // lines 1 to 6
    ShiYing shiYing;
    std::string_view label;
  };
  const Case cases[] = {
      {"乾為天"_big5, "111111", {6, 3}, "本宮卦"_big5},
      {"坤為地"_big5, "000000", {6, 3}, "本宮卦"_big5},
      {"水雷屯"_big5, "100010", {2, 5}, "二世卦"_big5},
      {"雷水解"_big5, "010100", {2, 5}, "二世卦"_big5},
      {"火天大有"_big5, "111101", {3, 6}, "歸魂卦"_big5},
      {"火地晉"_big5, "000101", {4, 1}, "遊魂卦"_big5},
      {"風地觀"_big5, "000011", {4, 1}, "四世卦"_big5},
      {"天風姤"_big5, "011111", {1, 4}, "一世卦"_big5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(toUtf8(c.name));
    const Hexagram h = byName(c.name);
    EXPECT_EQ(h.pattern().text(), c.pattern);
    EXPECT_EQ(h.pattern(), LinePattern::fromText(c.pattern));
    EXPECT_EQ(h.shiYing(), c.shiYing);
    EXPECT_EQ(h.generationLabel(), c.label);
  }
  // 水雷屯: line 6 (bit 0) yin, line 5 (bit 1) yang.
  EXPECT_FALSE(byName("水雷屯"_big5).pattern().yang(0));
  EXPECT_TRUE(byName("水雷屯"_big5).pattern().yang(1));
  const Hexagram odd(kTrigrams.records[0], kTrigrams.records[0], 1, "", "", 8);
  EXPECT_EQ(odd.generationLabel(), "");
}

TEST(HexagramTableTest, EveryPatternNamesTheHexagramWithThatPattern) {
  for (std::uint8_t bits = 0; bits < 64; ++bits) {
    const Hexagram h = kHexagrams.byPattern({bits});
    EXPECT_EQ(h.pattern().bits, bits);
    EXPECT_EQ(h, kHexagrams.records[static_cast<std::size_t>(h.number() - 1)]);
  }
  EXPECT_EQ(kHexagrams.byPattern({63}).number(), 1);
  EXPECT_EQ(kHexagrams.byPattern({0}).number(), 2);
  EXPECT_NE(byName("水雷屯"_big5).pattern(), byName("雷水解"_big5).pattern());
}

TEST(HexagramTableTest, ATrigramDoubledIsItsPureHexagram) {
  for (const Trigram& t : kTrigrams.records) {
    SCOPED_TRACE(toUtf8(t.name));
    const Hexagram pure = kHexagrams.byPattern(pureHexagramPattern(t));
    EXPECT_EQ(pure.generation(), 0);
    EXPECT_EQ(pure.palace(), t.name);
    EXPECT_EQ(pure.upper(), t);
    EXPECT_EQ(pure.lower(), t);
  }
  EXPECT_EQ(kHexagrams.byPattern(pureHexagramPattern(kTrigrams.byName("坎"_big5))).name(),
            "坎為水"_big5);
}

TEST(HexagramTableTest, PalaceQianInGenerationOrder) {
  const std::string_view expected[] = {"乾為天"_big5, "天風姤"_big5,  "天山遯"_big5,
                                       "天地否"_big5, "風地觀"_big5,  "山地剝"_big5,
                                       "火地晉"_big5, "火天大有"_big5};
  for (std::int32_t generation = 0; generation < 8; ++generation) {
    const Hexagram h = byName(expected[generation]);
    EXPECT_EQ(h.palace(), "乾"_big5);
    EXPECT_EQ(h.generation(), generation);
  }
}

}  // namespace
}  // namespace shiheng

#include "reading/summary.h"

#include <gtest/gtest.h>

namespace shiheng {
namespace {

TEST(SummaryTest, Movement) {
  const std::optional<Movement> expected[] = {
      Movement::kQuiet, Movement::kOneMoves, std::nullopt,      std::nullopt,
      std::nullopt,     Movement::kOneStill, Movement::kAllMove};
  for (int moving = 0; moving <= 6; ++moving)
    EXPECT_EQ(movement(moving), expected[moving]) << moving;
}

TEST(SummaryTest, ClashAndHarmonyAcrossTheChange) {
  EXPECT_EQ(clashHarmonyChange(true, true, false, false, true),
            ClashHarmonyChange::kClashToHarmony);
  EXPECT_EQ(clashHarmonyChange(true, false, true, true, false),
            ClashHarmonyChange::kHarmonyToClash);
  EXPECT_EQ(clashHarmonyChange(true, true, false, true, false), std::nullopt);   // 六沖化六沖
  EXPECT_EQ(clashHarmonyChange(false, true, false, false, true), std::nullopt);  // nothing moves
}

TEST(SummaryTest, TrigramChanges) {
  // 乾 0, 兌 1, 離 2, 震 3, 巽 4, 坎 5, 艮 6, 坤 7.
  struct Case {
    const char* pair;
    int from, to;
    std::optional<Change> change;
  };
  const Case cases[] = {
      {"乾化巽：後天相對", 0, 4, Change::kOppose}, {"巽化乾", 4, 0, Change::kOppose},
      {"坎化離", 5, 2, Change::kOppose},           {"離化坎", 2, 5, Change::kOppose},
      {"艮化坤", 6, 7, Change::kOppose},           {"震化兌", 3, 1, Change::kOppose},
      {"坤變巽，三支皆沖", 7, 4, Change::kOppose}, {"巽變坤", 4, 7, Change::kOppose},
      {"乾化震：納支相同", 0, 3, Change::kRepeat}, {"震化乾", 3, 0, Change::kRepeat},
      {"乾化坤：非反非伏", 0, 7, std::nullopt},    {"兌化離", 1, 2, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pair);
    EXPECT_EQ(trigramChange(TrigramIndex(c.from), TrigramIndex(c.to)), c.change);
  }
}

TEST(SummaryTest, VoidDays) {
  // 甲子旬空戌亥. From a 甲子 day: 戌 on 甲戌 (10 days on), 辰 clashes it on 戊辰 (4), 甲戌 ends
  // the decade (10). From 癸酉, its last day: 戌 the next day, and the void leaves the next day
  // too.
  struct Case {
    const char* day;
    StemBranch sb;
    int voidBranch;
    VoidDays days;
  };
  const Case cases[] = {
      {"甲子 戌", {StemIndex(0), BranchIndex(0)}, 10, {10, 4, 10}},
      {"甲子 亥", {StemIndex(0), BranchIndex(0)}, 11, {11, 5, 10}},
      {"癸酉 戌", {StemIndex(9), BranchIndex(9)}, 10, {1, 7, 1}},
      {"丙寅 戌：沖空之辰在明日之後", {StemIndex(2), BranchIndex(2)}, 10, {8, 2, 8}},
      {"戊辰 戌：今日已沖，再沖在十二日後", {StemIndex(4), BranchIndex(4)}, 10, {6, 12, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day);
    const VoidDays d = voidDays(c.sb, BranchIndex(c.voidBranch));
    EXPECT_EQ(d.fill, c.days.fill);
    EXPECT_EQ(d.clash, c.days.clash);
    EXPECT_EQ(d.leave, c.days.leave);
  }
}

}  // namespace
}  // namespace shiheng

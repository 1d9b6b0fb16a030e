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

// 六合章: 六沖化六合, 六合化六沖, and its fifth and sixth forms, 六沖變六沖 and 六合變六合.
TEST(SummaryTest, ClashAndHarmonyAcrossTheChange) {
  struct Case {
    const char* form;
    bool moves, primaryClash, primaryHarmony, changedClash, changedHarmony;
    std::optional<ClashHarmonyChange> change;
  };
  const Case cases[] = {
      {"六沖化六合", true, true, false, false, true, ClashHarmonyChange::kClashToHarmony},
      {"六合化六沖", true, false, true, true, false, ClashHarmonyChange::kHarmonyToClash},
      {"六沖變六沖", true, true, false, true, false, ClashHarmonyChange::kClashToClash},
      {"六合變六合", true, false, true, false, true, ClashHarmonyChange::kHarmonyToHarmony},
      {"六沖化非沖非合", true, true, false, false, false, std::nullopt},
      {"不動不論", false, true, false, true, false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    EXPECT_EQ(clashHarmonyChange(c.moves, c.primaryClash, c.primaryHarmony, c.changedClash,
                                 c.changedHarmony),
              c.change);
  }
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
  // too. 沖空 is a day of the present decade only: after it the branch is no longer void.
  struct Case {
    const char* day;
    StemBranch sb;
    int voidBranch;
    VoidDays days;
  };
  const Case cases[] = {
      {"甲子 戌", {StemIndex(0), BranchIndex(0)}, 10, {10, 4, 10}},
      {"甲子 亥", {StemIndex(0), BranchIndex(0)}, 11, {11, 5, 10}},
      {"癸酉 戌：沖空之戊辰已過", {StemIndex(9), BranchIndex(9)}, 10, {1, std::nullopt, 1}},
      {"丙寅 戌：沖空之辰在明日之後", {StemIndex(2), BranchIndex(2)}, 10, {8, 2, 8}},
      {"戊辰 戌：今日沖之", {StemIndex(4), BranchIndex(4)}, 10, {6, 0, 6}},
      {"己巳 戌：戊辰已過，十二日後已出空",
       {StemIndex(5), BranchIndex(5)},
       10,
       {5, std::nullopt, 5}},
      {"戊戌 辰（甲午旬空辰巳）：今日沖之", {StemIndex(4), BranchIndex(10)}, 4, {6, 0, 6}},
      {"戊戌 巳：明日己亥沖之", {StemIndex(4), BranchIndex(10)}, 5, {7, 1, 6}},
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

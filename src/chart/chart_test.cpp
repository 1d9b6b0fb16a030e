#include "chart/chart.h"

#include <gtest/gtest.h>

#include "chart/dated_fixture.h"
#include "vocabulary/big5.h"

namespace shiheng {
namespace {

// The worked example as numbers: 877779 on a 甲子 day.
TEST(ChartModelTest, TheWorkedExample) {
  const Chart c =
      makeChart(testing::datedIn2024("2024-03-01 10:30:00", "丙寅"_big5, "甲子"_big5, "己巳"_big5),
                *castFromLineNumbers("877779"));
  EXPECT_EQ(name(c.primary.hexagram, Script::traditional), "天風姤");
  EXPECT_EQ(name(c.primary.palace, Script::traditional), "乾");
  EXPECT_EQ(name(c.primary.palaceElement, Script::traditional), "金");
  EXPECT_EQ(c.primary.generation, Generation::kFirst);
  EXPECT_EQ(c.primary.shiYing, (ShiYing{1, 4}));
  EXPECT_EQ(name(c.changed.hexagram, Script::traditional), "澤風大過");
  EXPECT_EQ(name(c.changed.palace, Script::traditional), "震");
  EXPECT_EQ(c.changed.generation, Generation::kWandering);
  EXPECT_EQ(name(c.nuclear, Script::traditional), "乾為天");
  EXPECT_EQ(c.beasts[5], Beast::kDragon);
  EXPECT_EQ(c.primaryLines[0], stemBranchOf("壬戌"_big5));
  EXPECT_EQ(c.changedLines[0], stemBranchOf("丁未"_big5));
  EXPECT_EQ(c.pureLines[4], stemBranchOf("甲寅"_big5));
  EXPECT_EQ(c.primaryKin[2], Relative::kOfficial);
  EXPECT_EQ(c.changedKin[2], Relative::kOffspring);  // 亥水 against the primary's 金
  for (std::size_t row = 0; row < 6; ++row)
    EXPECT_EQ(c.hidden[row], row == 4 ? std::optional(Relative::kWealth) : std::nullopt) << row;
  EXPECT_EQ(c.voids[0], branchNamed("戌"_big5));
  EXPECT_EQ(c.voids[1], branchNamed("亥"_big5));
}

}  // namespace
}  // namespace shiheng

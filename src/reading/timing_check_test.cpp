#include "reading/timing_check.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "vocabulary/big5.h"

namespace shiheng {
namespace {

using enum TimingRule;

// A timing as a reading lists it, for a still 寅 use god on line 2, void, combined by the day 亥:
// 寅 by two rules, its clash 申 by three (one of them from two lines), the partner's clash 巳.
const std::vector<WhenBranch> kWhen = {
    {BranchIndex(2), {{kStillValueClash, 2}, {kVoidFilledClashed, 2}}, {}, {}, {}},
    {BranchIndex(8),
     {{kStillValueClash, 2}, {kVoidFilledClashed, 2}, {kCombinedClashed, 2}, {kCombinedClashed, 5}},
     {},
     {},
     {}},
    {BranchIndex(5), {{kCombinedClashed, 2}}, {}, {}, {}},
};

TEST(TimingCheckTest, EachPillarHoldsTheRulesOfItsBranchOrNone) {
  struct Case {
    std::string_view day, month, year;
    std::vector<TimingCauses> causes;  // day, month, year
  };
  const Case cases[] = {
      {"甲寅"_big5, "丁卯"_big5, "甲辰"_big5, {kWhen[0].causes, {}, {}}},
      {"丙申"_big5, "庚申"_big5, "丙申"_big5, {kWhen[1].causes, kWhen[1].causes, kWhen[1].causes}},
      {"丁巳"_big5, "丁丑"_big5, "戊寅"_big5, {kWhen[2].causes, {}, kWhen[0].causes}},
      {"甲子"_big5, "丙子"_big5, "甲子"_big5, {{}, {}, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(toUtf8(c.day));
    const TimingCheck check =
        checkTiming(kWhen, stemBranchOf(c.day), stemBranchOf(c.month), stemBranchOf(c.year));
    EXPECT_EQ(check[0].pillar, stemBranchOf(c.day));
    EXPECT_EQ(check[1].pillar, stemBranchOf(c.month));
    EXPECT_EQ(check[2].pillar, stemBranchOf(c.year));
    for (std::size_t unit = 0; unit < check.size(); ++unit)
      EXPECT_EQ(check[unit].causes, c.causes[unit]) << "unit " << unit;
  }
  // A reading that lists nothing (no use god) holds nothing.
  for (const HeldBranch& held : checkTiming({}, stemBranchOf("甲寅"_big5),
                                            stemBranchOf("丙寅"_big5), stemBranchOf("甲寅"_big5)))
    EXPECT_TRUE(held.causes.empty());
}

TEST(TimingCheckTest, TheTallyCountsEachOutcomeOnceARuleAndUnit) {
  TimingTally tally;
  const auto check = [](std::string_view day, std::string_view month, std::string_view year) {
    return checkTiming(kWhen, stemBranchOf(day), stemBranchOf(month), stemBranchOf(year));
  };
  tally.add(check("丙申"_big5, "丁卯"_big5, "甲辰"_big5));  // the day on 申
  tally.add(check("甲寅"_big5, "戊寅"_big5, "甲辰"_big5));  // day and month on 寅
  tally.add(check("甲子"_big5, "丁巳"_big5, "甲辰"_big5));  // the month on 巳
  tally.add(check("甲子"_big5, "丙子"_big5, "甲辰"_big5));  // none
  tally.add(check("乙丑"_big5, "丁丑"_big5, "乙巳"_big5));  // none but the year

  EXPECT_EQ(tally.checked, 5);
  EXPECT_EQ(tally.listed, (std::array<int, 3>{2, 2, 1}));
  EXPECT_EQ(tally.none, 1);
  const auto byRule = [&](TimingRule rule) { return tally.byRule[static_cast<std::size_t>(rule)]; };
  EXPECT_EQ(byRule(kStillValueClash), (std::array<int, 3>{2, 1, 0}));
  EXPECT_EQ(byRule(kVoidFilledClashed), (std::array<int, 3>{2, 1, 0}));
  // 申 is 遇六合亦宜相擊's from two lines: one outcome. 巳 is its too.
  EXPECT_EQ(byRule(kCombinedClashed), (std::array<int, 3>{1, 1, 1}));
  EXPECT_EQ(byRule(kBrokenFilled), (std::array<int, 3>{0, 0, 0}));
}

}  // namespace
}  // namespace shiheng

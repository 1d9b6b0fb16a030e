#include "chart/chart.h"

#include <gtest/gtest.h>

#include "calendar/solar_term_fixture.h"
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

// A date alone is dated as a whole day on the local clock: a 節 that begins on it has begun. The
// terms (立春 2024-02-04 16:27, 驚蟄 2024-03-05 10:23, 立春 2025-02-03 22:10, at UTC+8) and the
// day pillars (2024-01-01 甲子) as the almanac gives them.
TEST(ChartModelTest, DateDayTurnsTheMonthAndYearOnTheDayOfTheTerm) {
  struct Case {
    const char* zone;
    const char* date;
    std::string_view year, month, day;
  };
  const Case cases[] = {
      {"Asia/Taipei", "2024-02-03", "癸卯"_big5, "乙丑"_big5, "丁酉"_big5},
      {"Asia/Taipei", "2024-02-04", "甲辰"_big5, "丙寅"_big5, "戊戌"_big5},  // 立春 that afternoon
      {"Asia/Taipei", "2024-03-04", "甲辰"_big5, "丙寅"_big5, "丁卯"_big5},
      {"Asia/Taipei", "2024-03-05", "甲辰"_big5, "丁卯"_big5, "戊辰"_big5},  // 驚蟄 that morning
      {"Asia/Taipei", "2025-02-03", "乙巳"_big5, "戊寅"_big5, "癸卯"_big5},  // 立春 at 22:10
      // 14 hours east of UTC the same 立春 falls on the next day, 04:10 of 2025-02-04.
      {"Pacific/Kiritimati", "2025-02-03", "甲辰"_big5, "丁丑"_big5, "癸卯"_big5},
      {"Pacific/Kiritimati", "2025-02-04", "乙巳"_big5, "戊寅"_big5, "甲辰"_big5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + c.date);
    testing::ScopedTz zone(c.zone);
    const DatedMoment dated =
        dateDay(boost::gregorian::from_simple_string(c.date), DataPlaces(SHIHENG_DATA_DIR));
    EXPECT_EQ(dated.moment.date(), boost::gregorian::from_simple_string(c.date));
    EXPECT_EQ(pillarOf(dated.pillars, Pillar::kYear), stemBranchOf(c.year));
    EXPECT_EQ(pillarOf(dated.pillars, Pillar::kMonth), stemBranchOf(c.month));
    EXPECT_EQ(pillarOf(dated.pillars, Pillar::kDay), stemBranchOf(c.day));
  }
}

}  // namespace
}  // namespace shiheng

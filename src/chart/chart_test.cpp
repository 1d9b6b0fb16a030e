#include "chart/chart.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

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
    EXPECT_EQ(dated.moment->date(), boost::gregorian::from_simple_string(c.date));
    EXPECT_EQ(pillarOf(dated.pillars, Pillar::kYear), stemBranchOf(c.year));
    EXPECT_EQ(pillarOf(dated.pillars, Pillar::kMonth), stemBranchOf(c.month));
    EXPECT_EQ(pillarOf(dated.pillars, Pillar::kDay), stemBranchOf(c.day));
  }
}

// The stems that the pillars given determine, against the almanac's pillars of the golden casts:
// 五虎遁 gives the month's from the year's (甲己之年丙作首), 五鼠遁 the hour's from the day's
// (甲己還加甲). Without the year the month is its branch alone; a pillar not given is none.
TEST(ChartModelTest, PillarsAloneGiveTheStemsTheyDetermine) {
  struct Case {
    const char* year;  // "" for none
    const char* month;
    const char* day;
    const char* hour;                     // "" for none
    std::array<const char*, 4> expected;  // "" for none; a lone branch where only it is known
  };
  const Case cases[] = {
      {"甲辰", "寅", "甲子", "巳", {"甲辰", "丙寅", "甲子", "己巳"}},  // 2024-03-01 10:30
      {"癸卯", "卯", "己丑", "午", {"癸卯", "乙卯", "己丑", "庚午"}},  // 2023-04-01 12:00
      {"庚寅", "午", "丁酉", "午", {"庚寅", "壬午", "丁酉", "丙午"}},  // 1950-07-01 12:00
      {"甲辰", "子", "庚午", "巳", {"甲辰", "丙子", "庚午", "辛巳"}},  // 2025-01-01: still 甲辰's
      {"癸卯", "丑", "戊戌", "申", {"癸卯", "乙丑", "戊戌", "庚申"}},  // 2024-02-04 16:20
      {"", "未", "庚子", "", {"", "未", "庚子", ""}},                  // 未月庚子日
      {"", "未", "庚子", "子", {"", "未", "庚子", "丙子"}},            // 乙庚丙作初
  };
  const auto text = [](const DatedMoment& d, Pillar p) {
    if (const auto sb = knownPillar(d, p))
      return std::string(name(sb->stem, Script::traditional))
          .append(name(sb->branch, Script::traditional));
    if (const auto b = knownBranch(d, p)) return std::string(name(*b, Script::traditional));
    return std::string();
  };
  const auto stemBranch = [](std::string_view utf8) {
    for (int i = 0; i < 60; ++i) {
      const StemBranch sb = StemBranch{} + i;
      if (std::string(name(sb.stem, Script::traditional))
              .append(name(sb.branch, Script::traditional)) == utf8)
        return sb;
    }
    ADD_FAILURE() << utf8;
    return StemBranch{};
  };
  const auto branch = [](std::string_view utf8) {
    for (int i = 0; i < 12; ++i)
      if (name(BranchIndex(i), Script::traditional) == utf8) return BranchIndex(i);
    ADD_FAILURE() << utf8;
    return BranchIndex{};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.year) + c.month + c.day + c.hour);
    GivenPillars given{std::nullopt, branch(c.month), stemBranch(c.day), std::nullopt};
    if (*c.year) given.year = stemBranch(c.year);
    if (*c.hour) given.hour = branch(c.hour);
    const DatedMoment d = fromPillars(given);
    EXPECT_FALSE(d.moment);
    for (Pillar p : {Pillar::kYear, Pillar::kMonth, Pillar::kDay, Pillar::kHour})
      EXPECT_EQ(text(d, p), c.expected[static_cast<std::size_t>(p)]);
  }
}

// A chart from the pillars alone has no civil date: no lunar date, no day pillar date, and the
// 23:00 school has no hour to move the day by.
TEST(ChartModelTest, AChartWithoutAMomentHasNoDate) {
  const DatedMoment d =
      fromPillars({std::nullopt, branchNamed("未"_big5), stemBranchOf("庚子"_big5), std::nullopt});
  const Chart c = makeChart(d, *castFromLineNumbers("777877"));
  EXPECT_FALSE(c.lunar);
  EXPECT_FALSE(dayPillarDate(c.dated));
  EXPECT_EQ(withDayFromElevenPm(d).pillars, d.pillars);
  EXPECT_EQ(name(c.primary.hexagram, Script::traditional), "風天小畜");
  EXPECT_EQ(c.voids[0], branchNamed("辰"_big5));  // 庚子 is of the 甲午 decade: 辰巳 void
  EXPECT_EQ(c.beasts[5], Beast::kTiger);          // 庚 day: 白虎 from 初爻
}

}  // namespace
}  // namespace shiheng

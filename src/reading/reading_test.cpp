#include "reading/reading.h"

#include <gtest/gtest.h>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <string>

#include "calendar/solar_term_fixture.h"
#include "vocabulary/big5.h"
#include "vocabulary/names.h"

namespace shiheng {
namespace {

using boost::posix_time::time_from_string;

DatedMoment moment(const char* at, std::string_view year, std::string_view month,
                   std::string_view day, std::string_view hour) {
  return {time_from_string(at),
          {stemBranchOf(year), stemBranchOf(month), stemBranchOf(day), stemBranchOf(hour)},
          8 * 3600,
          "Asia/Taipei"};
}

// The moments are on the clock of Taipei.
class ReadingTest : public ::testing::Test {
  testing::ScopedTz zone_{"Asia/Taipei"};
};

// The worked example: 877779 at 2024-03-01 10:30, 甲辰 丙寅 甲子 己巳.
const DatedMoment kWorkedMoment =
    moment("2024-03-01 10:30:00", "甲辰"_big5, "丙寅"_big5, "甲子"_big5, "己巳"_big5);

Chart chartOf(const DatedMoment& dated, std::string_view lines) {
  return makeChart(dated, *castFromLineNumbers(lines));
}

template <class E>
std::string joined(FlagSet<E> set) {
  std::string text;
  set.forEach([&](E e) { text += name(e, Script::traditional); });
  return text.empty() ? "-" : text;
}

std::string nameOf(auto kind) {
  return std::string(name(kind, Script::traditional));
}

// A line's reading in one line of text: "戌土 死 月剋 日- 帝旺 空".
std::string describe(const LineReading& l) {
  std::string text = nameOf(l.branch) + nameOf(l.element) + " " + nameOf(l.strength) + " 月" +
                     joined(l.month) + " 日" + joined(l.day) + " " + nameOf(l.growth);
  if (l.isVoid) text += " 空";
  if (l.monthBroken) text += " 月破";
  if (l.dayBroken) text += " 日破";
  if (l.hiddenMoving) text += " 暗動";
  if (!l.spirits.empty()) text += " " + joined(l.spirits);
  return text;
}

TEST_F(ReadingTest, WorkedExample) {
  const Reading r = makeReading(chartOf(kWorkedMoment, "877779"));
  const char* primary[] = {
      "戌土 死 月剋 日- 帝旺 空", "申金 囚 月沖刑 日- 死 月破", "午火 相 月生 日剋沖 胎 暗動 災煞",
      "酉金 囚 月- 日- 死 桃花",  "亥水 休 月合 日扶 帝旺 空",  "丑土 死 月剋 日合 帝旺 貴人天醫",
  };
  for (std::size_t row = 0; row < 6; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(describe(r.rows[row].primary), primary[row]);
    EXPECT_EQ(r.rows[row].moving, row == 0);
    EXPECT_EQ(r.rows[row].hidden.has_value(), row == 4);
  }
  EXPECT_EQ(describe(r.rows[0].changed), "未土 死 月剋 日害 帝旺 貴人");
  EXPECT_EQ(joined(r.rows[0].change), "退神");
  EXPECT_TRUE(r.rows[1].change.empty());
  EXPECT_EQ(describe(*r.rows[4].hidden), "寅木 旺 月扶 日生 沐浴 祿神驛馬");
  EXPECT_EQ(r.rows[4].flying, Flying::kFlyingGenerates);

  EXPECT_EQ(nameOf(r.body), "午");
  EXPECT_EQ(r.bodyLines, std::vector<int>{4});
  EXPECT_FALSE(r.primary.clash || r.primary.harmony || r.changed.clash || r.changed.harmony);
  EXPECT_EQ(nameOf(r.voids[0]), "戌");
  EXPECT_EQ(nameOf(r.monthBranch), "寅");
  EXPECT_EQ(nameOf(r.dayBranch), "子");
  EXPECT_TRUE(r.nearBoundaries.empty());
  EXPECT_FALSE(r.dayFromElevenPm);
}

// 暗動 and 日破 fall only on still primary lines that the day clashes, by the month's strength.
TEST_F(ReadingTest, DayClashOnStillAndMovingLines) {
  struct Case {
    const char* what;
    std::string_view month;
    std::string_view lines;
    bool dayBroken, hiddenMoving;  // of line 4, 午, which the 子 day clashes
  };
  const Case cases[] = {
      {"相 in a 寅 month: stirred", "丙寅"_big5, "877779", false, true},
      {"死 in a 子 month: broken", "丙子"_big5, "877779", true, false},
      {"旺 in a 午 month: stirred", "庚午"_big5, "877779", false, true},
      {"moving: neither", "丙子"_big5, "877979", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DatedMoment dated = kWorkedMoment;
    dated.pillars[static_cast<std::size_t>(Pillar::kMonth)] = stemBranchOf(c.month);
    const Reading r = makeReading(chartOf(dated, c.lines));
    EXPECT_EQ(r.rows[2].primary.dayBroken, c.dayBroken);
    EXPECT_EQ(r.rows[2].primary.hiddenMoving, c.hiddenMoving);
    for (const RowReading& row : r.rows) {
      EXPECT_FALSE(row.changed.dayBroken || row.changed.hiddenMoving);
      if (row.hidden) {
        EXPECT_FALSE(row.hidden->dayBroken || row.hidden->hiddenMoving);
      }
    }
  }
}

TEST_F(ReadingTest, SixClashHexagramsAndTheBodyOnNoLine) {
  // 乾為天 changing wholly into 坤為地: both six-clash; self on line 6, yang, so the body is 巳,
  // which no line of 乾 carries (卦身不上卦).
  const Reading r = makeReading(chartOf(kWorkedMoment, "999999"));
  EXPECT_TRUE(r.primary.clash && r.changed.clash);
  EXPECT_FALSE(r.primary.harmony || r.changed.harmony);
  EXPECT_EQ(nameOf(r.body), "巳");
  EXPECT_TRUE(r.bodyLines.empty());
  // 地天泰, still: six-harmony.
  const Reading tai = makeReading(chartOf(kWorkedMoment, "777888"));
  EXPECT_TRUE(tai.primary.harmony && tai.changed.harmony);
}

TEST_F(ReadingTest, NearBoundariesAndTheHourBeforeMidnight) {
  DatedMoment dated =
      moment("2024-01-01 23:50:00", "癸卯"_big5, "甲子"_big5, "甲子"_big5, "丙子"_big5);
  const Reading r = makeReading(chartOf(dated, "877779"));
  ASSERT_EQ(r.nearBoundaries.size(), 1u);
  EXPECT_EQ(r.nearBoundaries[0].pillar, Pillar::kDay);
  EXPECT_EQ(r.nearBoundaries[0].minutes, 10);
  ASSERT_TRUE(r.dayFromElevenPm);
  EXPECT_EQ(*r.dayFromElevenPm, stemBranchOf("乙丑"_big5));

  const Reading none = makeReading(chartOf(dated, "877779"), 0);
  EXPECT_TRUE(none.nearBoundaries.empty());
  EXPECT_EQ(none.marginMinutes, 0);
  EXPECT_TRUE(none.dayFromElevenPm);  // a school choice, not a boundary: the margin leaves it
}

}  // namespace
}  // namespace shiheng

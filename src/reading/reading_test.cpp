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
  EXPECT_EQ(describe(*r.rows[4].hidden), "寅木 旺 月臨 日生 沐浴 祿神驛馬");
  EXPECT_EQ(r.rows[4].flying, Flying::kFlyingGenerates);

  EXPECT_EQ(nameOf(r.body), "午");
  EXPECT_EQ(r.bodyLines, decltype(r.bodyLines){4});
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

// The three mends, on the casts where the first reading had them wrong.
TEST_F(ReadingTest, ClashFilledVoidPresidingLineAndHiddenSpiritThatStaysIn) {
  // 877777 at 2024-03-05 10:30, 戊辰 day, void 戌亥: 上爻 戌 is still, void, not broken (卯
  // month), and clashed by the day: 沖空, neither 日破 nor 暗動 (空逢沖而有用).
  const Reading filled = makeReading(chartOf(
      moment("2024-03-05 10:30:00", "甲辰"_big5, "丁卯"_big5, "戊辰"_big5, "丁巳"_big5), "877777"));
  const LineReading& top = filled.rows[0].primary;
  EXPECT_EQ(describe(top), "戌土 死 月剋合 日扶沖空 墓 空");
  EXPECT_TRUE(top.voidFilled);
  EXPECT_FALSE(top.trueVoid);  // the day, 辰, supports it: 旺不為空

  // 999999 at 2024-04-20 09:00, 戊辰 month: 三爻 辰 is 臨 in the month, not 扶刑.
  const Reading presiding = makeReading(chartOf(
      moment("2024-04-20 09:00:00", "甲辰"_big5, "戊辰"_big5, "甲寅"_big5, "己巳"_big5), "999999"));
  EXPECT_EQ(joined(presiding.rows[3].primary.month), "臨");

  // 797976 at 1942-06-15 22:36, 己亥 day: the hidden 巳 under 二爻 is clashed and controlled by the
  // day, where it is also 絕, and stays in though the 午 month makes it 旺.
  const Reading hidden = makeReading(chartOf(
      moment("1942-06-15 22:36:00", "壬午"_big5, "丙午"_big5, "己亥"_big5, "乙亥"_big5), "797976"));
  ASSERT_TRUE(hidden.rows[4].hidden);
  EXPECT_EQ(nameOf(hidden.rows[4].hidden->branch), "巳");
  EXPECT_FALSE(hidden.rows[4].out.out);
  EXPECT_EQ(joined(hidden.rows[4].out.blocked), "日沖日剋墓絕於日");  // 火絕在亥
}

TEST_F(ReadingTest, TrueAndFalseVoid) {
  // The worked example, void 戌亥: 上爻 戌 moves, so its void is false; 二爻 亥 is 休 in the 寅
  // month but the 子 day supports it: false too.
  const Reading r = makeReading(chartOf(kWorkedMoment, "877779"));
  EXPECT_FALSE(r.rows[0].primary.trueVoid);
  EXPECT_FALSE(r.rows[4].primary.trueVoid);
  const Reading still = makeReading(chartOf(
      moment("2024-03-01 10:30:00", "甲辰"_big5, "戊辰"_big5, "甲寅"_big5, "己巳"_big5), "877777"));
  // 甲寅 day, void 子丑: 初爻 丑, 旺 in the 辰 month, is a false void; still and weak lines
  // with no help from the day are true.
  EXPECT_EQ(nameOf(still.rows[5].primary.branch), "丑");
  EXPECT_TRUE(still.rows[5].primary.isVoid);
  EXPECT_FALSE(still.rows[5].primary.trueVoid);
  const Reading weak = makeReading(chartOf(
      moment("2024-03-01 10:30:00", "甲辰"_big5, "丙寅"_big5, "甲寅"_big5, "己巳"_big5), "877777"));
  EXPECT_TRUE(weak.rows[5].primary.isVoid);
  EXPECT_TRUE(weak.rows[5].primary.trueVoid);  // 丑 is 死 in the 寅 month, the 寅 day controls it
}

TEST_F(ReadingTest, UseGodRolesAndTriads) {
  // The worked example, 天風姤 of the 乾 palace (金): no line is 妻財 (木), and the 寅 month is;
  // 飛伏神章: 「如於寅卯月占者，則以日月為用神」, so the month, not the hidden 寅 under 二爻.
  const Chart chart = chartOf(kWorkedMoment, "877779");
  const Reading wealth = makeReading(chart, kDefaultMarginMinutes, UseWho::kWealth);
  ASSERT_TRUE(wealth.useGod && wealth.useGod->branch);
  const UseGodReading& u = *wealth.useGod;
  EXPECT_EQ(u.rule, UseRule::kMonth);
  EXPECT_FALSE(u.line);
  EXPECT_FALSE(u.hidden);
  EXPECT_EQ(nameOf(*u.branch), "寅");
  EXPECT_TRUE(u.candidates.empty());
  EXPECT_TRUE(u.alsoAt.empty());
  EXPECT_EQ(wealth.rows[4].hidden->role, std::nullopt);  // 寅, the use god's own element
  // 水生木 原神, 金剋木 忌神, 土生金 仇神; 火 is what 木 generates: none.
  const std::optional<Role> roles[] = {Role::kEnemy, Role::kTaboo,  std::nullopt,
                                       Role::kTaboo, Role::kSource, Role::kEnemy};
  for (std::size_t row = 0; row < 6; ++row)
    EXPECT_EQ(wealth.rows[row].primary.role, roles[row]) << row;
  EXPECT_FALSE(u.sourceMoves);
  EXPECT_FALSE(u.tabooMoves);  // 戌, the only moving line, is 仇神
  EXPECT_TRUE(u.enemyMoves);
  // 亥 is 休 and still, though the 子 day supports it; 申 and 酉 are 囚 and still, 申 broken too.
  ASSERT_TRUE(wealth.rows[4].primary.able);
  EXPECT_FALSE(wealth.rows[4].primary.able->able);
  EXPECT_TRUE(wealth.rows[4].primary.able->because.has(AbleWhy::kHelped));
  ASSERT_EQ(u.sources.size(), 1u);
  EXPECT_EQ(u.sources[0].line, 2);
  EXPECT_FALSE(u.sources[0].able);
  ASSERT_EQ(u.taboos.size(), 2u);
  EXPECT_TRUE(wealth.rows[1].primary.able->because.has(AbleWhy::kVoidOrBroken));
  EXPECT_FALSE(wealth.rows[0].primary.able);  // 仇神: no ability weighed
  // 寅 month, 午 stirred by the day (暗動), 戌 moving: a fire triad, which the use god generates.
  ASSERT_EQ(wealth.triads.size(), 1u);
  EXPECT_TRUE(wealth.triads[0].full);
  EXPECT_EQ(nameOf(wealth.triads[0].element), "火");
  EXPECT_EQ(wealth.triads[0].toUseGod, ToUseGod::kGeneratedBy);

  // 兄弟 on 五爻 申 and 三爻 酉, both still: 申 is broken by the 寅 month, so 酉, and 申 waits.
  const Reading brothers = makeReading(chart, kDefaultMarginMinutes, UseWho::kBrothers);
  EXPECT_EQ(*brothers.useGod->line, 3);
  EXPECT_EQ(brothers.useGod->rule, UseRule::kNotBroken);
  EXPECT_EQ(nameOf(*brothers.useGod->branch), "酉");
  EXPECT_EQ(brothers.useGod->candidates, (std::vector<int>{3, 5}));
  EXPECT_EQ(brothers.useGod->timing, std::vector<int>{5});
  EXPECT_EQ(brothers.rows[3].primary.role, Role::kUse);
  EXPECT_EQ(brothers.rows[1].primary.role, std::nullopt);  // the other 兄弟: its own element

  const Reading self = makeReading(chart, kDefaultMarginMinutes, UseWho::kSelf);
  EXPECT_EQ(*self.useGod->line, 1);
  EXPECT_EQ(self.useGod->rule, UseRule::kSelf);
  EXPECT_FALSE(makeReading(chart).useGod);
}

TEST_F(ReadingTest, UseGodTwinsAbsenceAndWhoCanAct) {
  // 屯 at 庚寅 month 丙寅 day, void 戌亥: 官鬼 on 三爻 辰 and on 五爻 戌 (應), both 死 and still;
  // 「舍其旬空，用其不空」 takes 辰, and the void 戌 waits for the timing.
  const Reading twins = makeReading(
      chartOf(moment("2026-02-21 10:00:00", "丙午"_big5, "庚寅"_big5, "丙寅"_big5, "癸巳"_big5),
              "788878"),
      kDefaultMarginMinutes, UseWho::kOfficial);
  const UseGodReading& t = *twins.useGod;
  EXPECT_EQ(t.line, 3);
  EXPECT_EQ(t.rule, UseRule::kNotVoid);
  EXPECT_EQ(t.timing, std::vector<int>{5});
  // The hidden 午 under 三爻, 相 and 長生 at the 寅 day, can generate it; 寅 on 世, on the month's
  // and the day's branch, can control it.
  ASSERT_EQ(t.sources.size(), 1u);
  EXPECT_TRUE(t.sources[0].hidden && t.sources[0].able);
  ASSERT_EQ(t.taboos.size(), 1u);
  EXPECT_EQ(t.taboos[0].line, 2);
  EXPECT_TRUE(t.taboos[0].able);

  // 妻財 absent from 姤: in a 辰 month on a 寅 day the day is it; on a 子 day the hidden spirit.
  const auto wealthOn = [&](std::string_view month, std::string_view day) {
    return *makeReading(chartOf(moment("2024-03-01 10:30:00", "甲辰"_big5, month, day, "己巳"_big5),
                                "877779"),
                        kDefaultMarginMinutes, UseWho::kWealth)
                .useGod;
  };
  const UseGodReading byDay = wealthOn("戊辰"_big5, "甲寅"_big5);
  EXPECT_EQ(byDay.rule, UseRule::kDay);
  EXPECT_EQ(nameOf(*byDay.branch), "寅");
  EXPECT_FALSE(byDay.line);
  const UseGodReading byHidden = wealthOn("戊辰"_big5, "甲子"_big5);
  EXPECT_EQ(byHidden.rule, UseRule::kHidden);
  EXPECT_EQ(byHidden.line, 2);
  EXPECT_EQ(nameOf(*byHidden.branch), "寅");

  // 世 丑 broken by a 未 month and controlled by a 寅 day: no root (月破章: 「逢生生之不起」).
  const Reading rootless = makeReading(
      chartOf(moment("2024-03-01 10:30:00", "甲辰"_big5, "辛未"_big5, "甲寅"_big5, "己巳"_big5),
              "877779"),
      kDefaultMarginMinutes, UseWho::kSelf);
  EXPECT_TRUE(rootless.useGod->rootless);
  EXPECT_FALSE(wealthOn("戊辰"_big5, "甲子"_big5).rootless);
}

TEST_F(ReadingTest, HiddenSpiritGeneratedOnlyByAMovingLineThatCanAct) {
  // 姤 with 二爻 亥 moving over the hidden 寅: in the 寅 month the 子 day supports 亥, which can
  // act, so 「動爻生」; in the 午 month on a 卯 day 亥 is 囚 with no help, and counts for nothing.
  const auto freed = [&](std::string_view month, std::string_view day) {
    const Reading r = makeReading(
        chartOf(moment("2024-03-01 10:30:00", "甲辰"_big5, month, day, "己巳"_big5), "897777"));
    return r.rows[4].out.freed.has(Freed::kMovingGenerates);
  };
  EXPECT_TRUE(freed("丙寅"_big5, "甲子"_big5));
  EXPECT_FALSE(freed("庚午"_big5, "乙卯"_big5));
}

TEST_F(ReadingTest, SummaryOfTheWorkedExample) {
  const Reading r = makeReading(chartOf(kWorkedMoment, "877779"));
  EXPECT_EQ(r.movement, Movement::kOneMoves);
  EXPECT_FALSE(r.clashHarmonyChange);
  EXPECT_FALSE(r.innerChange);  // 巽 stays 巽
  EXPECT_FALSE(r.outerChange);  // 乾 into 兌
  // 乾為天 wholly into 坤為地: 乾 into 坤 is neither 反吟 nor 伏吟 of the trigrams.
  const Reading all = makeReading(chartOf(kWorkedMoment, "999999"));
  EXPECT_EQ(all.movement, Movement::kAllMove);
  EXPECT_FALSE(all.innerChange || all.outerChange);
  // 乾為天 with lines 2 and 3 moving: the inner 乾 into 震, 伏吟 of the trigram.
  const Reading repeat = makeReading(chartOf(kWorkedMoment, "799777"));
  EXPECT_EQ(repeat.innerChange, Change::kRepeat);
  EXPECT_FALSE(repeat.outerChange);
}

TEST_F(ReadingTest, VoidTimingAcrossTheMonthEnd) {
  // 辛酉 day, 2024-02-27, void 子丑: 丑 on 初爻 fills on 乙丑 2024-03-02, across the leap day,
  // and the decade ends on 甲子 03-01. Its 沖空 day, 丁未, has passed: 辛未 03-08 would clash a
  // branch no longer void. No line holds 子.
  const Reading r = makeReading(chartOf(
      moment("2024-02-27 10:30:00", "甲辰"_big5, "丙寅"_big5, "辛酉"_big5, "癸巳"_big5), "877779"));
  ASSERT_EQ(r.voidTiming.size(), 1u);
  EXPECT_EQ(nameOf(r.voidTiming[0].branch), "丑");
  EXPECT_EQ(boost::gregorian::to_iso_extended_string(*r.voidTiming[0].fill.date), "2024-03-02");
  EXPECT_FALSE(r.voidTiming[0].clash);
  EXPECT_EQ(boost::gregorian::to_iso_extended_string(*r.voidTiming[0].leave.date), "2024-03-01");
}

// 未月庚子日, 風天小畜 (求財章's case): with no moment the void's days are counted and named, not
// dated, and nothing is near a boundary. 庚子 is of the 甲午 decade, void 辰巳: 辰 on 三爻 fills
// on 甲辰, the 4th day, and 巳 on 五爻 on 乙巳, the 5th; their clashing days 戌 and 亥 fall past
// the decade's end on 甲辰, the 4th.
TEST_F(ReadingTest, PillarsAloneCountTheDaysWithoutDates) {
  const DatedMoment d =
      fromPillars({std::nullopt, branchNamed("未"_big5), stemBranchOf("庚子"_big5), std::nullopt});
  const Reading r = makeReading(makeChart(d, *castFromLineNumbers("777877")), 15);
  EXPECT_TRUE(r.nearBoundaries.empty());
  EXPECT_FALSE(r.dayFromElevenPm);
  EXPECT_EQ(nameOf(r.monthBranch), "未");
  ASSERT_EQ(r.voidTiming.size(), 2u);
  const struct {
    const char* branch;
    int fill;
    std::string_view fillDay;
  } expected[] = {{"辰", 4, "甲辰"_big5}, {"巳", 5, "乙巳"_big5}};
  for (std::size_t i = 0; i < 2; ++i) {
    const VoidTiming& v = r.voidTiming[i];
    SCOPED_TRACE(expected[i].branch);
    EXPECT_EQ(nameOf(v.branch), expected[i].branch);
    EXPECT_EQ(v.fill.inDays, expected[i].fill);
    EXPECT_EQ(v.fill.stemBranch, stemBranchOf(expected[i].fillDay));
    EXPECT_FALSE(v.fill.date);
    EXPECT_FALSE(v.clash);
    EXPECT_EQ(v.leave.inDays, 4);
    EXPECT_FALSE(v.leave.date);
  }
}

// The four casts where the reading departed from 《增刪卜易》.
TEST_F(ReadingTest, CastsMendedByTheBook) {
  // 977787 at 2025-07-28 09:00, 戊戌 day, void 辰巳: the day clashes 辰 today; 巳 is clashed by
  // 己亥 tomorrow; both leave the void on 甲辰 08-03, never after it.
  const Reading voids = makeReading(chartOf(
      moment("2025-07-28 09:00:00", "乙巳"_big5, "癸未"_big5, "戊戌"_big5, "丁巳"_big5), "977787"));
  ASSERT_EQ(voids.voidTiming.size(), 2u);
  EXPECT_EQ(boost::gregorian::to_iso_extended_string(*voids.voidTiming[0].clash->date),
            "2025-07-28");
  EXPECT_EQ(boost::gregorian::to_iso_extended_string(*voids.voidTiming[1].clash->date),
            "2025-07-29");
  for (const VoidTiming& v : voids.voidTiming) EXPECT_LE(v.clash->inDays, v.leave.inDays);

  // 788987 at 2025-01-08 09:00, 丑 month, 丑 day: 世 未 is month-broken, so the day's clash breaks
  // it (暗動章: 靜爻休囚日辰沖之為破); nothing helps it, so the break is true.
  const Reading broken = makeReading(
      chartOf(moment("2025-01-08 09:00:00", "甲辰"_big5, "丁丑"_big5, "丁丑"_big5, "乙巳"_big5),
              "788987"),
      kDefaultMarginMinutes, UseWho::kSelf);
  const LineReading& self = broken.rows[1].primary;
  EXPECT_EQ(nameOf(self.branch), "未");
  EXPECT_TRUE(self.monthBroken && self.dayBroken);
  EXPECT_FALSE(self.hiddenMoving);
  EXPECT_EQ(self.breakKind, BreakKind::kTrue);

  // 777989, 大有: 巳 on 上爻 and 酉 on 四爻 move, 酉 changes into 丑: a 金局 of 六合章's fourth
  // form.
  const Reading dayou = makeReading(chartOf(kWorkedMoment, "777989"));
  ASSERT_EQ(dayou.triads.size(), 1u);
  EXPECT_TRUE(dayou.triads[0].full);
  EXPECT_EQ(nameOf(dayou.triads[0].element), "金");

  // 777999 at 2024-04-17 09:10, 辰 month, 辛亥 day, void 寅卯: the 火局 寅午戌 holds the use god
  // 午 and 世 戌; 寅 is void until 甲寅 04-20 and 戌, moving, is month-broken until a 戌 day,
  // 04-28.
  const Reading fire = makeReading(
      chartOf(moment("2024-04-17 09:10:00", "甲辰"_big5, "戊辰"_big5, "辛亥"_big5, "癸巳"_big5),
              "777999"),
      kDefaultMarginMinutes, UseWho::kOfficial);
  ASSERT_EQ(fire.triads.size(), 1u);
  const Triad& t = fire.triads[0];
  EXPECT_EQ(t.toUseGod, ToUseGod::kMember);
  EXPECT_EQ(t.toSelf, ToSelf::kMember);
  ASSERT_EQ(t.waits.size(), 2u);
  EXPECT_EQ(nameOf(t.waits[0].branch), "寅");
  EXPECT_EQ(t.waits[0].because, TriadWait::kVoid);
  EXPECT_EQ(boost::gregorian::to_iso_extended_string(*t.waits[0].day.date), "2024-04-20");
  EXPECT_EQ(nameOf(t.waits[1].branch), "戌");
  EXPECT_EQ(t.waits[1].because, TriadWait::kBroken);
  EXPECT_EQ(boost::gregorian::to_iso_extended_string(*t.waits[1].day.date), "2024-04-28");
  EXPECT_EQ(fire.rows[0].primary.breakKind, BreakKind::kFalse);  // 戌 moves
  EXPECT_EQ(fire.clashHarmonyChange, ClashHarmonyChange::kClashToHarmony);
  // 世 戌 and 應 辰: both 土, and they clash; the use god 午 generates 世.
  EXPECT_EQ(joined(fire.selfOther.response), "比和相沖");
  ASSERT_TRUE(fire.selfOther.useGod);
  EXPECT_TRUE(fire.selfOther.useGod->has(Bond::kGenerates));
}

// The tags of 六合章, 動散章 and 生旺墓絕章 as the reading sets them on a cast.
TEST_F(ReadingTest, CombinationsScatteringAndTombsOnACast) {
  // The worked example, 寅 month, 子 day: 亥 on 二爻 is combined by the month and 丑 on 初爻 by the
  // day, both still: 合起. 午 on 四爻 is entombed in the moving 戌 on 上爻. 申, broken, is
  // generated by the moving 戌: a false break; the void 亥 is helped by the 子 day.
  const Reading r = makeReading(chartOf(kWorkedMoment, "877779"));
  EXPECT_EQ(joined(r.rows[4].primary.combination), "合起");
  EXPECT_EQ(joined(r.rows[5].primary.combination), "合起");
  EXPECT_EQ(joined(r.rows[0].primary.combination), "-");
  ASSERT_TRUE(r.rows[2].primary.tomb);
  EXPECT_EQ(r.rows[2].primary.tomb->lines, 1u << 5);
  EXPECT_EQ(nameOf(r.rows[2].primary.tomb->opener()), "辰");
  EXPECT_EQ(r.rows[1].primary.breakKind, BreakKind::kFalse);

  // 乾為天 with 四爻 午 moving on a 子 day: in a 午 month it is 旺, and the day's clash does not
  // scatter it.
  DatedMoment dated = kWorkedMoment;
  dated.pillars[static_cast<std::size_t>(Pillar::kMonth)] = stemBranchOf("庚午"_big5);
  const Reading moved = makeReading(chartOf(dated, "777977"));
  EXPECT_FALSE(moved.rows[2].primary.scattered);
  // In a 子 month 午 is 死 and nothing helps it: scattered (沖散).
  dated.pillars[static_cast<std::size_t>(Pillar::kMonth)] = stemBranchOf("丙子"_big5);
  const Reading scattered = makeReading(chartOf(dated, "777977"));
  EXPECT_TRUE(scattered.rows[2].primary.scattered);
  // 戌 moving too is no help: 火 generates 土, not 土 火.
  const Reading helped = makeReading(chartOf(dated, "777979"));
  EXPECT_TRUE(helped.rows[2].primary.scattered);
  // 初爻 子 moving into 丑 (乾 inner into 巽): 化扶.
  const Reading bound = makeReading(chartOf(kWorkedMoment, "977777"));
  EXPECT_EQ(joined(bound.rows[5].primary.combination), "化扶");
}

}  // namespace
}  // namespace shiheng

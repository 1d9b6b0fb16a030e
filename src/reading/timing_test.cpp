// 《增刪卜易·各門類應期總注章》: each rule's branches, how they merge, and the days, months and
// years that hold them.
#include "reading/timing.h"

#include <gtest/gtest.h>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "calendar/solar_term_fixture.h"
#include "chart/chart.h"

namespace shiheng {
namespace {

using boost::gregorian::date;
using boost::gregorian::from_simple_string;

BranchIndex branch(std::string_view name) {
  for (int b = 0; b < 12; ++b)
    if (shiheng::name(BranchIndex(b), Script::traditional) == name) return BranchIndex(b);
  ADD_FAILURE() << "no branch " << name;
  return {};
}

// "子午": the branches as the rule names them, in order.
std::string names(const NamedBranches& named) {
  std::string text;
  for (const NamedBranch& n : named) text += name(n.branch, Script::traditional);
  return text;
}

// A still 子 line on line 3, 休 by a 酉 month, neither helped nor harmed by a 卯 day.
TimingFacts stillRat() {
  TimingFacts f;
  f.branch = branch("子");
  f.line = 3;
  f.strength = Strength::kAssisted;
  f.monthBranch = branch("酉");
  f.month = tags(f.monthBranch, f.branch);
  f.dayPillar = {StemIndex(3), branch("卯")};  // 丁卯
  f.day = tags(f.dayPillar.branch, f.branch);
  f.atDay = growth(elementOf(f.branch), f.dayPillar.branch);
  return f;
}

TimingFacts moving(TimingFacts f, std::string_view to) {
  f.moving = true;
  f.changed = branch(to);
  f.change = changes(f.branch, *f.changed, voidBranches(f.dayPillar), f.monthBranch);
  return f;
}

TEST(TimingTest, EachRuleAsTheChapterGivesIt) {
  using Rule = NamedBranches (*)(const TimingFacts&);
  struct Case {
    const char* line;  // the chapter's words, and the case
    Rule rule;
    std::function<TimingFacts()> facts;
    const char* branches;
  };
  const Case cases[] = {
      {"靜而逢值逢沖：靜子待子、午", stillValueClash, stillRat, "子午"},
      {"靜而逢值逢沖：動者不論", stillValueClash, [] { return moving(stillRat(), "丑"); }, ""},
      {"動而逢合逢值：動子待丑、子", movingCombineValue, [] { return moving(stillRat(), "丑"); },
       "丑子"},
      {"動而逢合逢值：靜者不論", movingCombineValue, stillRat, ""},
      {"太旺者逢墓逢沖：子水旺於子月，又得亥日扶", prosperousTombClash,
       [] {
         TimingFacts f = stillRat();
         f.strength = Strength::kProsperous;
         f.day = tags(branch("亥"), f.branch);
         return f;
       },
       "辰午"},
      {"太旺者逢墓逢沖：旺而又得動爻同類", prosperousTombClash,
       [] {
         TimingFacts f = stillRat();
         f.strength = Strength::kProsperous;
         f.joined = true;
         return f;
       },
       "辰午"},
      {"太旺者逢墓逢沖：只旺於月，不為太旺", prosperousTombClash,
       [] {
         TimingFacts f = stillRat();
         f.strength = Strength::kProsperous;
         return f;
       },
       ""},
      {"太旺者逢墓逢沖：辰土墓於辰，不自墓，只待戌", prosperousTombClash,
       [] {
         TimingFacts f = stillRat();
         f.branch = branch("辰");
         f.strength = Strength::kProsperous;
         f.day = tags(branch("未"), f.branch);
         return f;
       },
       "戌"},
      {"衰絕者遇生遇旺：子水死於辰戌丑未月，待申酉生、亥子旺", weakGenerateProsper,
       [] {
         TimingFacts f = stillRat();
         f.strength = Strength::kDead;
         return f;
       },
       "申酉亥子"},
      {"衰絕者遇生遇旺：旺而絕於日", weakGenerateProsper,
       [] {
         TimingFacts f = stillRat();
         f.strength = Strength::kProsperous;
         f.atDay = Growth::kCut;
         return f;
       },
       "申酉亥子"},
      {"衰絕者遇生遇旺：相而不絕，不論", weakGenerateProsper, stillRat, ""},
      {"入三墓俱喜衝開：如主事爻臨午火，假使火墓於戌，後逢辰日則應之", tombClashed,
       [] {
         TimingFacts f = stillRat();
         f.branch = branch("午");
         f.tomb = branch("戌");
         return f;
       },
       "辰"},
      {"入三墓俱喜衝開：不入墓不論", tombClashed, stillRat, ""},
      {"遇六合亦宜相擊：主象臨子，與丑作合，後逢午未日應之", combinedClashed,
       [] {
         TimingFacts f = stillRat();
         f.combined = true;
         return f;
       },
       "午未"},
      {"月破喜填：午月子破，實破子、合破丑、出破未月", brokenFilled,
       [] {
         TimingFacts f = stillRat();
         f.monthBranch = branch("午");
         f.monthBroken = true;
         return f;
       },
       "子丑未"},
      {"旬空最愛填沖：甲寅旬丙辰日子空，填實子、沖空午、出空甲子", voidFilledClashed,
       [] {
         TimingFacts f = stillRat();
         f.isVoid = true;
         f.dayPillar = {StemIndex(2), branch("辰")};
         return f;
       },
       "子午子"},
      {"旬空最愛填沖：壬戌日，戊午沖空之日已過", voidFilledClashed,
       [] {
         TimingFacts f = stillRat();
         f.isVoid = true;
         f.dayPillar = {StemIndex(8), branch("戌")};
         return f;
       },
       "子子"},
      {"大象吉而受克，須待克神受克：申月生子，辰日剋之，待戌沖辰、寅卯剋辰", controllerControlled,
       [] {
         TimingFacts f = stillRat();
         f.month = tags(branch("申"), f.branch);
         f.controllers = {{branch("辰"), 0, false}};
         return f;
       },
       "戌寅卯"},
      {"大象吉而受克：動爻生扶亦為吉", controllerControlled,
       [] {
         TimingFacts f = stillRat();
         f.month = tags(branch("午"), f.branch);
         f.movingHelps = true;
         f.controllers = {{branch("未"), 4, true}};
         return f;
       },
       "丑寅卯"},
      {"大象吉而受克：無生扶者不論", controllerControlled,
       [] {
         TimingFacts f = stillRat();
         f.month = tags(branch("午"), f.branch);
         f.controllers = {{branch("未"), 4, true}};
         return f;
       },
       ""},
      {"大象凶而受克，須防克者逢生：動未剋子，防土旺、火生", controllerGenerated,
       [] {
         TimingFacts f = stillRat();
         f.month = tags(branch("午"), f.branch);
         f.controllers = {{branch("未"), 4, true}};
         return f;
       },
       "辰未戌丑巳午"},
      {"大象凶而受克：不受剋不論", controllerGenerated, stillRat, ""},
      {"化進神，逢值逢合：申化酉，申日、巳日", advancing,
       [] {
         TimingFacts f = stillRat();
         f.branch = branch("申");
         return moving(f, "酉");
       },
       "申巳"},
      {"化退神，忌值忌沖：酉化申，申日、寅日", retreating,
       [] {
         TimingFacts f = stillRat();
         f.branch = branch("酉");
         return moving(f, "申");
       },
       "申寅"},
      {"化進神：化退者不論", advancing,
       [] {
         TimingFacts f = stillRat();
         f.branch = branch("酉");
         return moving(f, "申");
       },
       ""},
      {"問有應於變爻動爻：子化丑", changedLine, [] { return moving(stillRat(), "丑"); }, "丑"},
      {"世空元動，須待元神逢值", sourceValue,
       [] {
         TimingFacts f = stillRat();
         f.selfVoid = true;
         f.sources = {{branch("申"), 5, true}, {branch("酉"), 1, false}};
         return f;
       },
       "申"},
      {"世衰元靜，必然是元氣逢沖", sourceClashed,
       [] {
         TimingFacts f = stillRat();
         f.selfWeak = true;
         f.sources = {{branch("申"), 5, true}, {branch("酉"), 1, false}};
         return f;
       },
       "卯"},
      {"世不空、世不衰者不論", sourceValue,
       [] {
         TimingFacts f = stillRat();
         f.sources = {{branch("申"), 5, true}};
         return f;
       },
       ""},
      {"伏神：子伏於卯下，待子日值、酉日沖去飛神", hiddenSpirit,
       [] {
         TimingFacts f = stillRat();
         f.flying = TimingLine{branch("卯"), 3, false};
         return f;
       },
       "子酉"},
      {"虛一待用：申子缺辰", triadMissing,
       [] {
         TimingFacts f = stillRat();
         f.triadMissing = {branch("辰")};
         return f;
       },
       "辰"},
      {"三合待成局：待填實之日", triadCompleting,
       [] {
         TimingFacts f = stillRat();
         f.triadCompleting = {{branch("辰"), 5, false}};
         return f;
       },
       "辰"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(names(c.rule(c.facts())), c.branches);
  }
}

// Each branch carries the line the rule reads: the use god's, or the controller's (0 for the day).
TEST(TimingTest, RulesCarryTheLineTheyRead) {
  TimingFacts f = stillRat();
  f.month = tags(branch("午"), f.branch);
  f.controllers = {{branch("辰"), 0, false}, {branch("未"), 4, true}};
  const NamedBranches named = controllerGenerated(f);
  ASSERT_EQ(named.size(), 12u);
  EXPECT_EQ(named.front(), (NamedBranch{branch("辰"), 0}));
  EXPECT_EQ(named.back(), (NamedBranch{branch("午"), 4}));
  EXPECT_EQ(stillValueClash(f).front().line, 3);
}

std::string describe(const std::vector<WhenBranch>& when) {
  std::string text;
  for (const WhenBranch& w : when) {
    if (!text.empty()) text += ' ';
    text += name(w.branch, Script::traditional);
    for (const TimingCause& c : w.causes) text += std::to_string(static_cast<int>(c.rule));
  }
  return text;
}

TEST(TimingTest, OneEntryPerBranchTheMostNamedFirst) {
  // 子 still, month-broken in a 午 month, void on a 壬戌 day: 靜 (0) names 子午, 衰 (3) 申酉亥子,
  // 月破 (6) 子丑未, 旬空 (7) 子 twice (填實 and 出空).
  TimingFacts f = stillRat();
  f.monthBranch = branch("午");
  f.month = tags(f.monthBranch, f.branch);
  f.strength = Strength::kConfined;
  f.monthBroken = true;
  f.isVoid = true;
  f.dayPillar = {StemIndex(8), branch("戌")};
  EXPECT_EQ(describe(whenBranches(f)), "子0367 午0 申3 酉3 亥3 丑6 未6");

  // A branch two rules name goes before those one rule names, though a later rule names it.
  TimingFacts g = moving(stillRat(), "亥");  // 子化亥: 退神
  EXPECT_EQ(describe(whenBranches(g)), "亥1112 丑1 子1 巳11");
  // A moving line whose change is not known names only 動而逢合逢值.
  TimingFacts h = stillRat();
  h.moving = true;
  EXPECT_EQ(describe(whenBranches(h)), "丑1 子1");
}

TEST(TimingTest, CountsFromThePillars) {
  std::vector<WhenBranch> when{{branch("子"), {}, {}, {}, std::nullopt},
                               {branch("辰"), {}, {}, {}, std::nullopt},
                               {branch("卯"), {}, {}, {}, std::nullopt}};
  // 癸亥 day: the next 子 day is 甲子, across the end of the sixty.
  const StemBranch day{StemIndex(9), branch("亥")};
  const StemBranch month{StemIndex(3), branch("卯")};  // 丁卯
  const StemBranch year{StemIndex(0), branch("辰")};   // 甲辰
  countWhen(when, {day, month.branch, month, year});
  const auto sb = [](StemBranch s) {
    return std::string(name(s.stem, Script::traditional)) +
           std::string(name(s.branch, Script::traditional));
  };
  EXPECT_EQ(when[0].day.inDays, 1);
  EXPECT_EQ(sb(when[0].day.stemBranch), "甲子");
  EXPECT_EQ(when[0].month.inMonths, 9);
  EXPECT_EQ(sb(*when[0].month.stemBranch), "丙子");
  EXPECT_EQ(when[0].year->inYears, 8);
  EXPECT_EQ(sb(when[0].year->stemBranch), "壬子");
  // The month's and the year's own branch: 0.
  EXPECT_EQ(when[1].year->inYears, 0);
  EXPECT_EQ(when[2].month.inMonths, 0);
  EXPECT_EQ(when[1].day.inDays, 5);
  EXPECT_EQ(sb(when[1].day.stemBranch), "戊辰");
  // Without the year's stem the month's is not known; without the year, no year.
  countWhen(when, {day, month.branch, std::nullopt, year});
  EXPECT_FALSE(when[0].month.stemBranch);
  countWhen(when, {day, month.branch, std::nullopt, std::nullopt});
  EXPECT_FALSE(when[0].year);
  EXPECT_EQ(when[0].day.inDays, 1);
}

struct DateCase {
  const char* moment;  // on the clock of Taipei
  const char* branch;
  const char* day;  // the dates, "" where unknown
  const char* month;
  const char* year;
};

void checkDates(const DateCase& c, const DataPlaces& places) {
  SCOPED_TRACE(std::string(c.moment) + " " + c.branch);
  const auto civil = boost::posix_time::time_from_string(c.moment);
  const DatedMoment dated = dateInstant(*instantOfLocalTime(civil), places);
  std::vector<WhenBranch> when{{branch(c.branch), {}, {}, {}, std::nullopt}};
  const FourPillars& p = dated.pillars;
  countWhen(when, {pillarOf(p, Pillar::kDay), pillarOf(p, Pillar::kMonth).branch,
                   pillarOf(p, Pillar::kMonth), pillarOf(p, Pillar::kYear)});
  dateWhen(when, *dayPillarDate(dated), instantAtOffset(*dated.moment, dated.utcOffsetSeconds),
           dated.utcOffsetSeconds, dated.monthTerms,
           [&](int year) { return monthTermsOfYear(year, places); });
  const auto text = [](const std::optional<date>& d) {
    return d ? boost::gregorian::to_iso_extended_string(*d) : std::string();
  };
  EXPECT_EQ(text(when[0].day.date), c.day);
  EXPECT_EQ(text(when[0].month.from), c.month);
  EXPECT_EQ(text(when[0].year->from), c.year);
}

TEST(TimingTest, DatesFromTheDataFiles) {
  const testing::ScopedTz zone("Asia/Taipei");
  const DateCase cases[] = {
      // 2024-03-05 10:28, just after 驚蟄: a 丁卯 month of 甲辰, on a 戊辰 day.
      {"2024-03-05 10:28:00", "卯", "2024-03-16", "2024-03-05", "2035-02-04"},
      {"2024-03-05 10:28:00", "辰", "2024-03-05", "2024-04-04", "2024-02-04"},
      // The 寅 month eleven months on begins at the next year's 立春, from the next year's file.
      {"2024-03-05 10:28:00", "寅", "2024-03-15", "2025-02-03", "2034-02-04"},
      {"2024-03-05 10:28:00", "子", "2024-03-13", "2024-12-06", "2032-02-04"},
      {"2024-03-05 10:28:00", "酉", "2024-03-10", "2024-09-07", "2029-02-03"},
      // Six minutes before 驚蟄 the month is still 寅: the 卯 month is the next.
      {"2024-03-05 10:16:00", "卯", "2024-03-16", "2024-03-05", "2035-02-04"},
      {"2024-03-05 10:16:00", "寅", "2024-03-15", "2024-02-04", "2034-02-04"},
      // Before 立春 the year is 癸卯 (a 戊戌 day of the 丑 month): 辰 is the year that begins at
      // this year's 立春, 卯 the one that began at last year's.
      {"2024-02-04 10:00:00", "辰", "2024-02-10", "2024-04-04", "2024-02-04"},
      {"2024-02-04 10:00:00", "卯", "2024-02-09", "2024-03-05", "2023-02-04"},
      // In 2023's leap second month (閏二月, a 己丑 day) the months still turn at the 節.
      {"2023-04-01 12:00:00", "辰", "2023-04-04", "2023-04-05", "2024-02-04"},
      // 2100 is the last data file (a 甲戌 day of the 巳 month of 庚申): beyond it a term is the
      // mean year's estimate (where that is sure, below).
      {"2100-06-01 12:00:00", "辰", "2100-06-07", "2101-04-05", "2108-02-05"},
      {"2100-06-01 12:00:00", "亥", "2100-06-02", "2100-11-07", "2103-02-04"},
      {"2100-06-01 12:00:00", "申", "2100-06-11", "2100-08-07", "2100-02-04"},
  };
  for (const DateCase& c : cases) checkDates(c, DataPlaces(SHIHENG_DATA_DIR));
}

// A later term is dated by the mean year from the same term of a year the chart has read; only
// one that falls within an hour of midnight needs its own year's file. In 2040 (庚申, a 庚申 day
// of the 巳 month) the 立春 of 2046 (00:31) and of 2050 (23:43) are such.
TEST(TimingTest, ALaterFileIsReadOnlyNearMidnight) {
  const testing::ScopedTz zone("Asia/Taipei");
  const DataPlaces bundled(SHIHENG_DATA_DIR);
  checkDates({"2040-06-01 12:00:00", "寅", "2040-06-07", "2041-02-03", "2046-02-04"}, bundled);
  checkDates({"2040-06-01 12:00:00", "午", "2040-06-11", "2040-06-05", "2050-02-03"}, bundled);

  // Without those files, or with a broken one, those dates are unknown and the rest stand.
  const testing::TempDirectory dir;
  for (const char* year : {"2039", "2040"})
    std::filesystem::copy_file(bundled.folders[0].path / (std::string(year) + ".txt"),
                               dir.path() / (std::string(year) + ".txt"));
  std::ofstream(dir.path() / "2046.txt") << "not a data file\n";
  const DataPlaces places(dir.path());
  checkDates({"2040-06-01 12:00:00", "寅", "2040-06-07", "2041-02-03", ""}, places);
  checkDates({"2040-06-01 12:00:00", "午", "2040-06-11", "2040-06-05", ""}, places);
  checkDates({"2040-06-01 12:00:00", "酉", "2040-06-02", "2040-09-07", "2041-02-03"}, places);
  EXPECT_FALSE(monthTermsOfYear(2046, places));
  EXPECT_FALSE(monthTermsOfYear(2050, places));
  EXPECT_EQ(monthTermsOfYear(2040, places)->size(), 12u);
}

// The estimate is sure only where every bundled file agrees: each 節 of every year, up to twelve
// years on.
TEST(TimingTest, EstimatesAgreeWithEveryBundledFile) {
  const testing::ScopedTz zone("Asia/Taipei");
  const DataPlaces bundled(SHIHENG_DATA_DIR);
  std::vector<std::vector<TermTime>> years;
  for (int year = 1900; year <= 2100; ++year) years.push_back(*monthTermsOfYear(year, bundled));
  int sure = 0, unsure = 0;
  for (std::size_t y = 0; y < years.size(); ++y)
    for (std::size_t k = 1; k <= 12 && y + k < years.size(); ++k)
      for (std::size_t t = 0; t < 12; ++t) {
        const auto estimate = estimatedTermDate(years[y][t].at, static_cast<int>(k));
        if (!estimate) {
          ++unsure;
          continue;
        }
        ++sure;
        const auto actual = localTimeAt(years[y + k][t].at)->civil.date();
        ASSERT_EQ(*estimate, actual) << 1900 + y << " term " << t << " + " << k;
      }
  // Near midnight the files decide: about one estimate in twelve.
  EXPECT_GT(sure, 10 * unsure);
}

}  // namespace
}  // namespace shiheng

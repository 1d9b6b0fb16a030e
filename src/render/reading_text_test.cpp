#include "render/reading_text.h"

#include <gtest/gtest.h>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <string>
#include <vector>

#include "vocabulary/big5.h"

namespace shiheng {
namespace {

TEST(LunarDateText, YearStemBranchMonthAndDayInEveryForm) {
  struct Case {
    LunarDate lunar;
    std::string_view traditional, simplified;
  };
  const Case kCases[] = {
      {{2024, 1, false, 21}, "甲辰年正月廿一", "甲辰年正月廿一"},
      {{2023, 12, false, 30}, "癸卯年臘月三十", "癸卯年腊月三十"},
      {{2033, 11, true, 1}, "癸丑年閏十一月初一", "癸丑年闰十一月初一"},
      {{2025, 6, true, 10}, "乙巳年閏六月初十", "乙巳年闰六月初十"},
      {{1984, 11, false, 20}, "甲子年冬月二十", "甲子年冬月二十"},
      {{1900, 10, false, 11}, "庚子年十月十一", "庚子年十月十一"},
      {{2100, 2, false, 19}, "庚申年二月十九", "庚申年二月十九"},
      {{2043, 1, false, 1}, "癸亥年正月初一", "癸亥年正月初一"},  // the sixtieth year
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.traditional);
    EXPECT_EQ(toUtf8(lunarDateText(c.lunar, Form::big5)), c.traditional);
    EXPECT_EQ(lunarDateText(c.lunar, Form::traditional), c.traditional);
    EXPECT_EQ(lunarDateText(c.lunar, Form::simplified), c.simplified);
  }
}

// How the chart was cast: the phrase of each method, and the numbers of a time or numbers cast
// after it, 、 between them, in every form.
TEST(ReadingText, CastingPhrasesWithTheirNumbers) {
  struct Case {
    Casting casting;
    std::string_view traditional, simplified;
  };
  const Case kCases[] = {
      {{CastMethod::kRandom, {}}, "隨機，四種爻機率相同", "随机，四种爻机率相同"},
      {{CastMethod::kCoins, {}}, "隨機，依三枚錢的機率", "随机，依三枚钱的机率"},
      {{CastMethod::kLines, {}}, "依所給的六爻", "依所给的六爻"},
      {{CastMethod::kHexagrams, {}}, "依所給的卦名", "依所给的卦名"},
      {{CastMethod::kTime, {5, 1, 21, 6}},
       "時間起卦：年 5、月 1、日 21、時 6",
       "时间起卦：年 5、月 1、日 21、时 6"},
      {{CastMethod::kNumbers, {3}}, "數字起卦：3", "数字起卦：3"},
      {{CastMethod::kNumbers, {3, 5}}, "數字起卦：3、5", "数字起卦：3、5"},
      {{CastMethod::kNumbers, {-7, 0, 9223372036854775807}},
       "數字起卦：-7、0、9223372036854775807",
       "数字起卦：-7、0、9223372036854775807"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.traditional);
    EXPECT_EQ(toUtf8(castingText(c.casting, Form::big5)), c.traditional);
    EXPECT_EQ(castingText(c.casting, Form::traditional), c.traditional);
    EXPECT_EQ(castingText(c.casting, Form::simplified), c.simplified);
  }
}

// Dates and times as ISO 8601 writes them, with their zeros, against Boost's own formatting.
TEST(ReadingText, IsoDatesAndTimes) {
  for (const char* at : {"1901-02-03 04:05:06", "2024-12-31 23:59:59", "2100-01-01 00:00:00"}) {
    SCOPED_TRACE(at);
    const auto t = boost::posix_time::time_from_string(at);
    EXPECT_EQ(isoDate(t.date()), boost::gregorian::to_iso_extended_string(t.date()));
    EXPECT_EQ(isoTime(t), boost::posix_time::to_iso_extended_string(t));
    EXPECT_EQ(isoTime(t, ' '), at);
  }
}

// Every day from 1800 to 2200, through century years with a leap day (2000) and without (1900,
// 2100), against Boost's own calendar.
TEST(ReadingText, YearMonthDayOfEveryDayAgreesWithBoost) {
  const boost::gregorian::date last(2200, 12, 31);
  for (boost::gregorian::date d(1800, 1, 1); d <= last; d += boost::gregorian::days(1)) {
    const auto expected = d.year_month_day();
    const YearMonthDay ymd = yearMonthDay(d);
    ASSERT_EQ(ymd.year, expected.year) << d;
    ASSERT_EQ(ymd.month, expected.month.as_number()) << d;
    ASSERT_EQ(ymd.day, expected.day.as_number()) << d;
  }
}

TEST(ReadingText, StemBranchesAndTheNoteBeforeMidnight) {
  EXPECT_EQ(stemBranchText({StemIndex(9), BranchIndex(11)}, Form::traditional), "癸亥");
  EXPECT_EQ(stemBranchText({StemIndex(0), BranchIndex(0)}, Form::big5), "甲子"_big5);
  Reading r;
  EXPECT_EQ(elevenPmNote(r, Form::traditional), "");
  r.dayFromElevenPm = StemBranch{StemIndex(1), BranchIndex(1)};
  EXPECT_EQ(elevenPmNote(r, Form::traditional),
            "此刻在 23:00 與 24:00 之間：以 23:00 換日的學派記作次日乙丑日。");
  EXPECT_EQ(elevenPmNote(r, Form::simplified),
            "此刻在 23:00 与 24:00 之间：以 23:00 换日的学派记作次日乙丑日。");
  EXPECT_EQ(toUtf8(elevenPmNote(r, Form::big5)), elevenPmNote(r, Form::traditional));
}

// A hidden spirit's notes: its 飛伏 relation, then 伏出 or 伏不出 with the reasons. 飛生伏 is both
// a relation and a reason to come out; where it is the reason, it is said once, among the reasons.
TEST(ReadingText, HiddenNotesSayTheFlyingRelationOnce) {
  const auto notesOf = [](Flying flying, const HiddenOut& h) {
    std::vector<std::string> notes;
    hiddenNotes(flying, h, Form::traditional, [&](std::string_view head, std::string_view why) {
      notes.push_back(std::string(head).append(why));
    });
    return notes;
  };
  HiddenOut generatedOut;
  generatedOut.out = true;
  generatedOut.freed.add(Freed::kStrong);
  generatedOut.freed.add(Freed::kFlyingGenerates);
  HiddenOut strongOut;
  strongOut.out = true;
  strongOut.freed.add(Freed::kStrong);
  HiddenOut blocked;
  blocked.blocked.add(Blocked::kDayClashes);
  blocked.blocked.add(Blocked::kTombAtDay);
  const struct {
    Flying flying;
    HiddenOut out;
    std::vector<std::string> notes;
  } kCases[] = {
      {Flying::kFlyingGenerates, generatedOut, {"伏出：旺相", "飛生伏"}},
      {Flying::kFlyingGenerates, strongOut, {"飛生伏", "伏出：旺相"}},
      {Flying::kFlyingGenerates, blocked, {"飛生伏", "伏不出：日沖", "墓絕於日"}},
      {Flying::kFlyingControls, strongOut, {"飛剋伏", "伏出：旺相"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(words(c.flying).traditional));
    EXPECT_EQ(notesOf(c.flying, c.out), c.notes);
  }
}

}  // namespace
}  // namespace shiheng

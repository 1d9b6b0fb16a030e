#include "reading/near_boundaries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <string>
#include <vector>

#include "calendar/sexagenary_calendar.h"
#include "calendar/solar_term_fixture.h"
#include "calendar/solar_term_names.h"
#include "vocabulary/big5.h"
#include "vocabulary/names.h"

namespace shiheng {
namespace {

using boost::posix_time::ptime;
using boost::posix_time::time_from_string;
using testing::ScopedTz;

Instant at(const char* civil, int utcOffsetHours = 8) {
  return instantAtOffset(time_from_string(civil), utcOffsetHours * 3600);
}

// The 節 around the cases, as data/2023.txt and data/2024.txt give them.
const std::vector<TermTime> kTerms{
    {22, at("2023-12-07 17:32:57")},  // 大雪
    {0, at("2024-01-06 04:49:23")},   // 小寒
    {2, at("2024-02-04 16:27:08")},   // 立春
    {4, at("2024-03-05 10:22:46")},   // 驚蟄
};

FourPillars pillars(std::string_view year, std::string_view month, std::string_view day,
                    std::string_view hour) {
  return {stemBranchOf(year), stemBranchOf(month), stemBranchOf(day), stemBranchOf(hour)};
}

// One entry as text: "month 2024-03-05T10:22:46 -7 丙寅".
std::string describe(const NearBoundary& b) {
  constexpr const char* kPillar[] = {"year", "month", "day", "hour"};
  return std::string(kPillar[static_cast<int>(b.pillar)]) + " " +
         boost::posix_time::to_iso_extended_string(b.boundary) + " " + std::to_string(b.minutes) +
         " " + toUtf8(big5Name(b.other.stem)) + toUtf8(big5Name(b.other.branch));
}

TEST(NearBoundariesTest, AroundEachKindOfBoundary) {
  struct Case {
    const char* what;
    const char* moment;
    FourPillars pillars;
    int margin;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"a 節, 7 minutes 14 seconds past",
       "2024-03-05 10:30:00",
       pillars("甲辰"_big5, "丁卯"_big5, "戊辰"_big5, "丁巳"_big5),
       15,
       {"month 2024-03-05T10:22:46 -7 丙寅"}},
      {"the same with a wider margin reaches the next hour",
       "2024-03-05 10:30:00",
       pillars("甲辰"_big5, "丁卯"_big5, "戊辰"_big5, "丁巳"_big5),
       30,
       {"month 2024-03-05T10:22:46 -7 丙寅", "hour 2024-03-05T11:00:00 30 戊午"}},
      {"立春 turns the year and the month",
       "2024-02-04 16:20:00",
       pillars("癸卯"_big5, "乙丑"_big5, "戊戌"_big5, "庚申"_big5),
       15,
       {"year 2024-02-04T16:27:08 7 甲辰", "month 2024-02-04T16:27:08 7 丙寅"}},
      {"midnight turns the day, and 23:00 already turned the hour",
       "2024-01-01 23:50:00",
       pillars("癸卯"_big5, "甲子"_big5, "甲子"_big5, "丙子"_big5),
       60,
       {"hour 2024-01-01T23:00:00 -50 乙亥", "day 2024-01-02T00:00:00 10 乙丑"}},
      {"an odd hour ahead",
       "2024-03-01 10:50:00",
       pillars("甲辰"_big5, "丙寅"_big5, "甲子"_big5, "己巳"_big5),
       15,
       {"hour 2024-03-01T11:00:00 10 庚午"}},
      {"a moment on the boundary is past it",
       "2024-03-01 11:00:00",
       pillars("甲辰"_big5, "丙寅"_big5, "甲子"_big5, "庚午"_big5),
       1,
       {"hour 2024-03-01T11:00:00 0 己巳"}},
      {"a margin exactly reaching the boundary",
       "2024-03-01 10:45:00",
       pillars("甲辰"_big5, "丙寅"_big5, "甲子"_big5, "己巳"_big5),
       15,
       {"hour 2024-03-01T11:00:00 15 庚午"}},
      {"two boundaries of one pillar on each side",
       "2024-03-01 12:00:00",
       pillars("甲辰"_big5, "丙寅"_big5, "甲子"_big5, "庚午"_big5),
       180,
       {"hour 2024-03-01T09:00:00 -180 戊辰", "hour 2024-03-01T11:00:00 -60 己巳",
        "hour 2024-03-01T13:00:00 60 辛未", "hour 2024-03-01T15:00:00 180 壬申"}},
      {"no boundary within the margin",
       "2024-03-01 10:30:00",
       pillars("甲辰"_big5, "丙寅"_big5, "甲子"_big5, "己巳"_big5),
       15,
       {}},
      {"margin 0 gives none, even on a boundary",
       "2024-03-01 11:00:00",
       pillars("甲辰"_big5, "丙寅"_big5, "甲子"_big5, "庚午"_big5),
       0,
       {}},
  };
  const ScopedTz zone("Asia/Taipei");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> actual;
    for (const NearBoundary& b : nearBoundaries(kTerms, at(c.moment), c.pillars, c.margin))
      actual.push_back(describe(b));
    EXPECT_EQ(actual, c.expected);
  }
}

// Where the zone changes its offset, the day and the hour turn when the wall clock reaches
// midnight or an odd hour: once in an hour shown twice, at the jump in an hour skipped.
TEST(NearBoundariesTest, AcrossAChangeOfOffset) {
  struct Case {
    const char* what;
    const char* zone;
    Instant moment;
    int margin;
    std::vector<std::string> expected;
  };
  const FourPillars any = pillars("甲辰"_big5, "丙寅"_big5, "甲子"_big5, "乙丑"_big5);
  const Case cases[] = {
      {"New York springs from 2:00 to 3:00: 10 minutes to the 寅 hour",
       "America/New_York",
       at("2024-03-10 01:50:00", -5),
       15,
       {"hour 2024-03-10T03:00:00 10 丙寅"}},
      {"New York shows 1:00 twice: the hour turns the first time",
       "America/New_York",
       at("2024-11-03 00:50:00", -4),
       15,
       {"hour 2024-11-03T01:00:00 10 丙寅"}},
      {"and not the second", "America/New_York", at("2024-11-03 01:20:00", -5), 30, {}},
      {"Samoa skipped 30 December 2011: the day moves by two",
       "Pacific/Apia",
       at("2011-12-29 23:55:00", -10),
       15,
       {"day 2011-12-31T00:00:00 5 丙寅", "hour 2011-12-31T00:00:00 5 丁丑"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ScopedTz zone(c.zone);
    std::vector<std::string> actual;
    for (const NearBoundary& b : nearBoundaries({}, c.moment, any, c.margin))
      actual.push_back(describe(b));
    EXPECT_EQ(actual, c.expected);
  }
}

TEST(NearBoundariesTest, TermsComeFromTheCalendar) {
  const ScopedTz zone("Asia/Taipei");
  SexagenaryCalendar calendar(SexagenaryTables(buildStemTable(), buildBranchTable()),
                              at("2024-03-05 10:30:00"), DataPlaces(SHIHENG_DATA_DIR));
  calendar.compute();
  const std::vector<TermTime> terms = calendar.monthTerms();
  ASSERT_EQ(terms.size(), 24u);
  for (std::size_t i = 1; i < terms.size(); ++i) EXPECT_LT(terms[i - 1].at, terms[i].at);
  EXPECT_EQ(terms.front(), (TermTime{0, at("2023-01-05 23:04:51")}));
  for (const TermTime& t : kTerms)
    EXPECT_NE(std::find(terms.begin(), terms.end(), t), terms.end()) << toUtf8(jieQi[t.term]);
}

// Every 節 within the widest margin of a moment lies in the files of its year and the year
// before: the first 節 of a year, 小寒, always falls more than a margin after 1 January.
TEST(NearBoundariesTest, TheWidestMarginStaysWithinTwoDataFiles) {
  for (int year = 1900; year <= 2100; ++year) {
    const Instant lesserCold =
        loadSolarTermTable(year, DataPlaces(SHIHENG_DATA_DIR)).at(std::string(jieQi[0]));
    // 00:00 on 1 January as the clocks east of UTC show it first.
    const Instant newYear = instantAtOffset(
        ptime(boost::gregorian::date(static_cast<unsigned short>(year), 1, 1)), 14 * 3600);
    EXPECT_GT(lesserCold - newYear, std::chrono::minutes(kMaxMarginMinutes)) << year;
  }
}

}  // namespace
}  // namespace shiheng

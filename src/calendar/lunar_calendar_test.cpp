#include "calendar/lunar_calendar.h"

#include <gtest/gtest.h>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <iostream>
#include <map>
#include <vector>

#include "calendar/sexagenary_calendar.h"
#include "vocabulary/names.h"

namespace shiheng {
namespace {

using boost::gregorian::date;
using boost::gregorian::days;

struct CivilDate {
  int year, month, day;
};

std::optional<LunarDate> at(const CivilDate& d) {
  return lunarDate(date(static_cast<unsigned short>(d.year), static_cast<unsigned short>(d.month),
                        static_cast<unsigned short>(d.day)));
}

// The leap month of each lunar year, 0 for none, found by walking every day of the calendar.
std::map<int, int> leapMonths() {
  std::map<int, int> leaps;
  for (date d(1901, 1, 1); d <= date(2100, 12, 31); d += days(1)) {
    const auto lunar = lunarDate(d);
    leaps.try_emplace(lunar->year, 0);
    if (lunar->leap) leaps[lunar->year] = lunar->month;
  }
  return leaps;
}

TEST(LunarDate, NewYearsOf2020To2030) {
  constexpr CivilDate kNewYears[] = {
      {2020, 1, 25}, {2021, 2, 12}, {2022, 2, 1},  {2023, 1, 22}, {2024, 2, 10}, {2025, 1, 29},
      {2026, 2, 17}, {2027, 2, 6},  {2028, 1, 26}, {2029, 2, 13}, {2030, 2, 3},
  };
  for (const auto& d : kNewYears) {
    SCOPED_TRACE(d.year);
    EXPECT_EQ(at(d), (LunarDate{d.year, 1, false, 1}));
    const auto eve =
        lunarDate(date(static_cast<unsigned short>(d.year), static_cast<unsigned short>(d.month),
                       static_cast<unsigned short>(d.day)) -
                  days(1));
    ASSERT_TRUE(eve);
    EXPECT_EQ(eve->year, d.year - 1);
    EXPECT_EQ(eve->month, 12);
    EXPECT_GE(eve->day, 29);
  }
}

// The first day of a leap month, and the last day of the month it repeats.
TEST(LunarDate, LeapMonthsBeginAfterTheMonthTheyRepeat) {
  struct Case {
    CivilDate first;
    LunarDate lunar;
  };
  const Case kCases[] = {
      {{2020, 5, 23}, {2020, 4, true, 1}},
      {{2023, 3, 22}, {2023, 2, true, 1}},
      {{2025, 7, 25}, {2025, 6, true, 1}},
      {{2028, 6, 23}, {2028, 5, true, 1}},
      // 2033: 13 months from the 冬至 of 2033 to that of 2034, and the first without a
      // principal term follows the 冬月. The months of 2033 before it are 12 from 冬至 to
      // 冬至, so the 七月 without a principal term is no leap month.
      {{2033, 12, 22}, {2033, 11, true, 1}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.first.year);
    EXPECT_EQ(at(c.first), c.lunar);
    const auto before = lunarDate(date(static_cast<unsigned short>(c.first.year),
                                       static_cast<unsigned short>(c.first.month),
                                       static_cast<unsigned short>(c.first.day)) -
                                  days(1));
    ASSERT_TRUE(before);
    EXPECT_EQ(before->month, c.lunar.month);
    EXPECT_FALSE(before->leap);
    EXPECT_GE(before->day, 29);
  }
  // The month from 2033-08-25 holds no principal term (處暑 falls before it, 秋分 after it) and
  // is the 八月 all the same.
  EXPECT_EQ(at({2033, 7, 26}), (LunarDate{2033, 7, false, 1}));
  EXPECT_EQ(at({2033, 8, 25}), (LunarDate{2033, 8, false, 1}));
  EXPECT_EQ(at({2033, 9, 23}), (LunarDate{2033, 9, false, 1}));
  EXPECT_EQ(leapMonths().at(2033), 11);
}

// The last and first days of months: long and short months, the turn of the lunar year, and
// the ends of the table.
TEST(LunarDate, LastAndFirstDaysOfMonths) {
  struct Case {
    CivilDate civil;
    std::optional<LunarDate> lunar;
  };
  const Case kCases[] = {
      {{1900, 12, 21}, std::nullopt},
      {{1900, 12, 22}, LunarDate{1900, 11, false, 1}},
      {{1901, 1, 1}, LunarDate{1900, 11, false, 11}},
      {{1901, 2, 18}, LunarDate{1900, 12, false, 30}},
      {{1901, 2, 19}, LunarDate{1901, 1, false, 1}},
      {{2024, 3, 1}, LunarDate{2024, 1, false, 21}},
      {{2024, 3, 9}, LunarDate{2024, 1, false, 29}},
      {{2024, 3, 10}, LunarDate{2024, 2, false, 1}},
      {{2024, 2, 9}, LunarDate{2023, 12, false, 30}},
      {{2024, 12, 30}, LunarDate{2024, 11, false, 30}},
      {{2024, 12, 31}, LunarDate{2024, 12, false, 1}},
      {{2025, 8, 22}, LunarDate{2025, 6, true, 29}},
      {{2025, 8, 23}, LunarDate{2025, 7, false, 1}},
      {{2034, 1, 19}, LunarDate{2033, 11, true, 29}},
      {{2034, 1, 20}, LunarDate{2033, 12, false, 1}},
      {{2100, 12, 31}, LunarDate{2100, 12, false, 1}},
      {{2101, 1, 28}, LunarDate{2100, 12, false, 29}},
      {{2101, 1, 29}, std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.civil.year << "-" << c.civil.month << "-" << c.civil.day);
    EXPECT_EQ(at(c.civil), c.lunar);
  }
  EXPECT_EQ(lunarDate(date(boost::date_time::not_a_date_time)), std::nullopt);
}

// Before 1929 the almanacs reckoned in Beijing mean time (UTC+7:45:40). These months' new moons
// fell in the first quarter hour of a day in UTC+8, so the published calendar begins them the day
// before: the month before them is a day shorter and they are a day longer.
TEST(LunarDate, MonthsBefore1929BeginInBeijingMeanTime) {
  struct Case {
    CivilDate civil;
    LunarDate lunar;
  };
  const Case kCases[] = {
      // New moon 1914-11-18 00:01:50 UTC+8, 1914-11-17 23:47:30 in mean time.
      {{1914, 11, 16}, {1914, 9, false, 29}},
      {{1914, 11, 17}, {1914, 10, false, 1}},
      {{1914, 11, 18}, {1914, 10, false, 2}},
      {{1914, 12, 16}, {1914, 10, false, 30}},
      // New moon 1916-02-04 00:05:14 UTC+8: the New Year is 3 February.
      {{1916, 2, 2}, {1915, 12, false, 29}},
      {{1916, 2, 3}, {1916, 1, false, 1}},
      {{1916, 2, 4}, {1916, 1, false, 2}},
      {{1916, 3, 3}, {1916, 1, false, 30}},
      // New moon 1920-11-11 00:04:49 UTC+8.
      {{1920, 11, 9}, {1920, 9, false, 29}},
      {{1920, 11, 10}, {1920, 10, false, 1}},
      {{1920, 11, 11}, {1920, 10, false, 2}},
      {{1920, 12, 9}, {1920, 10, false, 30}},
      // The last month of 1928 in mean time, the first of 1929 in UTC+8.
      {{1928, 12, 12}, {1928, 11, false, 1}},
      {{1929, 1, 10}, {1928, 11, false, 30}},
      {{1929, 1, 11}, {1928, 12, false, 1}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.civil.year << "-" << c.civil.month << "-" << c.civil.day);
    EXPECT_EQ(at(c.civil), c.lunar);
  }
}

// Until 1911 the published dates are the court's calendar's (時憲書), reckoned by its own older
// method. Its 四月 of 1906 begins on 04-24, the day after the new moon's date in mean time
// (23:52 on the 23rd), so that 三月 has 30 days and 四月 29 (紫金山天文台《新編萬年曆》).
TEST(LunarDate, QingMonthsFollowTheCourtCalendar) {
  struct Case {
    CivilDate civil;
    LunarDate lunar;
  };
  const Case kCases[] = {
      {{1906, 3, 25}, {1906, 3, false, 1}}, {{1906, 4, 23}, {1906, 3, false, 30}},
      {{1906, 4, 24}, {1906, 4, false, 1}}, {{1906, 5, 22}, {1906, 4, false, 29}},
      {{1906, 5, 23}, {1906, 4, true, 1}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.civil.year << "-" << c.civil.month << "-" << c.civil.day);
    EXPECT_EQ(at(c.civil), c.lunar);
  }
  const auto first = civilDate({1906, 4, false, 1});
  ASSERT_TRUE(std::holds_alternative<boost::gregorian::date>(first));
  EXPECT_EQ(std::get<boost::gregorian::date>(first), boost::gregorian::date(1906, 4, 24));
  const auto thirtieth = civilDate({1906, 4, false, 30});
  ASSERT_TRUE(std::holds_alternative<NoCivilDate>(thirtieth));
  EXPECT_EQ(std::get<NoCivilDate>(thirtieth), NoCivilDate::kNoSuchDay);
}

// Published New Year (正月初一) dates, from public tables: the zodiac-year tables of the
// Wikipedia articles on the Chinese zodiac signs, the zodiac charts of chinatravel.com,
// yourchineseastrology.com and calculla.com, and the New Year lists of factmonster.com and
// topmarks.co.uk. (calculla.com gives a day early for 1928-1935, where the others agree with
// each other; theirs is taken.)
constexpr CivilDate kPublishedNewYears[] = {
    {1901, 2, 19}, {1902, 2, 8},  {1903, 1, 29}, {1904, 2, 16}, {1905, 2, 4},  {1906, 1, 25},
    {1907, 2, 13}, {1908, 2, 2},  {1909, 1, 22}, {1910, 2, 10}, {1911, 1, 30}, {1912, 2, 18},
    {1913, 2, 6},  {1914, 1, 26}, {1915, 2, 14}, {1916, 2, 3},  {1917, 1, 23}, {1918, 2, 11},
    {1919, 2, 1},  {1920, 2, 20}, {1921, 2, 8},  {1922, 1, 28}, {1923, 2, 16}, {1924, 2, 5},
    {1925, 1, 24}, {1926, 2, 13}, {1927, 2, 2},  {1928, 1, 23}, {1929, 2, 10}, {1930, 1, 30},
    {1931, 2, 17}, {1932, 2, 6},  {1933, 1, 26}, {1934, 2, 14}, {1935, 2, 4},  {1936, 1, 24},
    {1937, 2, 11}, {1938, 1, 31}, {1939, 2, 19}, {1940, 2, 8},  {1941, 1, 27}, {1942, 2, 15},
    {1943, 2, 5},  {1944, 1, 25}, {1945, 2, 13}, {1946, 2, 2},  {1947, 1, 22}, {1948, 2, 10},
    {1949, 1, 29}, {1950, 2, 17}, {1951, 2, 6},  {1952, 1, 27}, {1953, 2, 14}, {1954, 2, 3},
    {1955, 1, 24}, {1956, 2, 12}, {1957, 1, 31}, {1958, 2, 18}, {1959, 2, 8},  {1960, 1, 28},
    {1961, 2, 15}, {1962, 2, 5},  {1963, 1, 25}, {1964, 2, 13}, {1965, 2, 2},  {1966, 1, 21},
    {1967, 2, 9},  {1968, 1, 30}, {1969, 2, 17}, {1970, 2, 6},  {1971, 1, 27}, {1972, 2, 15},
    {1973, 2, 3},  {1974, 1, 23}, {1975, 2, 11}, {1976, 1, 31}, {1977, 2, 18}, {1978, 2, 7},
    {1979, 1, 28}, {1980, 2, 16}, {1981, 2, 5},  {1982, 1, 25}, {1983, 2, 13}, {1984, 2, 2},
    {1985, 2, 20}, {1986, 2, 9},  {1987, 1, 29}, {1988, 2, 17}, {1989, 2, 6},  {1990, 1, 27},
    {1991, 2, 15}, {1992, 2, 4},  {1993, 1, 23}, {1994, 2, 10}, {1995, 1, 31}, {1996, 2, 19},
    {1997, 2, 7},  {1998, 1, 28}, {1999, 2, 16}, {2000, 2, 5},  {2001, 1, 24}, {2002, 2, 12},
    {2003, 2, 1},  {2004, 1, 22}, {2005, 2, 9},  {2006, 1, 29}, {2007, 2, 18}, {2008, 2, 7},
    {2009, 1, 26}, {2010, 2, 14}, {2011, 2, 3},  {2012, 1, 23}, {2013, 2, 10}, {2014, 1, 31},
    {2015, 2, 19}, {2016, 2, 8},  {2017, 1, 28}, {2018, 2, 16}, {2019, 2, 5},  {2020, 1, 25},
    {2021, 2, 12}, {2022, 2, 1},  {2023, 1, 22}, {2024, 2, 10}, {2025, 1, 29}, {2026, 2, 17},
    {2027, 2, 6},  {2028, 1, 26}, {2029, 2, 13}, {2030, 2, 3},  {2031, 1, 23}, {2032, 2, 11},
    {2033, 1, 31}, {2034, 2, 19}, {2035, 2, 8},  {2036, 1, 28}, {2041, 2, 1},  {2043, 2, 10},
    {2055, 1, 28}, {2067, 2, 14},
};

// Published leap months: the lists of leap years by month (閏四月 1906-2096, 閏八月 1957-2090,
// 閏九月 2014, none of 閏正月 between 1651 and 2262) and the list of every leap month 1949-2020,
// in the Chinese almanac literature and Wikipedia's 閏月 article; 2023, 2025, 2028, 2033 as the
// Hong Kong Observatory's tables give them; 2061 閏三月, 2063 閏七月.
struct PublishedLeap {
  int year, month;
};
constexpr PublishedLeap kPublishedLeaps[] = {
    {1906, 4},  {1925, 4},  {1944, 4}, {1949, 7}, {1952, 5}, {1955, 3}, {1957, 8}, {1960, 6},
    {1963, 4},  {1966, 3},  {1968, 7}, {1971, 5}, {1974, 4}, {1976, 8}, {1979, 6}, {1982, 4},
    {1984, 10}, {1987, 6},  {1990, 5}, {1993, 3}, {1995, 8}, {1998, 5}, {2001, 4}, {2004, 2},
    {2006, 7},  {2009, 5},  {2012, 4}, {2014, 9}, {2017, 6}, {2020, 4}, {2023, 2}, {2025, 6},
    {2028, 5},  {2033, 11}, {2052, 8}, {2058, 4}, {2061, 3}, {2063, 7}, {2069, 4}, {2071, 8},
    {2077, 4},  {2088, 4},  {2090, 8}, {2096, 4},
};

// The months whose first day hangs on seconds: their new moon falls within two minutes of a
// midnight (UTC+8), nearer than the error of the ephemeris and of ΔT allows to be sure of.
// The table computes them as listed here; a published table may differ by the day. (Before 1929,
// in Beijing mean time, none falls within six minutes of a midnight.)
struct NearMidnight {
  const char* newMoon;  // UTC+8, as computed
  CivilDate firstDay;
  LunarDate lunar;
};
const NearMidnight kNearMidnight[] = {
    {"2057-09-29 00:00:38", {2057, 9, 29}, {2057, 9, false, 1}},
    {"2089-09-04 23:59:14", {2089, 9, 4}, {2089, 8, false, 1}},
    {"2097-08-08 00:01:42", {2097, 8, 8}, {2097, 7, false, 1}},
};

TEST(LunarDate, AgreesWithPublishedNewYearsAndLeapMonths) {
  for (const auto& d : kPublishedNewYears) {
    SCOPED_TRACE(d.year);
    EXPECT_EQ(at(d), (LunarDate{d.year, 1, false, 1}));
  }

  const std::map<int, int> leaps = leapMonths();
  for (const auto& l : kPublishedLeaps) {
    SCOPED_TRACE(l.year);
    EXPECT_EQ(leaps.at(l.year), l.month);
  }
  // The lists are complete for 閏四月, 閏八月, 閏九月 and 閏正月 over 1901-2100, and for every
  // month over 1949-2020.
  for (const auto& [year, month] : leaps) {
    if (month == 0) continue;
    SCOPED_TRACE(year);
    const bool listed =
        std::any_of(std::begin(kPublishedLeaps), std::end(kPublishedLeaps),
                    [&](const PublishedLeap& l) { return l.year == year && l.month == month; });
    if (month == 1 || month == 4 || month == 8 || month == 9 || (year >= 1949 && year <= 2020)) {
      EXPECT_TRUE(listed) << "leap month " << month;
    }
  }

  std::cout << "new moons within two minutes of midnight (UTC+8):\n";
  for (const auto& n : kNearMidnight) {
    SCOPED_TRACE(n.newMoon);
    const StemBranch year = stemBranchOfYear(n.lunar.year);
    std::cout << "  " << n.newMoon << "  " << name(year.stem, Script::traditional)
              << name(year.branch, Script::traditional) << "年"
              << lunarMonthWords(n.lunar.month, n.lunar.leap).traditional << "\n";
    EXPECT_EQ(at(n.firstDay), n.lunar);
  }
}

// Every civil day of 1901-2100 comes back from its lunar date; a lunar date the calendar lacks
// says why.
TEST(LunarCalendarTest, CivilDatesOfLunarDates) {
  using boost::gregorian::date;
  for (date d(1901, 1, 1); d <= date(2100, 12, 31); d += boost::gregorian::days(1)) {
    const auto back = civilDate(*lunarDate(d));
    ASSERT_TRUE(std::holds_alternative<date>(back)) << d;
    ASSERT_EQ(std::get<date>(back), d);
  }
  const struct {
    LunarDate lunar;
    NoCivilDate why;
  } cases[] = {
      {{2024, 3, true, 1}, NoCivilDate::kNoLeapMonth},  // 2024 has no leap month
      {{2023, 3, true, 1}, NoCivilDate::kNoLeapMonth},  // 2023's is the second
      {{2023, 2, true, 30}, NoCivilDate::kNoSuchDay},   // a month of 29 days
      {{2024, 1, false, 30}, NoCivilDate::kNoSuchDay},
      {{2024, 1, false, 0}, NoCivilDate::kNoSuchDay},
      {{1900, 5, false, 1}, NoCivilDate::kOutsideTable},
      {{1900, 8, true, 1}, NoCivilDate::kOutsideTable},  // 1900's leap month is before the table
      {{2101, 1, false, 1}, NoCivilDate::kOutsideTable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.lunar.year) + "-" + std::to_string(c.lunar.month) + "-" +
                 std::to_string(c.lunar.day));
    const auto civil = civilDate(c.lunar);
    ASSERT_TRUE(std::holds_alternative<NoCivilDate>(civil));
    EXPECT_EQ(std::get<NoCivilDate>(civil), c.why);
  }
}

}  // namespace
}  // namespace shiheng

// Dates one moment in the sixty-cycle (干支): the year, month, day and hour pillars.
//
// Each pillar is a count (積數) of its unit; the count's remainder modulo 60 is its place in the
// cycle. Years and months turn at solar terms read from the per-year data files; days are an
// unbroken count of civil days; hours are two-hour periods, the 子 period starting at 23:00.
#pragma once

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/ptime.hpp>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "calendar/local_time.h"
#include "calendar/solar_term_table.h"
#include "vocabulary/branch.h"
#include "vocabulary/cycle.h"
#include "vocabulary/stem.h"

namespace shiheng {

// "積數"_big5 -> the count in decimal, "干支"_big5 -> stem-branch name (4 Big5 bytes).
using PillarResults = std::map<std::string, std::string>;

// The wall-clock time of the moment could not be read. what() is one Big5 line ending in '\n'.
class ClockError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SexagenaryTables {
  SexagenaryTables(StemTable stemTable, BranchTable branchTable);

  // n in 0..59: 1 is 甲子, 2 乙丑, ..., 59 壬戌, and 0 stands for the sixtieth, 癸亥.
  std::string stemBranchName(std::uint32_t n) const;

  StemTable stems;
  BranchTable branches;
};

// The year count of Gregorian year `year`: 1984 and 2044 are 甲子 (place 1).
std::int64_t yearCount(int year);
// The month count of month `monthNumber` (1..13) of the year of `yearCount`; month 13 of one
// year is month 1 of the next.
std::int64_t monthCount(std::int64_t yearCount, int monthNumber);
// A count of civil days that never breaks: 2024-01-01 and 1949-10-01 are 甲子 days.
std::int64_t dayCount(const boost::gregorian::date& date);
// The two-hour period of `hour` (0..23) on the day of `dayCount`; 23:00 starts the next day's 子.
std::int64_t hourCount(std::int64_t dayCount, int hour);
// A count's place in the sixty-cycle, 0..59 (0 is the sixtieth).
std::uint32_t cycleIndex(std::int64_t count);
// The stem-branch of Gregorian year `year`, as the year pillar names it after 立春.
StemBranch stemBranchOfYear(int year);
// The month number that term `termIndex` of `jieQi` starts: 小寒 2 (丑), 立春 3 (寅), ...,
// 立冬 12 (亥), and 13 for 大雪 and 冬至, the 子 month that runs into the next year.
int monthNumberOfTerm(std::size_t termIndex);

class SexagenaryCalendar {
 public:
  // Dates the moment of the system clock, read once here, with the data files of the working
  // directory; throws ClockError.
  explicit SexagenaryCalendar(SexagenaryTables tables);
  // Dates `moment` on the wall clock of the process's zone, with the data files of `places`;
  // throws ClockError.
  SexagenaryCalendar(SexagenaryTables tables, Instant moment, DataPlaces places = {});
  // Dates the wall-clock time `moment` of the process's zone (see instantOfLocalTime); throws
  // std::invalid_argument when the zone skips it.
  SexagenaryCalendar(SexagenaryTables tables, boost::posix_time::ptime moment,
                     DataPlaces places = {});

  // Loads the data files of the moment's year and of the year before, once, and fills the four
  // pillars. Throws SolarTermFileError; a second call changes nothing.
  void compute();

  boost::posix_time::ptime currentMoment() const { return local.civil; }  // the wall clock
  int utcOffsetSeconds() const { return local.utcOffsetSeconds; }
  Instant instant() const { return moment; }
  PillarResults yearPillar() const { return yearResults; }
  PillarResults monthPillar() const { return monthResults; }
  PillarResults dayPillar() const { return dayResults; }
  PillarResults hourPillar() const { return hourResults; }

  // The steps of compute(), open for tests; those that read terms need compute() first.
  std::int64_t computeYearCount() const;            // of the Gregorian year, as months count it
  std::int64_t computeSexagenaryYearCount() const;  // turns at this year's 立春
  int monthNumber() const;                          // 1..13
  std::int64_t computeMonthCount() const;
  std::int64_t computeDayCount() const;   // of the wall clock's date
  std::int64_t computeHourCount() const;  // of the wall clock's hour
  // The term last reached at `t` (at or after its instant) with its instant; last year's 冬至
  // before this year's 小寒. Empty before compute().
  SolarTermTable latestSolarTerm(Instant t) const;
  // The terms that begin the months (the 節, 立春 among them) of the moment's year and of the
  // year before, in time order. Empty before compute().
  std::vector<TermTime> monthTerms() const;

 private:
  PillarResults pillar(std::int64_t count) const;
  // The index in jieQi of the latest term of this year's file reached at `t`.
  std::optional<std::size_t> latestTermThisYear(Instant t) const;

  SexagenaryTables tables;
  Instant moment;
  LocalTime local;
  DataPlaces places;
  PillarResults yearResults, monthResults, dayResults, hourResults;
  SolarTermTable termsThisYear, termsLastYear;
  bool computed = false;
};

}  // namespace shiheng

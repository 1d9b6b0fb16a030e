// The Chinese lunisolar calendar of 1901-2100, computed, and the table that the chart program
// compiles in (src/calendar/lunar_table.inc).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "zone.h"

namespace shiheng::solar {

struct LunarMonth {
  LocalTime newMoon;      // the new moon that begins it, on the almanacs' clock, to the second
  std::int64_t firstDay;  // its first day (the date of the new moon), days from 1970-01-01
  int year;               // the Gregorian year of the 正月初一 of its lunar year
  int month;              // [1:12]
  bool leap;
};

struct LunarCalendar {
  std::vector<LunarMonth> months;
  std::vector<LocalTime> principalTerms;  // the almanacs' clock, 冬至 of 1900 to that of 2101
};

// The months from the 11th of lunar 1900 (the one holding 1901-01-01) to the first that begins
// after 2100-12-31, which only ends the one before it. On the almanacs' clock, Beijing mean time
// (UTC+7:45:40) for an instant before 1929 (in UTC+8) and UTC+8 from then on:
// - a month begins on the day of the new moon;
// - the month holding the 冬至 is the 11th;
// - when 13 months begin from one 11th month to the next, the first of them without a principal
//   term (中氣) is the leap month and repeats the number of the month before it.
// The principal terms that decide them come with them: the instants of the solar-term files, on
// the same clock.
LunarCalendar lunarCalendar();

// The months as the C++ rows of src/calendar/lunar_table.inc.
std::string lunarTableText(const std::vector<LunarMonth>& months);

}  // namespace shiheng::solar

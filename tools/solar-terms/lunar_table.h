// The Chinese lunisolar calendar of 1901-2100, computed, and the table that the chart program
// compiles in (src/calendar/lunar_table.inc).
#pragma once

#include <array>
#include <cstdint>
#include <span>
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

// A month of the Qing years (to 1911) that the court's calendar (時憲書) began on another day than
// the reckoning: its first day as published.
struct CourtMonth {
  int year;  // the lunar year
  int month;
  bool leap;
  int firstYear, firstMonth, firstDay;  // the published 初一, Gregorian
};

// The months where the court's calendar differs from the reckoning. It reckoned its new moons by
// its own older method (that of 1742, in Beijing apparent time), so no meridian reproduces every
// one. Source: 中國科學院紫金山天文台《新編萬年曆（修訂本）》(科學普及出版社, 1986), which gives
// the 時憲書's dates from 1840, as tabulated in Yuk Tung Liu's Chinese calendar
// (https://ytliu0.github.io/ChineseCalendar/, computation.html); every other month of 1901-2100
// in lunar_table.inc agrees with that table.
inline constexpr std::array<CourtMonth, 1> kCourtCalendarMonths{{
    {1906, 4, false, 1906, 4, 24},  // 四月初一 1906-04-24; 1906-04-23 is 三月三十
}};

// Moves the first day of each month of `court` to the published one. Throws std::logic_error
// for a month not in `months`, one after 1911, or a day that is not one day off the reckoning.
void applyCourtMonths(std::vector<LunarMonth>& months, std::span<const CourtMonth> court);

// The months from the 11th of lunar 1900 (the one holding 1901-01-01) to the first that begins
// after 2100-12-31, which only ends the one before it. On the almanacs' clock, Beijing mean time
// (UTC+7:45:40) for an instant before 1929 (in UTC+8) and UTC+8 from then on:
// - a month begins on the day of the new moon;
// - the month holding the 冬至 is the 11th;
// - when 13 months begin from one 11th month to the next, the first of them without a principal
//   term (中氣) is the leap month and repeats the number of the month before it.
// The principal terms that decide them come with them: the instants of the solar-term files, on
// the same clock. The months of kCourtCalendarMonths begin on their published day.
LunarCalendar lunarCalendar();

// The months as the C++ rows of src/calendar/lunar_table.inc; a month that does not begin on the
// date of its new moon carries the days between them.
std::string lunarTableText(const std::vector<LunarMonth>& months);

}  // namespace shiheng::solar

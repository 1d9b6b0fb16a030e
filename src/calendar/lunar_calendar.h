// The Chinese lunisolar calendar (農曆) of 1901-2100, dated as the almanacs dated it: in Beijing
// mean time (UTC+7:45:40) before 1929, in China Standard Time (UTC+8) from 1929.
//
// A month begins on the day of the new moon; the month holding the 冬至 is the 11th; when 13
// months begin from one 11th month to the next, the first of them without a principal term
// (中氣) is the leap month. The lunar year is numbered by the Gregorian year of its 正月初一.
// The months are a table computed by tools/solar-terms/lunar-table from the same ephemeris and
// clock as the solar-term files.
#pragma once

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <optional>
#include <variant>

namespace shiheng {

struct LunarDate {
  int year;   // the Gregorian year of the 正月初一 of this lunar year
  int month;  // [1:12]
  bool leap;  // the leap month that repeats `month`
  int day;    // [1:30]

  friend constexpr bool operator==(const LunarDate&, const LunarDate&) = default;
};

// The lunar date of a civil date: the calendar's date for the whole of that day. Empty outside
// 1900-12-22 (the 11th month of lunar 1900) to 2101-01-28.
std::optional<LunarDate> lunarDate(const boost::gregorian::date& date);

// Why a lunar date names no civil date.
enum class NoCivilDate { kOutsideTable, kNoLeapMonth, kNoSuchDay };

// The civil date of a lunar date: the inverse of lunarDate. kNoSuchDay also for day 30 of a
// 29-day month; the day must be in [1:30].
std::variant<boost::gregorian::date, NoCivilDate> civilDate(const LunarDate& lunar);

}  // namespace shiheng

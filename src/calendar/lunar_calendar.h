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
#include <string>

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

// "甲辰年正月廿一" in Big5: the year's stem-branch, 正月 ... 十月, 冬月, 臘月 (a leap month
// 閏 and its number: 閏四月, 閏十一月), 初一 ... 初十, 十一 ... 二十, 廿一 ... 廿九, 三十.
std::string lunarDateText(const LunarDate& date);

}  // namespace shiheng

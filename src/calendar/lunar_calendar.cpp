#include "calendar/lunar_calendar.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "calendar/sexagenary_calendar.h"
#include "vocabulary/big5.h"
#include "vocabulary/branch.h"
#include "vocabulary/stem.h"

namespace shiheng {
namespace {

// One lunar month: the new moon that begins it (on the almanacs' clock, Beijing mean time before
// 1929 and UTC+8 from 1929; its date is the first day), then the lunar year, the month and the
// leap flag.
struct LunarMonthRow {
  int year, month, day, hour, minute, second;
  int lunarYear;
  int lunarMonth;  // [1:12]
  bool leap;
};

#include "calendar/lunar_table.inc"

// Days from 1970-01-01 (H. Hinnant's days_from_civil).
constexpr std::int32_t daysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

constexpr std::size_t kMonths = kLunarMonths.size();

// The first day of each month, as days from 1970-01-01.
constexpr std::array<std::int32_t, kMonths> kFirstDays = [] {
  std::array<std::int32_t, kMonths> days{};
  for (std::size_t i = 0; i < kMonths; ++i)
    days[i] = daysFromCivil(kLunarMonths[i].year, kLunarMonths[i].month, kLunarMonths[i].day);
  return days;
}();

// Months of 29 or 30 days, each following the one before in number; a leap month repeats the
// number before it and never follows another.
constexpr bool monthsFollowOneAnother() {
  for (std::size_t i = 1; i < kMonths; ++i) {
    const LunarMonthRow& a = kLunarMonths[i - 1];
    const LunarMonthRow& b = kLunarMonths[i];
    const std::int32_t length = kFirstDays[i] - kFirstDays[i - 1];
    if (length != 29 && length != 30) return false;
    const bool follows = b.leap
                             ? !a.leap && b.lunarMonth == a.lunarMonth && b.lunarYear == a.lunarYear
                             : b.lunarMonth == a.lunarMonth % 12 + 1 &&
                                   b.lunarYear == a.lunarYear + (b.lunarMonth == 1);
    if (!follows) return false;
  }
  return true;
}
static_assert(monthsFollowOneAnother());

// At most one leap month a year, and every 正月初一 from 21 January to 20 February of the year
// that numbers it.
constexpr bool yearsAreSound() {
  int lastLeapYear = 0;
  for (const LunarMonthRow& m : kLunarMonths) {
    if (m.leap) {
      if (m.lunarYear == lastLeapYear) return false;
      lastLeapYear = m.lunarYear;
    }
    if (m.lunarMonth == 1 && !m.leap &&
        (m.year != m.lunarYear || (m.month == 1 ? m.day < 21 : m.month != 2 || m.day > 20)))
      return false;
  }
  return true;
}
static_assert(yearsAreSound());

// The table covers 1901-2100: its first month holds 1901-01-01, its last begins after 2100.
static_assert(kFirstDays.front() <= daysFromCivil(1901, 1, 1));
static_assert(kFirstDays.back() > daysFromCivil(2100, 12, 31));
static_assert(kLunarMonths.front().lunarMonth == 11 && kLunarMonths.front().lunarYear == 1900);

constexpr std::array<std::string_view, 12> kMonthNames{
    "正月"_big5, "二月"_big5, "三月"_big5, "四月"_big5, "五月"_big5, "六月"_big5,
    "七月"_big5, "八月"_big5, "九月"_big5, "十月"_big5, "冬月"_big5, "臘月"_big5,
};

// A leap month takes its number, 閏十一月 rather than 閏冬月, as the almanacs print it.
constexpr std::array<std::string_view, 12> kLeapMonthNames{
    "閏正月"_big5, "閏二月"_big5, "閏三月"_big5, "閏四月"_big5, "閏五月"_big5,   "閏六月"_big5,
    "閏七月"_big5, "閏八月"_big5, "閏九月"_big5, "閏十月"_big5, "閏十一月"_big5, "閏十二月"_big5,
};

constexpr std::array<std::string_view, 30> kDayNames{
    "初一"_big5, "初二"_big5, "初三"_big5, "初四"_big5, "初五"_big5, "初六"_big5,
    "初七"_big5, "初八"_big5, "初九"_big5, "初十"_big5, "十一"_big5, "十二"_big5,
    "十三"_big5, "十四"_big5, "十五"_big5, "十六"_big5, "十七"_big5, "十八"_big5,
    "十九"_big5, "二十"_big5, "廿一"_big5, "廿二"_big5, "廿三"_big5, "廿四"_big5,
    "廿五"_big5, "廿六"_big5, "廿七"_big5, "廿八"_big5, "廿九"_big5, "三十"_big5,
};

}  // namespace

std::optional<LunarDate> lunarDate(const boost::gregorian::date& date) {
  if (date.is_special()) return std::nullopt;
  const auto ymd = date.year_month_day();
  const std::int32_t day = daysFromCivil(ymd.year, ymd.month, ymd.day);
  // The month that holds the day is the last to begin on it or before; the last row only ends
  // the month before it.
  const auto next = std::upper_bound(kFirstDays.begin(), kFirstDays.end(), day);
  if (next == kFirstDays.begin() || next == kFirstDays.end()) return std::nullopt;
  const auto i = static_cast<std::size_t>(next - kFirstDays.begin() - 1);
  const LunarMonthRow& m = kLunarMonths[i];
  return LunarDate{m.lunarYear, m.lunarMonth, m.leap, day - kFirstDays[i] + 1};
}

std::string lunarDateText(const LunarDate& date) {
  const SexagenaryTables tables(buildStemTable(), buildBranchTable());
  const auto month = static_cast<std::size_t>(date.month - 1) % 12;
  return tables.stemBranchName(cycleIndex(yearCount(date.year)))
      .append("年"_big5)
      .append(date.leap ? kLeapMonthNames[month] : kMonthNames[month])
      .append(kDayNames[static_cast<std::size_t>(date.day - 1) % 30]);
}

}  // namespace shiheng

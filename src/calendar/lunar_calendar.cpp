#include "calendar/lunar_calendar.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace shiheng {
namespace {

// One lunar month: the new moon that begins it (on the almanacs' clock, Beijing mean time before
// 1929 and UTC+8 from 1929; its date is the first day), then the lunar year, the month and the
// leap flag; in a month of the Qing years that the court's calendar began on another day, the
// days from the new moon's date to that first day.
struct LunarMonthRow {
  int year, month, day, hour, minute, second;
  int lunarYear;
  int lunarMonth;  // [1:12]
  bool leap;
  int courtShift = 0;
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
    days[i] = daysFromCivil(kLunarMonths[i].year, kLunarMonths[i].month, kLunarMonths[i].day) +
              kLunarMonths[i].courtShift;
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
  for (std::size_t i = 0; i < kMonths; ++i) {
    const LunarMonthRow& m = kLunarMonths[i];
    if (m.leap) {
      if (m.lunarYear == lastLeapYear) return false;
      lastLeapYear = m.lunarYear;
    }
    if (m.lunarMonth == 1 && !m.leap &&
        (kFirstDays[i] < daysFromCivil(m.lunarYear, 1, 21) ||
         kFirstDays[i] > daysFromCivil(m.lunarYear, 2, 20)))
      return false;
  }
  return true;
}
static_assert(yearsAreSound());

// The table covers 1901-2100: its first month holds 1901-01-01, its last begins after 2100.
static_assert(kFirstDays.front() <= daysFromCivil(1901, 1, 1));
static_assert(kFirstDays.back() > daysFromCivil(2100, 12, 31));
static_assert(kLunarMonths.front().lunarMonth == 11 && kLunarMonths.front().lunarYear == 1900);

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

std::variant<boost::gregorian::date, NoCivilDate> civilDate(const LunarDate& lunar) {
  bool monthFound = false;
  // The last row only ends the month before it.
  for (std::size_t i = 0; i + 1 < kMonths; ++i) {
    const LunarMonthRow& m = kLunarMonths[i];
    if (m.lunarYear != lunar.year || m.lunarMonth != lunar.month) continue;
    monthFound = true;
    if (m.leap != lunar.leap) continue;
    if (lunar.day < 1 || lunar.day > kFirstDays[i + 1] - kFirstDays[i])
      return NoCivilDate::kNoSuchDay;
    return boost::gregorian::date(1970, 1, 1) +
           boost::gregorian::days(kFirstDays[i] + lunar.day - 1);
  }
  return monthFound && lunar.leap ? NoCivilDate::kNoLeapMonth : NoCivilDate::kOutsideTable;
}

}  // namespace shiheng

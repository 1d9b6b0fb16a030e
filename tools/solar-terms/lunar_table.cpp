#include "lunar_table.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "delta_t.h"
#include "moon.h"
#include "term_file.h"

namespace shiheng::solar {

namespace {

constexpr int kFirstSui = 1900;            // the 歲 from the 冬至 of 1900 holds 1901-01-01
constexpr int kLastSui = 2100;             // the 歲 from the 冬至 of 2100 holds 2100-12-31
constexpr std::int64_t kLastDay = 47'846;  // 2100-12-31, days from 1970-01-01

// The almanacs' clock: Beijing mean time (116°25′ E) until 1928, China Standard Time from 1929.
// An instant before 1929-01-01 00:00 in UTC+8 is reckoned in mean time. Reading "before 1929" on
// the mean-time clock instead would differ only in the 14 min 20 s after it, where lunarCalendar
// checks that nothing falls.
constexpr int kBeijingMeanTime = 7 * 3600 + 45 * 60 + 40;  // UTC+7:45:40
constexpr int kChinaStandardTime = 8 * 3600;               // UTC+8
// 1929-01-01 00:00 in UTC+8, 14975 days before 1970-01-01.
constexpr std::int64_t kStandardTimeFrom = std::int64_t{-14'975} * 86400 - kChinaStandardTime;

int almanacOffset(std::int64_t unixSeconds) {
  return unixSeconds < kStandardTimeFrom ? kBeijingMeanTime : kChinaStandardTime;
}

LocalTime almanacTime(std::int64_t unixSeconds) {
  return Zone::fixedOffset(almanacOffset(unixSeconds)).at(unixSeconds);
}

struct Instant {
  std::int64_t seconds;  // civil, from 1970
  std::int64_t day;      // its date on the almanacs' clock
};

Instant instant(std::int64_t seconds) {
  const std::int64_t local = seconds + almanacOffset(seconds);
  return {seconds, local / 86400 - (local % 86400 < 0)};
}

// Term k of year y, for k = 23 the 冬至; the principal terms are the odd k.
std::vector<std::array<std::int64_t, 24>> termsOfYears() {
  std::vector<std::array<std::int64_t, 24>> years;
  for (int y = kFirstSui; y <= kLastSui + 1; ++y) years.push_back(solarTermSeconds(y));
  return years;
}

std::vector<Instant> principalTermInstants(const std::vector<std::array<std::int64_t, 24>>& years) {
  std::vector<Instant> terms;
  terms.push_back(instant(years.front()[23]));
  for (std::size_t y = 1; y < years.size(); ++y)
    for (std::size_t k = 1; k < 24; k += 2) terms.push_back(instant(years[y][k]));
  return terms;
}

// Every new moon from the last before `fromSeconds` to the first after `toSeconds`.
std::vector<Instant> newMoons(std::int64_t fromSeconds, std::int64_t toSeconds) {
  constexpr double kUnixDaysAtJ2000 = 10'957.5;
  constexpr double kSynodicMonth = 29.530588861;
  const double fromTt = static_cast<double>(fromSeconds) / 86400 - kUnixDaysAtJ2000;
  // A lunation early, as the true new moon may precede the mean one by most of a day.
  int k = static_cast<int>(std::floor((fromTt - meanNewMoon(0)) / kSynodicMonth)) - 1;
  std::vector<Instant> moons;
  do {
    moons.push_back(instant(civilUnixSeconds(newMoonNear(meanNewMoon(k++)))));
  } while (moons.back().seconds <= toSeconds);
  return moons;
}

// Days from 1970-01-01 (H. Hinnant's days_from_civil).
std::int64_t daysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  return std::int64_t{era} * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
}

std::int64_t newMoonDay(const LunarMonth& m) {
  return daysFromCivil(m.newMoon.year, m.newMoon.month, m.newMoon.day);
}

}  // namespace

void applyCourtMonths(std::vector<LunarMonth>& months, std::span<const CourtMonth> court) {
  constexpr int kLastQingYear = 1911;
  for (const CourtMonth& c : court) {
    if (c.year > kLastQingYear) throw std::logic_error("a court month after the Qing years");
    const auto m = std::find_if(months.begin(), months.end(), [&](const LunarMonth& x) {
      return x.year == c.year && x.month == c.month && x.leap == c.leap;
    });
    if (m == months.end()) throw std::logic_error("a court month that the reckoning lacks");
    const std::int64_t day = daysFromCivil(c.firstYear, c.firstMonth, c.firstDay);
    // The court's older method moves a first day across one midnight, never more; a published
    // day that the reckoning gives already is a row to remove.
    if (std::abs(day - newMoonDay(*m)) != 1)
      throw std::logic_error("a court month not one day off the reckoning");
    m->firstDay = day;
  }
}

LunarCalendar lunarCalendar() {
  const auto years = termsOfYears();
  const auto terms = principalTermInstants(years);
  // 29.5 days on each side of the first and last 冬至 reach the months that hold them.
  const auto moons = newMoons(years.front()[23] - 30 * 86400, years.back()[23]);
  for (std::size_t i = 1; i < moons.size(); ++i) {
    const auto length = moons[i].day - moons[i - 1].day;
    if (length != 29 && length != 30)
      throw std::logic_error("a lunar month of neither 29 nor 30 days");
  }
  const auto inTheChangeOfClock = [](const Instant& t) {
    return t.seconds >= kStandardTimeFrom &&
           t.seconds < kStandardTimeFrom + kChinaStandardTime - kBeijingMeanTime;
  };
  if (std::any_of(moons.begin(), moons.end(), inTheChangeOfClock) ||
      std::any_of(terms.begin(), terms.end(), inTheChangeOfClock))
    throw std::logic_error("a new moon or principal term in the first quarter hour of 1929");

  // The month that holds a day: the last that begins on it or before.
  const auto monthOf = [&](std::int64_t day) {
    const auto next = std::upper_bound(moons.begin(), moons.end(), day,
                                       [](std::int64_t d, const Instant& m) { return d < m.day; });
    if (next == moons.begin() || next == moons.end())
      throw std::logic_error("day outside the new moons");
    return static_cast<std::size_t>(next - moons.begin() - 1);
  };
  const auto holdsPrincipalTerm = [&](std::size_t m) {
    return std::any_of(terms.begin(), terms.end(), [&](const Instant& t) {
      return t.day >= moons[m].day && t.day < moons[m + 1].day;
    });
  };

  LunarCalendar calendar;
  for (const Instant& t : terms) calendar.principalTerms.push_back(almanacTime(t.seconds));
  std::vector<LunarMonth>& months = calendar.months;
  for (int sui = kFirstSui; sui <= kLastSui; ++sui) {
    const auto y = static_cast<std::size_t>(sui - kFirstSui);
    const std::size_t first = monthOf(instant(years[y][23]).day);
    const std::size_t end = monthOf(instant(years[y + 1][23]).day);
    const std::size_t count = end - first;
    if (count != 12 && count != 13) throw std::logic_error("a 歲 of neither 12 nor 13 months");
    std::size_t leap = end;  // none
    if (count == 13)
      for (std::size_t m = first + 1; m < end && leap == end; ++m)
        if (!holdsPrincipalTerm(m)) leap = m;
    if (count == 13 && leap == end)
      throw std::logic_error("13 months and none without a principal term");

    int number = 11;
    int year = sui;
    for (std::size_t m = first; m < end; ++m) {
      const bool isLeap = m == leap;
      if (m != first && !isLeap) {
        number = number % 12 + 1;
        if (number == 1) year = sui + 1;
      }
      months.push_back({almanacTime(moons[m].seconds), moons[m].day, year, number, isLeap});
      if (moons[m].day > kLastDay) {
        applyCourtMonths(months, kCourtCalendarMonths);
        for (std::size_t i = 1; i < months.size(); ++i) {
          const auto length = months[i].firstDay - months[i - 1].firstDay;
          if (length != 29 && length != 30)
            throw std::logic_error("a court month makes a month of neither 29 nor 30 days");
        }
        return calendar;
      }
    }
  }
  throw std::logic_error("the last 歲 ends before 2100-12-31");
}

std::string lunarTableText(const std::vector<LunarMonth>& months) {
  std::string text =
      "// Generated by tools/solar-terms/lunar-table; do not edit. The lunar months from the one\n"
      "// holding 1901-01-01 to the first after 2100-12-31: the new moon that begins each, to the\n"
      "// second, on the almanacs' clock (Beijing mean time, UTC+7:45:40, before 1929; UTC+8 from\n"
      "// 1929): its date is the month's first day; the lunar year (the Gregorian year of its\n"
      "// 正月初一), the month and whether it is a leap month. A month of the Qing years that the\n"
      "// court's calendar (時憲書) began on another day adds the days from the new moon's date "
      "to\n"
      "// its published first day (tools/solar-terms/lunar_table.h, kCourtCalendarMonths).\n"
      "// clang-format off\n"
      "inline constexpr std::array<LunarMonthRow, " +
      std::to_string(months.size()) + "> kLunarMonths{{\n";
  for (const LunarMonth& m : months) {
    char row[96];
    const LocalTime& t = m.newMoon;
    const std::int64_t shift = m.firstDay - newMoonDay(m);
    std::snprintf(row, sizeof row, "    {%d, %2d, %2d, %2d, %2d, %2d, %d, %2d, %s", t.year, t.month,
                  t.day, t.hour, t.minute, t.second, m.year, m.month, m.leap ? "true" : "false");
    text += row;
    text += shift == 0 ? "},\n" : ", " + std::to_string(shift) + "},  // 時憲書\n";
  }
  return text + "}};\n// clang-format on\n";
}

}  // namespace shiheng::solar

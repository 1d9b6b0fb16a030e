#include "lunar_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <span>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace shiheng::solar {
namespace {

std::int64_t dayOf(const LocalTime& t) {
  // Days from civil (H. Hinnant).
  const int y = t.year - (t.month <= 2);
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (t.month + (t.month > 2 ? -3 : 9)) + 2) / 5 + t.day - 1;
  return std::int64_t{era} * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
}

// Seconds from the nearest midnight, negative before it.
int fromMidnight(const LocalTime& t) {
  const int s = t.hour * 3600 + t.minute * 60 + t.second;
  return s < 43200 ? s : s - 86400;
}

std::string shown(const LocalTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

// The compiled-in table is the tool's output, byte for byte. Where a new moon or a principal
// term falls within two minutes of a midnight on the almanacs' clock, a month's first day or its
// principal term hangs on seconds: on the ephemeris (eraMoon98 is good to a few seconds, half a
// minute at worst) and on ΔT. They are listed in the log and in doc/lunar-calendar.md.
TEST(LunarTable, RegeneratesByteForByte) {
  const LunarCalendar calendar = lunarCalendar();
  std::ifstream file(std::string(SHIHENG_SOURCE_DIR) + "/src/calendar/lunar_table.inc",
                     std::ios::binary);
  ASSERT_TRUE(file);
  std::ostringstream shipped;
  shipped << file.rdbuf();
  EXPECT_EQ(shipped.str(), lunarTableText(calendar.months));

  // The court's calendar moves the 四月 of 1906 to its published first day, 04-24, though the
  // new moon fell at 23:52 on the 23rd in mean time; the row keeps the new moon and adds the day.
  // (One test, as the calendar takes seconds to compute.)
  const auto fourth =
      std::find_if(calendar.months.begin(), calendar.months.end(),
                   [](const LunarMonth& m) { return m.year == 1906 && m.month == 4; });
  ASSERT_NE(fourth, calendar.months.end());
  ASSERT_FALSE(fourth->leap);
  EXPECT_EQ(shown(fourth->newMoon), "1906-04-23 23:52:15");
  EXPECT_EQ(fourth->firstDay, dayOf({1906, 4, 24, 0, 0, 0, 0}));
  EXPECT_EQ(fourth->firstDay - std::prev(fourth)->firstDay, 30);  // 三月三十 is 04-23
  EXPECT_EQ(std::next(fourth)->firstDay - fourth->firstDay, 29);  // 閏四月 from 05-23
  EXPECT_NE(lunarTableText(calendar.months)
                .find("    {1906,  4, 23, 23, 52, 15, 1906,  4, false, 1},  // 時憲書\n"),
            std::string::npos);

  constexpr int kMargin = 120;
  std::cout << "new moons within two minutes of midnight (UTC+7:45:40 before 1929, UTC+8 after):\n";
  for (const auto& m : calendar.months)
    if (std::abs(fromMidnight(m.newMoon)) <= kMargin)
      std::cout << "  " << shown(m.newMoon) << "  begins lunar " << m.year
                << (m.leap ? " leap " : " ") << "month " << m.month << "\n";
  // A principal term matters only on a month's first day or the day before it.
  std::cout << "principal terms within two minutes of midnight next to a month's first day:\n";
  for (const LocalTime& t : calendar.principalTerms) {
    if (std::abs(fromMidnight(t)) > kMargin) continue;
    const std::int64_t day = dayOf(t);
    for (const auto& m : calendar.months)
      if (m.firstDay == day || m.firstDay == day + 1)
        std::cout << "  " << shown(t) << "  next to the first day of lunar " << m.year
                  << (m.leap ? " leap " : " ") << "month " << m.month << "\n";
  }
}

// A court month that the reckoning lacks, that falls after the Qing years, or that is not one day
// off the reckoning is a mistaken row, and the table is not written.
TEST(LunarTable, RefusesAMistakenCourtMonth) {
  const std::vector<LunarMonth> months{
      {{1906, 3, 25, 7, 37, 34, 0}, dayOf({1906, 3, 25, 0, 0, 0, 0}), 1906, 3, false},
      {{1906, 4, 23, 23, 52, 15, 0}, dayOf({1906, 4, 23, 0, 0, 0, 0}), 1906, 4, false},
      {{1913, 2, 6, 12, 0, 0, 0}, dayOf({1913, 2, 6, 0, 0, 0, 0}), 1913, 1, false},
  };
  const CourtMonth kMistakes[] = {
      {1906, 4, true, 1906, 4, 24},   // no such leap month
      {1906, 5, false, 1906, 5, 23},  // not in the months
      {1913, 1, false, 1913, 2, 7},   // the Republic's calendar
      {1906, 4, false, 1906, 4, 23},  // the reckoning's own day
      {1906, 4, false, 1906, 4, 25},  // two days off
  };
  for (const CourtMonth& c : kMistakes) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << (c.leap ? " leap" : ""));
    auto copy = months;
    EXPECT_THROW(applyCourtMonths(copy, std::span(&c, 1)), std::logic_error);
  }
  auto copy = months;
  applyCourtMonths(copy, kCourtCalendarMonths);
  EXPECT_EQ(copy[1].firstDay, dayOf({1906, 4, 24, 0, 0, 0, 0}));
  EXPECT_EQ(copy[0].firstDay, months[0].firstDay);
}

}  // namespace
}  // namespace shiheng::solar

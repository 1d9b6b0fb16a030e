#include "lunar_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>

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
// minute at worst) and on ΔT. They are listed in the log and the README.
TEST(LunarTable, RegeneratesByteForByte) {
  const LunarCalendar calendar = lunarCalendar();
  std::ifstream file(std::string(SHIHENG_SOURCE_DIR) + "/src/calendar/lunar_table.inc",
                     std::ios::binary);
  ASSERT_TRUE(file);
  std::ostringstream shipped;
  shipped << file.rdbuf();
  EXPECT_EQ(shipped.str(), lunarTableText(calendar.months));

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

}  // namespace
}  // namespace shiheng::solar

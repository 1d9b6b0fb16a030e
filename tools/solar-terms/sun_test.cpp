#include "sun.h"

#include <gtest/gtest.h>

#include "delta_t.h"

namespace shiheng::solar {
namespace {

// Meeus, Astronomical Algorithms (2nd ed.), example 25.b: 1992 October 13.0 TD from the full
// VSOP87 theory, geometric longitude 199°54'26.18" (FK5), nutation +15.908", aberration
// -20.539", so apparent 199°54'21.549". Meeus truncates the theory to about 0.1".
TEST(ApparentSolarLongitude, MatchesMeeusWorkedExample) {
  const double tt = ttDaysOfUtc(1992, 10, 13);  // a date at 0h, used here as TD
  EXPECT_NEAR(apparentSolarLongitude(tt), 199 + 54 / 60.0 + 21.549 / 3600, 0.1 / 3600);
}

TEST(SolarLongitudeCrossing, FindsTheInstantFromAGuessDaysAway) {
  struct Case {
    double degrees;
    double guessOffsetDays;  // from 2024-01-01
  };
  // 0° crosses the wrap of the longitude; guesses fall before and after the instant.
  constexpr Case kCases[] = {{285, 1}, {0, 75}, {0, 83}, {90, 168}, {270, 358}, {359.5, 82}};
  const double base = ttDaysOfUtc(2024, 1, 1);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.degrees);
    const double t = solarLongitudeCrossing(c.degrees, base + c.guessOffsetDays);
    double longitude = apparentSolarLongitude(t);
    if (longitude > 359.99 && c.degrees == 0) longitude -= 360;
    EXPECT_NEAR(longitude, c.degrees, 1e-8);
    EXPECT_NEAR(t, base + c.guessOffsetDays, 10);  // the nearest crossing, not a year away
  }
}

}  // namespace
}  // namespace shiheng::solar

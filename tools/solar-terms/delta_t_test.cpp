#include "delta_t.h"

#include <gtest/gtest.h>

namespace shiheng::solar {
namespace {

// TT − UT1 as the Astronomical Almanac tabulates it (observed values, seconds) at the start
// of each year. Where UTC is defined by leap seconds the tool gives TT − UTC, which differs
// from these by |UT1 − UTC| < 0.9 s; elsewhere the model's own error shows.
TEST(TtMinusCivil, AgreesWithObservedDeltaT) {
  struct Case {
    int year;
    double deltaT;
  };
  constexpr Case kCases[] = {
      {1900, -2.79}, {1910, 10.38}, {1920, 21.16}, {1930, 24.02}, {1940, 24.33},
      {1950, 29.15}, {1960, 33.15}, {1970, 40.18}, {1980, 50.54}, {1990, 56.86},
      {2000, 63.83}, {2013, 67.3},  {2024, 69.2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.year);
    EXPECT_NEAR(ttMinusCivil(ttDaysOfUtc(c.year, 1, 1)), c.deltaT, 1.0);
  }
}

// The model is shifted to meet the leap-second table; a step at either join would move every
// term near it.
TEST(TtMinusCivil, ContinuousWhereTheLeapSecondTableBeginsAndEnds) {
  for (const int year : {1960, 2026}) {
    SCOPED_TRACE(year);
    const double join = ttDaysOfUtc(year, 1, 1) + 60.0 / 86400;
    const double minute = 60.0 / 86400;
    EXPECT_NEAR(ttMinusCivil(join - minute), ttMinusCivil(join + minute), 0.01);
  }
}

// The leap second at the end of 2016: the table is read at the UTC date, not the TT date,
// which runs 68 s ahead.
TEST(TtMinusCivil, StepsExactlyAtALeapSecond) {
  const double midnight = ttDaysOfUtc(2017, 1, 1);
  const double second = 1.0 / 86400;
  EXPECT_NEAR(ttMinusCivil(midnight + 68.184 * second - 2 * second), 68.184, 1e-6);
  EXPECT_NEAR(ttMinusCivil(midnight + 69.184 * second + 2 * second), 69.184, 1e-6);
  EXPECT_NEAR(ttMinusCivil(midnight + 30 * second), 68.184, 1e-6);
}

// Beyond the table the extrapolation keeps growing, as the Earth's tidal braking demands.
TEST(DeltaTModel, GrowsAfterTheTable) {
  EXPECT_GT(deltaTModel(2050), deltaTModel(2030));
  EXPECT_GT(deltaTModel(2100), deltaTModel(2050));
  EXPECT_LT(deltaTModel(2100), 300);
}

}  // namespace
}  // namespace shiheng::solar

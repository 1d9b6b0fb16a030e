#include "delta_t.h"

#include <gtest/gtest.h>

namespace shiheng::solar {
namespace {

// TT − UT1 as the Astronomical Almanac tabulates it (observed values, seconds) at the start
// of each year. Before 1960 civil time followed UT1 and the model's own error shows; where UTC
// is defined by leap seconds the tool gives TT − UTC, which differs by |UT1 − UTC| < 0.9 s.
TEST(TtMinusCivil, AgreesWithObservedDeltaT) {
  struct Case {
    int year;
    double deltaT;
    double tolerance;
  };
  constexpr Case kCases[] = {
      {1900, -2.79, 0.3}, {1910, 10.38, 0.3}, {1920, 21.16, 0.3}, {1930, 24.02, 0.3},
      {1940, 24.33, 0.3}, {1950, 29.15, 0.3}, {1960, 33.15, 0.3}, {1970, 40.18, 0.9},
      {1980, 50.54, 0.9}, {1990, 56.86, 0.9}, {2000, 63.83, 0.9}, {2013, 67.3, 0.9},
      {2024, 69.2, 0.9},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.year);
    EXPECT_NEAR(ttMinusCivil(ttDaysOfUtc(c.year, 1, 1)), c.deltaT, c.tolerance);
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

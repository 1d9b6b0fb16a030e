// The pillar boundaries close to the charted moment: a moment is rarely known to the minute, and
// one on the other side of a boundary dates the chart by another pillar.
#pragma once

#include <boost/date_time/posix_time/ptime.hpp>
#include <cstdint>
#include <optional>
#include <vector>

#include "calendar/local_time.h"
#include "calendar/solar_term_table.h"
#include "vocabulary/cycle.h"

namespace shiheng {

// The widest margin, in minutes. A day: the next year's 小寒 never falls before 4 January, so the
// two data files that date a moment hold every 節 within a day of it.
inline constexpr int kMaxMarginMinutes = 24 * 60;
inline constexpr int kDefaultMarginMinutes = 15;

struct NearBoundary {
  Pillar pillar;
  boost::posix_time::ptime boundary;  // on the wall clock, as it reads when the pillar turns
  std::int64_t seconds;               // from the moment to the boundary; negative when past
  std::int64_t minutes;               // the same in whole minutes, rounded toward zero
  StemBranch other;                   // the pillar on the other side of the boundary
  std::optional<std::size_t> term;    // the 節 (place in jieQi) where a year or month turns

  friend bool operator==(const NearBoundary&, const NearBoundary&) = default;
};

// Every boundary no more than `marginMinutes` before or after `moment` where a pillar changes:
// the year at 立春, the month at each 節 (from `monthTerms`), the day at `dayStartHour` (0, or 23
// for the schools that turn the day at 23:00) and the hour at each odd hour of the process's wall
// clock (`wall`); in time order, year before month at 立春. None when the margin is 0.
std::vector<NearBoundary> nearBoundaries(const std::vector<TermTime>& monthTerms, Instant moment,
                                         const FourPillars& pillars, int marginMinutes,
                                         int dayStartHour = 0, const WallClock& wall = WallClock());

}  // namespace shiheng

// Absolute time and wall-clock time, and the one place where they meet.
//
// A solar term and the clock's reading are instants; the day and hour of a chart are read off the
// wall clock. The wall clock is the process's zone: TZ, else the system's (/etc/localtime), with
// its daylight saving, as the C library applies it.
#pragma once

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/ptime.hpp>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace shiheng {

// Seconds since 1970-01-01 00:00:00 UTC, without leap seconds, as the system clock counts.
using Instant = std::chrono::sys_seconds;

struct LocalTime {
  boost::posix_time::ptime civil;  // the wall clock, to the second
  int utcOffsetSeconds = 0;        // civil minus UTC, daylight saving included
};

// The system clock, to the second.
Instant readClock();

class ZoneFile;

// The wall clock of the process's zone, the zone looked up once for many readings: each reading
// of localTimeAt asks the environment for TZ anew.
class WallClock {
 public:
  WallClock();  // the zone that TZ names now

  // The wall clock at `t`; empty when the C library cannot give it or the year lies outside
  // 1400-9999.
  std::optional<LocalTime> at(Instant t) const;
  // The date that the wall clock shows at `t`, on the same terms.
  std::optional<boost::gregorian::date> dateAt(Instant t) const;

 private:
  std::shared_ptr<const ZoneFile> zone_;  // null where the C library is asked
};

// The wall clock of the process's zone at `t`, as WallClock gives it.
std::optional<LocalTime> localTimeAt(Instant t);

// The instants at which the wall clock of the process's zone reads `civil`, earliest first:
// one as a rule, none inside a gap that the zone skips (spring forward), two inside an hour
// that it repeats (fall back).
std::vector<Instant> instantsAt(const boost::posix_time::ptime& civil);

// The instant that a wall-clock time of the process's zone stands for: the first of the two in an
// hour that the clock repeats (fall back), so that a time of the repeated hour is read as the
// clock first showed it; empty in a gap that it skips (spring forward), which no instant shows.
std::optional<Instant> instantOfLocalTime(const boost::posix_time::ptime& civil);

// The first instant at which the wall clock of the process's zone reads `civil` or has passed it:
// the instant of `civil` as instantOfLocalTime gives it, and inside a gap that the zone skips the
// instant at which the clock jumps past it. Where a pillar turns at a wall-clock time, it turns
// then. Empty when the C library cannot give the zone's clock near `civil`.
std::optional<Instant> instantReaching(const boost::posix_time::ptime& civil);

// "2024-03-10 02:30:00", as messages show a wall-clock time.
std::string formatCivil(const boost::posix_time::ptime& civil);

// An offset east of UTC as ISO 8601 writes it: "+08:00", "-04:30", and "+05:21:10" where the
// zone's offset was not whole minutes (local mean time before the standard zones).
std::string isoUtcOffset(int utcOffsetSeconds);

// The instant at which a clock `utcOffsetSeconds` east of UTC reads `civil`.
Instant instantAtOffset(const boost::posix_time::ptime& civil, int utcOffsetSeconds);

// The date that a clock `utcOffsetSeconds` east of UTC shows at `t`; empty outside 1400-9999.
std::optional<boost::gregorian::date> dateAtOffset(Instant t, int utcOffsetSeconds);

}  // namespace shiheng

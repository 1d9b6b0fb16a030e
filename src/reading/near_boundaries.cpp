#include "reading/near_boundaries.h"

#include <algorithm>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <tuple>

namespace shiheng {
namespace {

using boost::posix_time::hours;
using boost::posix_time::ptime;

constexpr std::size_t kSpringBegins = 2;  // 立春 in jieQi

struct Turn {
  Pillar pillar;
  Instant at;
  std::optional<std::size_t> term;
  int steps = 1;       // how far the pillar moves: more than one where a zone skips whole days
  StemBranch other{};  // the pillar on the other side
};

// The wall clock from three hours beyond the margin before the moment to as far after it. Where
// its offset stays the same, every turn within the margin is read off the clock by adding it,
// with no call into the zone rules.
struct Clock {
  LocalTime before, now, after;
  bool steady() const { return before.utcOffsetSeconds == after.utcOffsetSeconds; }
};

// No zone changes its offset and back within the window, so an offset that is the same at both
// ends is the moment's too, and the moment's reading is had by adding it.
std::optional<Clock> clockAround(const WallClock& wall, Instant moment,
                                 std::chrono::seconds window) {
  const auto before = wall.at(moment - window), after = wall.at(moment + window);
  if (!before || !after) return std::nullopt;
  const auto now =
      before->utcOffsetSeconds == after->utcOffsetSeconds
          ? std::optional(LocalTime{before->civil + boost::posix_time::seconds(window.count()),
                                    before->utcOffsetSeconds})
          : wall.at(moment);
  if (!now) return std::nullopt;
  return Clock{*before, *now, *after};
}

// The day turns at each `dayStartHour` o'clock and the hour at each odd hour of the wall clock,
// those within `margin` of the moment.
void addWallClockTurns(std::vector<Turn>& turns, Instant moment, std::chrono::seconds margin,
                       const Clock& clock, int dayStartHour) {
  const bool steady = clock.steady();
  // Near a change of offset, each turn is found exactly, between the clock's readings at the
  // ends of the window.
  const boost::posix_time::seconds span(margin.count());
  const ptime first =
                  steady ? clock.now.civil - span : std::min(clock.before.civil, clock.now.civil),
              last = steady ? clock.now.civil + span : std::max(clock.after.civil, clock.now.civil);
  for (ptime h(first.date(), hours(first.time_of_day().hours())); h <= last; h += hours(1)) {
    const auto hour = h.time_of_day().hours();
    if (hour != dayStartHour && hour % 2 == 0) continue;
    const std::optional<Instant> at =
        steady ? std::optional(instantAtOffset(h, clock.now.utcOffsetSeconds)) : instantReaching(h);
    if (!at || *at < moment - margin || *at > moment + margin) continue;
    if (hour == dayStartHour) turns.push_back({Pillar::kDay, *at, std::nullopt});
    if (hour % 2 == 1) turns.push_back({Pillar::kHour, *at, std::nullopt});
  }
}

}  // namespace

std::vector<NearBoundary> nearBoundaries(const std::vector<TermTime>& monthTerms, Instant moment,
                                         const FourPillars& pillars, int marginMinutes,
                                         int dayStartHour, const WallClock& wall) {
  if (marginMinutes <= 0) return {};
  const std::chrono::seconds margin(std::int64_t{marginMinutes} * 60);
  const auto near = [&](Instant t) { return t >= moment - margin && t <= moment + margin; };

  std::vector<Turn> turns;
  turns.reserve(8);
  for (const TermTime& t : monthTerms) {
    if (!near(t.at)) continue;
    if (t.term == kSpringBegins) turns.push_back({Pillar::kYear, t.at, t.term});
    turns.push_back({Pillar::kMonth, t.at, t.term});
  }
  const std::optional<Clock> clock = clockAround(wall, moment, margin + std::chrono::hours(3));
  if (clock) addWallClockTurns(turns, moment, margin, *clock, dayStartHour);
  std::sort(turns.begin(), turns.end(), [](const Turn& a, const Turn& b) {
    return std::tie(a.at, a.pillar) < std::tie(b.at, b.pillar);
  });
  // Turns of one pillar at one instant are one boundary that moves it further; merged in place.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < turns.size(); ++i) {
    if (kept > 0 && turns[kept - 1].at == turns[i].at && turns[kept - 1].pillar == turns[i].pillar)
      ++turns[kept - 1].steps;
    else
      turns[kept++] = turns[i];
  }
  turns.resize(kept);

  // The moment lies on the later side of a boundary at it (a term reached is a term passed).
  // Each boundary crossed moves the pillar along the sixty-cycle.
  for (Pillar pillar : {Pillar::kYear, Pillar::kMonth, Pillar::kDay, Pillar::kHour}) {
    int steps = 0;
    for (Turn& t : turns)
      if (t.pillar == pillar && t.at > moment)
        t.other = pillarOf(pillars, pillar) + (steps += t.steps);
    steps = 0;
    for (std::size_t i = turns.size(); i-- > 0;)
      if (turns[i].pillar == pillar && turns[i].at <= moment)
        turns[i].other = pillarOf(pillars, pillar) - (steps += turns[i].steps);
  }

  std::vector<NearBoundary> boundaries;
  boundaries.reserve(turns.size());
  for (const Turn& t : turns) {
    const std::int64_t s = (t.at - moment).count();
    std::optional<ptime> civil;
    if (clock && clock->steady())
      civil = clock->now.civil + boost::posix_time::seconds(s);
    else if (const auto local = wall.at(t.at))
      civil = local->civil;
    if (civil) boundaries.push_back({t.pillar, *civil, s, s / 60, t.other, t.term});
  }
  return boundaries;
}

}  // namespace shiheng

// The chart as a value: everything one cast at one dated moment shows, computed once by
// makeChart, as numbers. The renderers in render/ name it from the vocabulary and compute
// nothing.
#pragma once

#include <array>
#include <boost/date_time/posix_time/ptime.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "calendar/lunar_calendar.h"
#include "calendar/solar_term_table.h"
#include "chart/analysis.h"
#include "chart/cast.h"
#include "hexagram/hexagram.h"
#include "vocabulary/cycle.h"
#include "vocabulary/names.h"

namespace shiheng {

// How much of a pillar a chart knows. A moment gives all four whole; the pillars alone give what
// was named, the month's stem only with the year's (五虎遁).
enum class PillarKnown : std::uint8_t { kNone, kBranch, kWhole };

// The charted moment and its four pillars, or the pillars alone, as the classical cases give
// them (「未月庚子日」): then there is no moment, no civil date, zone, offset or 節.
struct DatedMoment {
  std::optional<boost::posix_time::ptime> moment;  // local wall-clock time
  FourPillars pillars;                             // as far as `known` says
  int utcOffsetSeconds = 0;  // of the wall clock at the moment, daylight saving included
  std::string zone{};        // the IANA name of the zone, else TZ as written; may be empty
  std::vector<TermTime> monthTerms{};  // the 節 of the moment's year and the year before
  // The day pillar turns at 23:00 rather than at 00:00 (so from 23:00 it is the next day's).
  bool dayFromElevenPm = false;
  std::array<PillarKnown, 4> known{PillarKnown::kWhole, PillarKnown::kWhole, PillarKnown::kWhole,
                                   PillarKnown::kWhole};  // by Pillar
  // Where the data files of later years are read, for the dates of the timing (應期); none where
  // the terms above are all there is.
  std::optional<DataPlaces> dataPlaces{};
};

// The pillar when the chart knows it whole, else none.
constexpr std::optional<StemBranch> knownPillar(const DatedMoment& dated, Pillar p) {
  if (dated.known[static_cast<std::size_t>(p)] != PillarKnown::kWhole) return std::nullopt;
  return pillarOf(dated.pillars, p);
}
// The pillar's branch when the chart knows it, else none.
constexpr std::optional<BranchIndex> knownBranch(const DatedMoment& dated, Pillar p) {
  if (dated.known[static_cast<std::size_t>(p)] == PillarKnown::kNone) return std::nullopt;
  return pillarOf(dated.pillars, p).branch;
}

// The pillars a classical case names: always the month's branch and the day, the year and the
// hour's branch when it names them.
struct GivenPillars {
  std::optional<StemBranch> year;
  BranchIndex month;
  StemBranch day;
  std::optional<BranchIndex> hour;
};

// 五虎遁: the stem of the month `month` in a year of stem `year` (甲己之年丙作首: 丙寅).
constexpr StemIndex monthStem(StemIndex year, BranchIndex month) {
  // The year's months run from 寅; each pair of year stems starts them two stems on.
  return StemIndex(2 * year.place() + 2) + (month - BranchIndex(2));
}
// 五鼠遁: the stem of the hour `hour` on a day of stem `day` (甲己還加甲: 甲子).
constexpr StemIndex hourStem(StemIndex day, BranchIndex hour) {
  return StemIndex(2 * day.place()) + hour.place();
}

// A chart's date from the pillars alone: no moment, and the stems that follow from the ones given.
DatedMoment fromPillars(const GivenPillars& given);

// The instant as the data files in `places` date it, on the local clock. Throws what the data-file
// loader throws, with its message.
DatedMoment dateInstant(const Instant& instant, const DataPlaces& places);

// A civil date of the local clock, dated as a whole day (an event known by its day alone): the day
// pillar is the date's, the year and month pillars those at the day's end, so that a 節 (立春
// among them) that begins on the date counts from that day, as the almanacs turn the month on it.
// Throws std::invalid_argument when the local clock cannot give the date's end, and what
// dateInstant throws.
DatedMoment dateDay(boost::gregorian::date date, const DataPlaces& places);

// The moment dated by the schools that turn the day at 23:00: from 23:00 the next day's pillar.
DatedMoment withDayFromElevenPm(DatedMoment dated);

// The civil date whose day the day pillar is: the moment's, or the next one from 23:00 where the
// day turns then; none without a moment.
std::optional<boost::gregorian::date> dayPillarDate(const DatedMoment& dated);

// A hexagram as the chart shows it.
struct ChartHexagram {
  HexagramIndex hexagram;
  LinePattern pattern;
  TrigramIndex palace;
  ElementIndex palaceElement;
  Generation generation{};
  ShiYing shiYing{};

  friend constexpr bool operator==(const ChartHexagram&, const ChartHexagram&) = default;
};

// Every value the chart shows, columns by chart row (top line first).
struct Chart {
  DatedMoment dated;
  std::optional<LunarDate> lunar;  // of the moment's civil date; empty outside the table or
                                   // without a moment
  RollYao values;                  // the cast as drawn, by chart row
  Casting casting;                 // how it was drawn
  CastLines cast;
  ChartHexagram primary;  // 本卦
  ChartHexagram changed;  // 變卦
  HexagramIndex nuclear;  // 互卦 of the primary
  SixBeasts beasts;
  // The Najia; the pure hexagram is the primary's palace trigram over itself.
  SixStemBranches primaryLines, changedLines, pureLines;
  SixRelatives primaryKin, changedKin;            // both judged against the primary's palace
  std::array<std::optional<Relative>, 6> hidden;  // the hidden spirit (伏神) on each row
  std::array<BranchIndex, 2> voids;               // 旬空 of the day pillar
};

// The beasts and the void branches follow the moment's day pillar; the lunar date its civil date.
Chart makeChart(const DatedMoment& dated, const RollYao& values, const Casting& casting = {});

}  // namespace shiheng

#include "chart/chart.h"

#include <chrono>
#include <stdexcept>

#include "calendar/sexagenary_calendar.h"
#include "calendar/zone_name.h"
#include "vocabulary/big5.h"

namespace shiheng {
namespace {

constexpr ChartHexagram chartHexagram(const Hexagram& h) {
  constexpr TrigramTable trigrams = buildTrigramTable();
  constexpr ElementTable elements = buildElementTable();
  const Trigram palace = trigrams.byName(h.palace());
  return {h.index(),
          h.pattern(),
          TrigramIndex(palace.number - 1),
          ElementIndex(elements.byName(palace.element).number - 1),
          static_cast<Generation>(h.generation()),
          h.shiYing()};
}

// Every hexagram as the chart shows it, by line pattern.
constexpr auto kByPattern = [] {
  std::array<ChartHexagram, 64> table{};
  for (const Hexagram& h : buildHexagramTable().records) table[h.pattern().bits] = chartHexagram(h);
  return table;
}();

constexpr const ChartHexagram& hexagramOf(LinePattern p) {
  return kByPattern[p.bits & 63u];
}

}  // namespace

DatedMoment dateInstant(const Instant& instant, const DataPlaces& places) {
  SexagenaryCalendar calendar(SexagenaryTables(buildStemTable(), buildBranchTable()), instant,
                              places);
  calendar.compute();
  const std::string key("干支"_big5);
  return {
      calendar.currentMoment(),
      {stemBranchOf(calendar.yearPillar().at(key)), stemBranchOf(calendar.monthPillar().at(key)),
       stemBranchOf(calendar.dayPillar().at(key)), stemBranchOf(calendar.hourPillar().at(key))},
      calendar.utcOffsetSeconds(),
      localZoneName(),
      calendar.monthTerms(),
      false,
      {PillarKnown::kWhole, PillarKnown::kWhole, PillarKnown::kWhole, PillarKnown::kWhole},
      places};
}

DatedMoment dateDay(boost::gregorian::date date, const DataPlaces& places) {
  // The last second before the clock reaches the next day: inside a gap that the zone skips at
  // midnight, the last second before the jump.
  const auto next = instantReaching(boost::posix_time::ptime(date + boost::gregorian::days(1)));
  if (!next) throw std::invalid_argument("no local clock at the end of the date");
  DatedMoment dated = dateInstant(*next - std::chrono::seconds(1), places);
  if (!dated.moment || dated.moment->date() != date)
    throw std::invalid_argument("the local clock skips the date");
  return dated;
}

DatedMoment fromPillars(const GivenPillars& given) {
  DatedMoment dated;
  const auto set = [&](Pillar p, StemBranch sb, PillarKnown known) {
    dated.pillars[static_cast<std::size_t>(p)] = sb;
    dated.known[static_cast<std::size_t>(p)] = known;
  };
  set(Pillar::kYear, given.year.value_or(StemBranch{}),
      given.year ? PillarKnown::kWhole : PillarKnown::kNone);
  set(Pillar::kMonth,
      {given.year ? monthStem(given.year->stem, given.month) : StemIndex{}, given.month},
      given.year ? PillarKnown::kWhole : PillarKnown::kBranch);
  set(Pillar::kDay, given.day, PillarKnown::kWhole);
  const BranchIndex hour = given.hour.value_or(BranchIndex{});
  set(Pillar::kHour, {hourStem(given.day.stem, hour), hour},
      given.hour ? PillarKnown::kWhole : PillarKnown::kNone);
  return dated;
}

DatedMoment withDayFromElevenPm(DatedMoment dated) {
  if (!dated.moment) return dated;
  if (!dated.dayFromElevenPm && dated.moment->time_of_day().hours() == 23)
    dated.pillars[static_cast<std::size_t>(Pillar::kDay)] =
        pillarOf(dated.pillars, Pillar::kDay) + 1;
  dated.dayFromElevenPm = true;
  return dated;
}

std::optional<boost::gregorian::date> dayPillarDate(const DatedMoment& dated) {
  if (!dated.moment) return std::nullopt;
  boost::gregorian::date date = dated.moment->date();
  if (dated.dayFromElevenPm && dated.moment->time_of_day().hours() == 23)
    date += boost::gregorian::days(1);
  return date;
}

Chart makeChart(const DatedMoment& dated, const RollYao& values, const Casting& casting) {
  Chart c{};
  c.dated = dated;
  c.casting = casting;
  if (dated.moment) c.lunar = lunarDate(dated.moment->date());
  c.values = values;
  c.cast = makeCastLines(values);
  c.primary = hexagramOf(c.cast.primaryPattern());
  c.changed = hexagramOf(c.cast.changedPattern());
  c.nuclear = hexagramOf(nuclearPattern(c.primary.pattern)).hexagram;
  const StemBranch day = pillarOf(dated.pillars, Pillar::kDay);
  c.beasts = sixBeast(day.stem);
  const auto linesOf = [](const ChartHexagram& h) {
    // The upper trigram is lines 4 to 6, the pattern's bits 2 to 0; the lower bits 5 to 3.
    return najia(trigramOf(h.pattern.bits & 7u), trigramOf(h.pattern.bits >> 3));
  };
  c.primaryLines = linesOf(c.primary);
  c.changedLines = linesOf(c.changed);
  c.pureLines = najia(c.primary.palace, c.primary.palace);
  // The changed lines are named against the primary hexagram's palace, not their own.
  c.primaryKin = sixKin(c.primary.palaceElement, c.primaryLines);
  c.changedKin = sixKin(c.primary.palaceElement, c.changedLines);
  c.hidden = hiddenSpirits(c.primaryKin, sixKin(c.primary.palaceElement, c.pureLines));
  c.voids = voidBranches(day);
  return c;
}

}  // namespace shiheng

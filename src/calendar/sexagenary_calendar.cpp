#include "calendar/sexagenary_calendar.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <stdexcept>
#include <utility>

#include "calendar/solar_term_names.h"
#include "vocabulary/big5.h"

namespace shiheng {

SexagenaryTables::SexagenaryTables(StemTable stemTable, BranchTable branchTable)
    : stems(std::move(stemTable)), branches(std::move(branchTable)) {}

std::string SexagenaryTables::stemBranchName(std::uint32_t n) const {
  // Stems repeat every 10 and branches every 12; a remainder of 0 is the last of each.
  const std::uint32_t s = n % 10 == 0 ? 10 : n % 10;
  const std::uint32_t b = n % 12 == 0 ? 12 : n % 12;
  return std::string(stems.byNumber(s).name).append(branches.byNumber(b).name);
}

std::int64_t yearCount(int year) {
  return std::int64_t{year} + 10153917;
}

std::int64_t monthCount(std::int64_t years, int monthNumber) {
  return (years - 1) * 12 + monthNumber;
}

std::int64_t dayCount(const boost::gregorian::date& date) {
  // The Julian day number runs on without a break; 50 lines it up with the cycle.
  return std::int64_t{date.julian_day()} + 50;
}

std::int64_t hourCount(std::int64_t days, int hour) {
  // Periods are two hours starting at odd hours: 1:00-2:59 is the second period of the day.
  // 23:00 rounds up to 12, which is the first period of the next day.
  return (days - 1) * 12 + (hour + 1) / 2 + 1;
}

std::uint32_t cycleIndex(std::int64_t count) {
  return static_cast<std::uint32_t>((count % 60 + 60) % 60);
}

StemBranch stemBranchOfYear(int year) {
  // Place 1 is 甲子, stem 0 and branch 0; place 0, the sixtieth, wraps round to 癸亥.
  const auto place = static_cast<int>(cycleIndex(yearCount(year)));
  return {StemIndex(place - 1), BranchIndex(place - 1)};
}

int monthNumberOfTerm(std::size_t termIndex) {
  // Each month starts at every other term, from 小寒; 大雪 starts month 13, the 子 month that
  // continues the count into the next year's month 1.
  return static_cast<int>(termIndex / 2) + 2;
}

namespace {

LocalTime wallClockAt(Instant t) {
  const auto local = localTimeAt(t);
  if (!local)
    throw ClockError(
        std::string("無法讀取本機的當地時間（系統時鐘或時區設定有誤），無法排盤。\n"_big5));
  return *local;
}

Instant instantOrThrow(const boost::posix_time::ptime& civil) {
  if (civil.is_special()) throw std::invalid_argument("SexagenaryCalendar: no moment to date");
  const auto instant = instantOfLocalTime(civil);
  if (!instant)
    throw std::invalid_argument("SexagenaryCalendar: the local zone skips " + formatCivil(civil));
  return *instant;
}

}  // namespace

SexagenaryCalendar::SexagenaryCalendar(SexagenaryTables tableCopy)
    : SexagenaryCalendar(std::move(tableCopy), readClock()) {}

SexagenaryCalendar::SexagenaryCalendar(SexagenaryTables tableCopy, Instant t, DataPlaces dataPlaces)
    : tables(std::move(tableCopy)),
      moment(t),
      local(wallClockAt(t)),
      places(std::move(dataPlaces)) {}

SexagenaryCalendar::SexagenaryCalendar(SexagenaryTables tableCopy, boost::posix_time::ptime civil,
                                       DataPlaces dataPlaces)
    : SexagenaryCalendar(std::move(tableCopy), instantOrThrow(civil), std::move(dataPlaces)) {}

void SexagenaryCalendar::compute() {
  if (computed) return;
  const int year = local.civil.date().year();
  termsThisYear = loadSolarTermTable(year, places);
  termsLastYear = loadSolarTermTable(year - 1, places);
  yearResults = pillar(computeSexagenaryYearCount());
  monthResults = pillar(computeMonthCount());
  dayResults = pillar(computeDayCount());
  hourResults = pillar(computeHourCount());
  computed = true;
}

std::int64_t SexagenaryCalendar::computeYearCount() const {
  return yearCount(local.civil.date().year());
}

std::int64_t SexagenaryCalendar::computeSexagenaryYearCount() const {
  const int year = local.civil.date().year();
  const auto springBegins = termsThisYear.find(std::string("立春"_big5));
  if (springBegins != termsThisYear.end() && moment < springBegins->second)
    return yearCount(year - 1);
  return yearCount(year);
}

std::optional<std::size_t> SexagenaryCalendar::latestTermThisYear(Instant t) const {
  std::optional<std::size_t> latest;
  for (std::size_t k = 0; k < jieQi.size(); ++k) {
    const auto term = termsThisYear.find(std::string(jieQi[k]));
    if (term != termsThisYear.end() && t >= term->second) latest = k;
  }
  return latest;
}

SolarTermTable SexagenaryCalendar::latestSolarTerm(Instant t) const {
  if (const auto k = latestTermThisYear(t)) {
    const std::string name(jieQi[*k]);
    return {{name, termsThisYear.at(name)}};
  }
  const auto winterSolstice = termsLastYear.find(std::string("冬至"_big5));
  if (winterSolstice != termsLastYear.end()) return {*winterSolstice};
  return {};
}

std::vector<TermTime> SexagenaryCalendar::monthTerms() const {
  std::vector<TermTime> terms;
  for (const SolarTermTable* table : {&termsLastYear, &termsThisYear})
    for (std::size_t k = 0; k < jieQi.size(); k += 2)  // 小寒, 立春, ..., 大雪
      if (const auto term = table->find(std::string(jieQi[k])); term != table->end())
        terms.push_back({k, term->second});
  return terms;
}

int SexagenaryCalendar::monthNumber() const {
  // Before this year's 小寒 the 子 month that began last December is month 1 of this year.
  const auto k = latestTermThisYear(moment);
  return k ? monthNumberOfTerm(*k) : 1;
}

std::int64_t SexagenaryCalendar::computeMonthCount() const {
  return monthCount(computeYearCount(), monthNumber());
}

std::int64_t SexagenaryCalendar::computeDayCount() const {
  return dayCount(local.civil.date());
}

std::int64_t SexagenaryCalendar::computeHourCount() const {
  return hourCount(computeDayCount(), static_cast<int>(local.civil.time_of_day().hours()));
}

PillarResults SexagenaryCalendar::pillar(std::int64_t count) const {
  return {{std::string("積數"_big5), std::to_string(count)},
          {std::string("干支"_big5), tables.stemBranchName(cycleIndex(count))}};
}

}  // namespace shiheng

#include "calendar/local_time.h"

#include <algorithm>
#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <cstdio>
#include <ctime>

#include "calendar/zone_file.h"

namespace shiheng {
namespace {

const boost::gregorian::date kEpochDate(1970, 1, 1);
const boost::posix_time::ptime kEpoch(kEpochDate);

// The seconds that `civil` would be if the wall clock ran on UTC.
std::int64_t secondsAsUtc(const boost::posix_time::ptime& civil) {
  return (civil - kEpoch).total_seconds();
}

// The days from the epoch of the first and the last date that a boost date holds.
const std::int64_t kFirstDay = (boost::gregorian::date(1400, 1, 1) - kEpochDate).days(),
                   kLastDay = (boost::gregorian::date(9999, 12, 31) - kEpochDate).days();

// Seconds since the epoch split into whole days and the seconds of the last.
struct DaySecond {
  std::int64_t day, second;
};
DaySecond split(std::int64_t seconds) {
  const std::int64_t day = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
  return {day, seconds - day * 86400};
}

// The wall clock as the C library gives it.
std::optional<LocalTime> libraryLocalTime(Instant t) {
  tzset();  // localtime_r need not notice a change of TZ by itself
  const auto seconds = static_cast<std::time_t>(t.time_since_epoch().count());
  std::tm tm{};
  if (localtime_r(&seconds, &tm) == nullptr) return std::nullopt;
  const int year = tm.tm_year + 1900;
  if (year < 1400 || year > 9999) return std::nullopt;
  const boost::gregorian::date date(static_cast<unsigned short>(year),
                                    static_cast<unsigned short>(tm.tm_mon + 1),
                                    static_cast<unsigned short>(tm.tm_mday));
  // tm_sec is 60 only on systems whose zones count leap seconds; the chart reads whole minutes.
  const int second = std::min(tm.tm_sec, 59);
  return LocalTime{boost::posix_time::ptime(
                       date, boost::posix_time::time_duration(tm.tm_hour, tm.tm_min, second)),
                   static_cast<int>(tm.tm_gmtoff)};
}

}  // namespace

Instant readClock() {
  return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

WallClock::WallClock() : zone_(processZoneFile()) {}

std::optional<LocalTime> WallClock::at(Instant t) const {
  const std::int64_t seconds = t.time_since_epoch().count();
  const auto offset = zone_ ? zone_->offsetAt(seconds) : std::nullopt;
  if (!offset) return libraryLocalTime(t);
  const DaySecond local = split(seconds + *offset);
  if (local.day < kFirstDay || local.day > kLastDay) return std::nullopt;
  return LocalTime{boost::posix_time::ptime(kEpochDate + boost::gregorian::days(local.day),
                                            boost::posix_time::seconds(local.second)),
                   *offset};
}

std::optional<boost::gregorian::date> WallClock::dateAt(Instant t) const {
  const std::int64_t seconds = t.time_since_epoch().count();
  const auto offset = zone_ ? zone_->offsetAt(seconds) : std::nullopt;
  if (offset) return dateAtOffset(t, *offset);
  const auto local = libraryLocalTime(t);
  if (!local) return std::nullopt;
  return local->civil.date();
}

std::optional<boost::gregorian::date> dateAtOffset(Instant t, int utcOffsetSeconds) {
  const std::int64_t day = split(t.time_since_epoch().count() + utcOffsetSeconds).day;
  if (day < kFirstDay || day > kLastDay) return std::nullopt;
  return kEpochDate + boost::gregorian::days(day);
}

std::optional<LocalTime> localTimeAt(Instant t) {
  return WallClock().at(t);
}

std::vector<Instant> instantsAt(const boost::posix_time::ptime& civil) {
  // The wall clock reads `civil` at u - offset for an offset that is in force at that instant.
  // Every offset in force within 18 hours of u is sampled (no zone keeps an offset for less
  // than half an hour), and each candidate is checked against the zone itself.
  const WallClock clock;
  const std::int64_t u = secondsAsUtc(civil);
  std::vector<int> offsets;
  for (std::int64_t s = u - 18 * 3600; s <= u + 18 * 3600; s += 1800)
    if (const auto local = clock.at(Instant(std::chrono::seconds(s))))
      if (std::find(offsets.begin(), offsets.end(), local->utcOffsetSeconds) == offsets.end())
        offsets.push_back(local->utcOffsetSeconds);
  std::vector<Instant> instants;
  for (const int offset : offsets) {
    const Instant t(std::chrono::seconds(u - offset));
    const auto local = clock.at(t);
    if (local && local->civil == civil && local->utcOffsetSeconds == offset) instants.push_back(t);
  }
  std::sort(instants.begin(), instants.end());
  instants.erase(std::unique(instants.begin(), instants.end()), instants.end());
  return instants;
}

std::optional<Instant> instantOfLocalTime(const boost::posix_time::ptime& civil) {
  const std::vector<Instant> instants = instantsAt(civil);
  if (instants.empty()) return std::nullopt;
  return instants.front();
}

std::optional<Instant> instantReaching(const boost::posix_time::ptime& civil) {
  if (const auto instant = instantOfLocalTime(civil)) return instant;
  // In a gap: the clock reads less than `civil` before the jump and more after it, so the jump is
  // found by halving the 36 hours in which every offset that a zone uses shows `civil`.
  const std::int64_t u = secondsAsUtc(civil);
  std::int64_t before = u - 18 * 3600, after = u + 18 * 3600;
  const WallClock clock;
  const auto reached = [&](std::int64_t s) {
    const auto local = clock.at(Instant(std::chrono::seconds(s)));
    return local && local->civil >= civil;
  };
  if (reached(before) || !reached(after)) return std::nullopt;
  while (after - before > 1) {
    const std::int64_t middle = before + (after - before) / 2;
    (reached(middle) ? after : before) = middle;
  }
  return Instant(std::chrono::seconds(after));
}

std::string formatCivil(const boost::posix_time::ptime& civil) {
  const auto ymd = civil.date().year_month_day();
  const auto tod = civil.time_of_day();
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", int{ymd.year}, int{ymd.month},
                int{ymd.day}, static_cast<int>(tod.hours()), static_cast<int>(tod.minutes()),
                static_cast<int>(tod.seconds()));
  return text;
}

Instant instantAtOffset(const boost::posix_time::ptime& civil, int utcOffsetSeconds) {
  return Instant(std::chrono::seconds(secondsAsUtc(civil) - utcOffsetSeconds));
}

std::string isoUtcOffset(int utcOffsetSeconds) {
  const int offset = utcOffsetSeconds < 0 ? -utcOffsetSeconds : utcOffsetSeconds;
  char text[16];
  std::snprintf(text, sizeof text, "%c%02d:%02d", utcOffsetSeconds < 0 ? '-' : '+', offset / 3600,
                offset / 60 % 60);
  std::string iso = text;
  if (offset % 60 != 0) {
    std::snprintf(text, sizeof text, ":%02d", offset % 60);
    iso += text;
  }
  return iso;
}

}  // namespace shiheng

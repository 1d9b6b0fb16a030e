/*
 * Checks the zone file reader four ways: `fixedOffsetOfRule` against a table of rule strings,
 * `ZoneFile::parse` and `offsetAt` on TZif files built byte by byte by `tzif`, `processZoneFile`
 * under TZ values set with `ScopedTz`, and every TZif file of the system against `localtime_r` and
 * `localTimeAt`. The last test reads the real zoneinfo tree, so it depends on the machine's tz
 * data.
 */
#include "calendar/zone_file.h"

#include <gtest/gtest.h>

#include <array>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "calendar/local_time.h"
#include "calendar/solar_term_fixture.h"

namespace shiheng {
namespace {

using testing::ScopedTz;

// Worked refusals: "<+8>-8" has only two characters between the brackets; "CST-123" stops `number`
// after two digits with a third still following; "CST-8:5" gives one minute digit where two are
// needed; "ABC+24" passes because 24 is the hour limit.
TEST(ZoneFileTest, FixedOffsetsOfRuleStrings) {
  const struct {
    const char* rule;
    std::optional<std::int32_t> offset;
  } cases[] = {
      {"CST-8", 8 * 3600},
      {"EST5", -5 * 3600},
      {"UTC0", 0},
      {"<+0545>-5:45", 5 * 3600 + 45 * 60},
      {"<-03>3", -3 * 3600},
      {"<+1030>-10:30", 10 * 3600 + 30 * 60},
      {"LMT-5:21:10", 5 * 3600 + 21 * 60 + 10},
      {"ABC+24", -24 * 3600},
      // Daylight saving, or what the C library might read otherwise: it is asked instead.
      {"EST5EDT,M3.2.0,M11.1.0", std::nullopt},
      {"<+1030>-10:30<+11>-11,M10.1.0,M4.1.0", std::nullopt},
      {"AB-1", std::nullopt},
      {"<+8>-8", std::nullopt},
      {"<+08-8", std::nullopt},
      {"CST", std::nullopt},
      {"CST-25", std::nullopt},
      {"CST-123", std::nullopt},
      {"CST-8:5", std::nullopt},
      {"CST-8:60", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    EXPECT_EQ(fixedOffsetOfRule(c.rule), c.offset);
  }
}

// A TZif file of version 2: an empty first block, then `times` changing to `types` (offsets,
// no daylight saving) and the rule `footer`.
std::string tzif(const std::vector<std::int64_t>& times, const std::vector<unsigned char>& typeOf,
                 const std::vector<std::int32_t>& offsets, const std::string& footer,
                 std::uint32_t leaps = 0) {
  // Writes `v` big-endian in `bytes` bytes; put(s, 3600, 4) appends 00 00 0E 10.
  const auto put = [](std::string& s, std::uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) s += static_cast<char>(v >> (8 * i) & 0xff);
  };
  // Builds the 44-byte header: magic and version (5 bytes), 15 zero bytes, then six counts in the
  // order `readHeader` expects, with the two indicator counts left at zero.
  const auto header = [&](std::string& s, std::uint32_t timeCount, std::uint32_t typeCount,
                          std::uint32_t charCount, std::uint32_t leapCount) {
    s += "TZif2";
    s.append(15, '\0');
    for (const std::uint32_t n : {0u, 0u, leapCount, timeCount, typeCount, charCount}) put(s, n, 4);
  };
  std::string s;
  // The version 1 block: no times, one type, one name byte, so `blockBytes(4)` is 6 + 1 = 7 bytes,
  // which `parse` skips unread.
  header(s, 0, 1, 1, 0);
  put(s, 0, 4);
  s += std::string("\0\0", 2);  // one type: UTC, not daylight saving, named at 0
  s += '\0';                    // its name, empty
  // charCount 4 matches the "ABC\0" appended below, so name index 0 passes parse's `nameAt <
  // charCount` check.
  header(s, static_cast<std::uint32_t>(times.size()), static_cast<std::uint32_t>(offsets.size()), 4,
         leaps);
  // Negative times keep their bits through the unsigned cast, and `bigEndian` reads eight bytes
  // back as a signed value.
  for (const std::int64_t t : times) put(s, static_cast<std::uint64_t>(t), 8);
  for (const unsigned char type : typeOf) s += static_cast<char>(type);
  for (const std::int32_t offset : offsets) {
    // A negative offset comes back signed because `bigEndian` sign-extends four-byte values.
    put(s, static_cast<std::uint32_t>(offset), 4);
    s += std::string("\0\0", 2);
  }
  s += std::string("ABC\0", 4);
  // Each record is 8 + 4 = 12 bytes, and any nonzero leap count makes `parse` return empty.
  for (std::uint32_t i = 0; i < leaps; ++i) {  // when, and the correction from then on
    put(s, 0, 8);
    put(s, 0, 4);
  }
  // `parse` reads the rule between these two line feeds from whatever bytes follow the data block.
  return s + "\n" + footer + "\n";
}

TEST(ZoneFileTest, OffsetsBetweenChangesAndAfterTheLast) {
  // Types 0, 1, 0 give 3600, 7200, 3600; from 300, the last change, the answer comes from the
  // footer "ABC-1" (3600), not from the table.
  const auto zone = ZoneFile::parse(tzif({100, 200, 300}, {0, 1, 0}, {3600, 7200}, "ABC-1"));
  ASSERT_TRUE(zone);
  const struct {
    std::int64_t t;
    std::optional<std::int32_t> offset;
  } cases[] = {
      {99, std::nullopt},  // before the first change: the C library's rule
      {100, 3600},        {199, 3600}, {200, 7200}, {299, 7200}, {300, 3600}, {1'000'000'000, 3600},
  };
  for (const auto& c : cases) EXPECT_EQ(zone->offsetAt(c.t), c.offset) << c.t;

  // Here 100 is both the first and the last change, so the daylight-saving footer leaves
  // `afterLast_` empty even though the table holds 3600.
  const auto daylight = ZoneFile::parse(tzif({100}, {0}, {3600}, "ABC-1DEF,M3.2.0,M11.1.0"));
  ASSERT_TRUE(daylight);
  EXPECT_EQ(daylight->offsetAt(100), std::nullopt);
}

// Taipei has kept one offset since 1979, where the C library is slowest; New York's rule of
// daylight saving is left to it after the file's last change (2037).
TEST(ZoneFileTest, TheProcesssZoneFollowsTz) {
  const std::int64_t in2024 = 1709605680, in2040 = 2215000000;
  {
    const ScopedTz zone("Asia/Taipei");
    ASSERT_NE(processZoneFile(), nullptr);
    EXPECT_EQ(processZoneFile()->offsetAt(in2024), 8 * 3600);
    EXPECT_EQ(processZoneFile()->offsetAt(in2040), 8 * 3600);
  }
  {
    // The leading ':' is dropped before the name is looked up under the zone directory.
    const ScopedTz zone(":America/New_York");
    ASSERT_NE(processZoneFile(), nullptr);
    EXPECT_EQ(processZoneFile()->offsetAt(in2024), -5 * 3600);
    EXPECT_EQ(processZoneFile()->offsetAt(in2040), std::nullopt);
  }
  {
    const ScopedTz zone("/usr/share/zoneinfo/Asia/Kathmandu");
    ASSERT_NE(processZoneFile(), nullptr);
    EXPECT_EQ(processZoneFile()->offsetAt(in2024), 5 * 3600 + 45 * 60);
  }
  // An empty TZ yields no path at all, and the other two must reach no file that both reads and
  // parses.
  for (const char* none : {"CST-8", "", "No/Such_Zone"}) {
    const ScopedTz zone(none);
    EXPECT_EQ(processZoneFile(), nullptr) << none;
  }
}

TEST(ZoneFileTest, FilesThatCannotServeAreRefused) {
  const std::string good = tzif({100}, {0}, {3600}, "ABC-1");
  ASSERT_TRUE(ZoneFile::parse(good));
  // Only the first header's version byte changes, and `parse` checks that header's version before
  // anything else.
  std::string version1 = good;
  version1[4] = '1';
  std::string badMagic = good;
  badMagic[0] = 'X';
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"not TZif", badMagic},
      {"version 1", version1},
      {"cut short", good.substr(0, good.size() - 20)},
      {"leap seconds", tzif({100}, {0}, {3600}, "ABC-1", 1)},
      {"type out of range", tzif({100}, {1}, {3600}, "ABC-1")},
      {"changes out of order", tzif({200, 100}, {0, 0}, {3600}, "ABC-1")},
      {"offset beyond a day", tzif({100}, {0}, {30 * 3600}, "ABC-1")},
  };
  for (const auto& c : cases) EXPECT_FALSE(ZoneFile::parse(c.bytes)) << c.what;
}

// Every zone of the system, at instants spread over 1850-2150 and at known changes, reads as the
// C library reads it wherever the file answers.
TEST(ZoneFileTest, AgreesWithTheCLibraryInEveryZone) {
  namespace fs = std::filesystem;
  const fs::path root = "/usr/share/zoneinfo";
  std::vector<std::int64_t> instants;
  // A step of 173 days plus 4567 seconds moves each instant to a different day of the year and a
  // different time of day.
  for (std::int64_t t = -3'786'825'600; t < 5'680'281'600; t += 173 * 86400 + 4567)
    instants.push_back(t);
  // Changes of 2024 in New York, Lord Howe and London, and Samoa's skipped day, to the second.
  for (const std::int64_t change :
       {1710054000, 1730613600, 1712415600, 1728142200, 1711846800, 1729990800, 1325239200})
    for (const std::int64_t d : {-1, 0, 1}) instants.push_back(change + d);

  int zones = 0, answered = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = entry.path().lexically_relative(root).string();
    // Files under "right" count leap seconds, which `parse` refuses; leaving them in would trip
    // the null check below.
    if (!entry.is_regular_file() || name.starts_with("posix") || name.starts_with("right"))
      continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string magic(4, '\0');
    // Non-TZif files in the tree are skipped, since `processZoneFile` would return null for them.
    if (!in.read(magic.data(), 4) || magic != "TZif") continue;
    ++zones;
    SCOPED_TRACE(name);
    const ScopedTz zone(name.c_str());
    const auto file = processZoneFile();
    ASSERT_NE(file, nullptr);
    const WallClock clock;
    for (const std::int64_t t : instants) {
      const auto offset = file->offsetAt(t);
      // Only instants the file settles are compared; the others are left to the C library.
      if (!offset) continue;
      ++answered;
      const auto time = static_cast<std::time_t>(t);
      std::tm tm{};
      ASSERT_NE(localtime_r(&time, &tm), nullptr);
      ASSERT_EQ(*offset, tm.tm_gmtoff) << t;
      const auto local = localTimeAt(Instant(std::chrono::seconds(t)));
      if (tm.tm_year + 1900 < 1400) continue;
      ASSERT_TRUE(local);
      ASSERT_EQ(clock.dateAt(Instant(std::chrono::seconds(t))), local->civil.date()) << t;
      const auto ymd = local->civil.date().year_month_day();
      const auto tod = local->civil.time_of_day();
      ASSERT_EQ((std::array<long, 6>{ymd.year, ymd.month, ymd.day, tod.hours(), tod.minutes(),
                                     tod.seconds()}),
                (std::array<long, 6>{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                                     tm.tm_min, tm.tm_sec}))
          << t;
    }
  }
  // These lower bounds make the test fail if the zone tree is missing or the reader answers almost
  // nothing.
  EXPECT_GT(zones, 300);
  EXPECT_GT(answered, zones * 100);
}

}  // namespace
}  // namespace shiheng

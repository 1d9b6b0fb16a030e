// The process's zone read from its own file, so that the wall clock is had without asking the C
// library each time. glibc parses a zone's rule string anew on every call that falls after the
// zone's last change, which is every call for most zones of Asia: a chart's dozen readings of the
// clock cost more than its whole reading.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace shiheng {

// The offsets of a TZif file (RFC 8536) where the file alone settles them as glibc reads it:
// from its first change of offset to its last, and after the last when its rule string names one
// standard offset and no daylight saving. Before the first change, under a rule with daylight
// saving, or in a file that counts leap seconds, there is no answer here and the C library is
// asked.
class ZoneFile {
 public:
  // Empty unless `bytes` is a sound TZif file of version 2 or later without leap seconds.
  static std::optional<ZoneFile> parse(std::string_view bytes);

  // The offset east of UTC in force `t` seconds after the epoch, where the file settles it.
  std::optional<std::int32_t> offsetAt(std::int64_t t) const;

 private:
  std::vector<std::int64_t> changes_;  // ascending
  std::vector<std::int32_t> offsets_;  // in force from each change on, to the next
  std::optional<std::int32_t> afterLast_;
};

// The standard offset that a POSIX TZ string names when it names nothing else ("CST-8",
// "<+0545>-5:45"): east of UTC, as the C library reads it. Empty for a string with daylight
// saving or one that the C library might read otherwise.
std::optional<std::int32_t> fixedOffsetOfRule(std::string_view rule);

// The file of the process's zone as the C library finds it: TZ without a leading ':', under TZDIR
// (else /usr/share/zoneinfo) when it is not a path from the root, /etc/localtime when TZ is
// unset. Read again only when TZ changes; null when there is no such file that can serve. The
// file stays whole for as long as it is held, though TZ change meanwhile.
std::shared_ptr<const ZoneFile> processZoneFile();

}  // namespace shiheng

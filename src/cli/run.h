// One run of the program, with its outside world passed in.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "calendar/local_time.h"
#include "calendar/solar_term_table.h"
#include "chart/cast.h"

namespace shiheng {

struct Environment {
  std::ostream& out;                         // the chart
  std::ostream& err;                         // messages
  std::function<Instant()> clock;            // the system clock, read once
  std::function<RollYao()> cast;             // the random cast
  std::function<void(std::ostream&)> pause;  // waits for a key
  bool outIsTerminal = false;                // standard output is a terminal
  // nl_langinfo(CODESET) of the user's locale, asked for only when something is written in it.
  std::function<std::string()> localeCodeset = [] { return std::string(); };
  DataPlaces dataPlaces{};                       // where the solar-term files are looked for
  std::optional<std::filesystem::path> journal;  // where the journal lives, when known
  std::function<std::int64_t()> utcNow = [] { return std::int64_t{std::time(nullptr)}; };
  std::istream* in = nullptr;                          // standard input, for journal import -
  std::function<std::uint32_t()> entropy = osEntropy;  // for --method; may throw
  // The locale's name as LC_ALL, else LANG, gives it: the default script.
  std::function<std::string()> localeName = [] { return std::string(); };
};

// Exit status: 0 after a complete run, 1 when the moment cannot be dated (clock or data files),
// the output cannot be written or the journal cannot do what was asked, 2 for bad arguments (an
// --at time that the local zone skips among them).
int run(const std::vector<std::string>& args, const Environment& env);

}  // namespace shiheng

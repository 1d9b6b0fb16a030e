// The command line. Without arguments the program casts at random for the present moment.
#pragma once

#include <boost/date_time/posix_time/ptime.hpp>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "chart/cast.h"
#include "chart/chart.h"
#include "reading/near_boundaries.h"
#include "vocabulary/names.h"
#include "vocabulary/quoted.h"
#include "vocabulary/words.h"

namespace shiheng {

// `shiheng journal ACTION ...`: the journal of saved charts.
struct JournalCommand {
  enum class Action { list, show, outcome, stats, exportAll, import, remove };
  Action action = Action::list;
  std::int64_t id = 0;  // show, outcome, delete
  std::string text;   // outcome: what happened; list: --search (as typed, in the locale's encoding)
  std::string since;  // list --since: "YYYY-MM-DD", or empty
  std::string file;   // import: the file, "-" for standard input
  // outcome --on: when it came, on the entry's clock, "2024-03-05" or "2024-03-05T14:30"; or empty
  std::string on;
  bool json = false;    // list --json, show --json, stats --json
  bool detail = false;  // show --detail
  bool svg = false;     // show --svg
  bool html = false;    // show --html
  // of list --json, show --svg and --html, as --simplified or the locale asks
  Script script = Script::traditional;
};

struct Options {
  // The cast when the command line settles it (--lines, --numbers, --hexagrams); the random one,
  // the one with a physical method's odds (--method) and the time cast are made when run.
  std::optional<RollYao> lines;
  Casting casting;  // the method, and the numbers of --numbers (the time cast's come when run)
  std::optional<boost::posix_time::ptime> moment;  // --at or --lunar: this local moment
  std::optional<std::string> lunar;                // --lunar as typed, for its messages
  // --month, --day, --year, --hour: a chart from these pillars alone, without a moment
  std::optional<GivenPillars> pillars;
  bool dayFromElevenPm = false;  // --day-from 23
  // --big5, --utf8 or --gb18030 (Charset::other), over the automatic choice
  std::optional<Charset> charset;
  // --simplified or --traditional, over the locale's default
  std::optional<Script> script;
  bool json = false;                          // --json
  bool svg = false;                           // --svg: the chart as a picture
  bool html = false;                          // --html: a web page of it
  bool detail = false;                        // --detail: the chart and then its reading
  bool text = false;                          // --text: the classic's words that the cast reads
  int marginMinutes = kDefaultMarginMinutes;  // --margin: for the near-boundary notes
  std::optional<UseWho> use;                  // --use: the use god (用神)
  bool conventions = false;                   // --conventions: after the detail view
  std::optional<std::string> question;        // --question: as typed, in the locale's encoding
  bool save = false;                          // --save: into the journal
  std::optional<JournalCommand> journal;
  // --help: the usage of the program (""), of the journal ("journal") or of one of its actions
  // ("journal list"), whichever was named last before or after it.
  std::optional<std::string> help;
  bool version = false;
};

// What went wrong with the arguments: Big5 text around the argument as it was given, which is
// shown quoted (it may hold any bytes at all).
struct OptionError {
  std::string lead;
  std::optional<std::string> argument;
  std::string tail;
};

// The years whose charts the data files serve (each needs its own year's file and the one before).
inline constexpr int kFirstChartYear = 1901;
inline constexpr int kLastChartYear = 2100;

// GNU habits: `--at VALUE` or `--at=VALUE`, `--` ends the options, an option given twice is an
// error.
// `fromLocale` reads a value typed in the user's locale (--use, --hexagrams, --lunar) as UTF-8,
// or gives nothing when it is no text there; without it values are taken as they are.
using FromLocale = std::function<std::optional<std::string>(std::string_view)>;
std::variant<Options, OptionError> parseOptions(const std::vector<std::string>& args,
                                                const FromLocale& fromLocale = {});

// "shiheng: " and the message, with the argument quoted for the stream's character set.
void printOptionError(std::ostream& err, const OptionError& error);

// "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS"; empty when the text is not such a moment or the
// moment does not exist.
std::optional<boost::posix_time::ptime> parseMoment(std::string_view text);

// The usage text of `topic` (as Options::help names it), in Big5, no line wider than 80 cells.
std::string usage(std::string_view topic = {});

}  // namespace shiheng

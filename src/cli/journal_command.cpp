#include "cli/journal_command.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unordered_map>
#include <variant>

#include "calendar/local_time.h"
#include "cli/fd_output.h"
#include "journal/journal.h"
#include "reading/near_boundaries.h"
#include "reading/timing_check.h"
#include "render/html_chart.h"
#include "render/json_chart.h"
#include "render/json_writer.h"
#include "render/reading_text.h"
#include "render/svg_chart.h"
#include "render/text_chart.h"
#include "render/timing_check_text.h"
#include "vocabulary/big5.h"
#include "vocabulary/encoding.h"
#include "vocabulary/names.h"
#include "vocabulary/quoted.h"

namespace shiheng {
namespace {

// Text of the journal (UTF-8) in the output's character set, never failing on what the journal
// holds: a control character (a damaged journal may hold one) shows as \xNN, and a character
// that the character set has no form for as its code point, U+262F. Line breaks and tabs pass
// where `lines` allows them.
class StoredText {
 public:
  explicit StoredText(const OutputEncoding& encoding) {
    if (encoding.charset != Charset::utf8)
      encoder_.emplace(encoding.charset == Charset::big5 ? big5Codeset()
                                                         : encoding.codeset.c_str());
  }
  std::string operator()(std::string_view utf8, bool lines = false) const {
    // Nearly all stored text is printable as it is: checked in one pass, then converted whole.
    if (!lines && printable(utf8, Charset::utf8)) return encoded(utf8);
    return quotedByLine(utf8, lines);
  }
  // The same at the end of `out`: a listing's line is made in one string, with no string for
  // each field.
  void append(std::string& out, std::string_view utf8) const {
    if (!printable(utf8, Charset::utf8))
      out += quotedByLine(utf8, false);
    else if (!encoder_)
      out += utf8;
    else
      out += encoded(utf8);
  }

 private:
  std::string quotedByLine(std::string_view utf8, bool lines) const {
    std::string out;
    std::size_t start = 0;
    for (std::size_t end = 0; end <= utf8.size(); ++end) {
      if (end < utf8.size() && !(lines && (utf8[end] == '\n' || utf8[end] == '\t'))) continue;
      out += encoded(quoted(utf8.substr(start, end - start), Charset::utf8,
                            std::numeric_limits<std::size_t>::max()));
      if (end < utf8.size()) out += utf8[end];
      start = end + 1;
    }
    return out;
  }

  // Each character converted once a run and remembered: a listing repeats the same few thousand
  // characters, and a call of iconv costs more than the characters it converts.
  std::string encoded(std::string_view utf8) const {
    if (!encoder_) return std::string(utf8);
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
      const auto lead = static_cast<unsigned char>(utf8[i]);
      if (lead < 0x80) {  // ASCII is the same in every character set a locale writes
        out += utf8[i++];
        continue;
      }
      const std::string_view character = utf8.substr(i, utf8Length(lead));
      i += character.size();
      char32_t cp = lead;  // the bytes as one number: a key that is cheap to hash
      for (std::size_t k = 1; k < character.size(); ++k)
        cp = (cp << 8) | static_cast<unsigned char>(character[k]);
      auto [it, added] = characters_.try_emplace(cp);
      if (added) {
        auto converted = encoder_->convert(character);
        if (auto* text = std::get_if<std::string>(&converted))
          it->second = std::move(*text);
        else  // no form there; or iconv knows no such character set
          it->second =
              std::get<Unconvertible>(converted).character.empty() ? "?" : codePoint(character);
      }
      out += it->second;
    }
    return out;
  }

  std::optional<Utf8Encoder> encoder_;
  mutable std::unordered_map<char32_t, std::string> characters_;
};

// Whether a stored Big5 form is still what the program prints: Big5 characters and line breaks.
bool intact(std::string_view big5) {
  for (std::size_t start = 0; start < big5.size();) {
    const std::size_t end = std::min(big5.find('\n', start), big5.size());
    const std::string_view line = big5.substr(start, end - start);
    if (quoted(line, Charset::big5, std::numeric_limits<std::size_t>::max()) != line) return false;
    start = end + 1;
  }
  return true;
}

// "2024-03-05 16:00" on the local wall clock for the journal's "2024-03-05T08:00:00Z".
std::string localMinute(const std::string& utc) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
  char z = 0;
  if (std::sscanf(utc.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &sec, &z) == 7 &&
      z == 'Z') {
    const std::chrono::year_month_day day{std::chrono::year(y),
                                          std::chrono::month(static_cast<unsigned>(mo)),
                                          std::chrono::day(static_cast<unsigned>(d))};
    if (day.ok())
      if (const auto local = localTimeAt(std::chrono::sys_days(day) + std::chrono::hours(h) +
                                         std::chrono::minutes(mi) + std::chrono::seconds(sec)))
        return formatCivil(local->civil).substr(0, 16);
  }
  return quoted(utc, Charset::utf8);  // not a time this build wrote: as it is, in UTC
}

// The program's own Big5 text as `encoding` writes it.
std::string printedIn(const OutputEncoding& encoding, std::string_view big5) {
  std::ostringstream text;
  {
    EncodingStreambuf buffer(text, encoding);
    std::ostream out(&buffer);
    out << big5;
  }
  return text.str();
}

// The number of characters of UTF-8 text.
std::size_t characters(std::string_view utf8) {
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// Flushes `out`; 0, or 1 after saying that it could not be written.
std::optional<Journal> openJournal(const Environment& env, Journal::Access access,
                                   std::ostream& err) {
  if (!env.journal) {
    err << "shiheng: "
        << "不知道日誌在哪裡：SHIHENG_JOURNAL、XDG_DATA_HOME 與 HOME 都沒有設定。"_big5
        << std::endl;
    return std::nullopt;
  }
  try {
    return Journal::open(*env.journal, access);
  } catch (const JournalError& e) {
    err << "shiheng: " << e.what() << std::endl;
    return std::nullopt;
  }
}

// "2024-03-01 10:30" from "2024-03-01T10:30:00", at the end of `line`.
void appendShortMoment(std::string& line, std::string_view moment, const StoredText& stored) {
  if (moment.size() < 16) return stored.append(line, moment);
  stored.append(line, moment.substr(0, 10));
  line += ' ';
  stored.append(line, moment.substr(11, 5));
}

int list(const JournalCommand& command, Journal& journal, const Environment& env, std::ostream& out,
         std::ostream& err, const OutputEncoding& encoding) {
  std::string search;
  if (!command.text.empty()) {
    auto text = typedText(command.text, "--search", env, false);
    if (const auto* message = std::get_if<1>(&text)) {
      err << "shiheng: " << *message << std::endl;
      return 2;
    }
    search = std::get<0>(text);
  }
  const JournalFilter filter{search, command.since};
  // The stored names are Traditional; the questions and outcomes stay as they were typed.
  const Script script = command.json ? command.script : encoding.script;
  const auto named = [script](const std::string& traditional) {
    return script == Script::simplified ? simplifiedUtf8(traditional) : traditional;
  };
  if (command.json) {
    journal.list(filter, [&](const JournalSummary& row) {
      // The moment with its offset, as the chart's JSON writes it.
      env.out << "{\"id\":" << row.id << ",\"moment\":" << jsonString(row.moment + row.utcOffset)
              << ",\"question\":" << jsonString(row.question)
              << ",\"primary\":" << jsonString(named(row.primary))
              << ",\"changed\":" << jsonString(named(row.changed))
              << ",\"outcome\":" << (row.latestOutcome ? jsonString(*row.latestOutcome) : "null")
              << ",\"outcomes\":" << row.outcomeCount << "}\n";
    });
    return written(env.out, err, "輸出"_big5);
  }
  const StoredText stored(encoding);
  const std::string space = printedIn(encoding, kFullWidthSpace);
  const std::string arrow = printedIn(encoding, " → "_big5);
  const std::string outcome = printedIn(encoding, "  有結果"_big5);
  const std::string noOutcome = printedIn(encoding, "  　　　"_big5);
  std::string line;
  // The 64 names, each converted once.
  std::map<std::string, std::string, std::less<>> names;
  const auto hexagram = [&](const std::string& name) {
    auto it = names.find(name);
    if (it == names.end()) it = names.emplace(name, stored(named(name))).first;
    line += it->second;
    // Names are three or four characters: pad to four so that the columns line up.
    for (std::size_t n = characters(name); n < 4; ++n) line += space;
  };
  const auto printRow = [&](const JournalSummary& row) {
    std::array<char, 24> id{};
    const std::size_t digits =
        static_cast<std::size_t>(std::to_chars(id.begin(), id.end(), row.id).ptr - id.begin());
    // Right-aligned to four digits, wider ids pushing the line out: newest (widest) first.
    line.assign(digits < 4 ? 4 - digits : 0, ' ');
    line.append(id.data(), digits);
    line += "  ";
    appendShortMoment(line, row.moment, stored);
    line += "  ";
    hexagram(row.primary);
    line += arrow;
    hexagram(row.changed);
    line += row.hasOutcome ? outcome : noOutcome;
    if (!row.question.empty()) {
      line += "  ";
      stored.append(line, row.question);
    }
    line += '\n';
    writeRaw(out, line);
  };
  // Whether an entry has an outcome is all that the line shows of them.
  journal.list(filter, printRow, ListedOutcomes::kWhetherAny);
  return written(out, err, "輸出"_big5);
}

// The process's zone as set(), for the life of the object; the one before comes back after it.
class ZoneForRedraw {
 public:
  ZoneForRedraw() {
    const char* old = std::getenv("TZ");
    hadOld_ = old != nullptr;
    if (old) old_ = old;
  }
  void set(const std::string& zone) {
    setenv("TZ", zone.c_str(), 1);
    tzset();
  }
  ~ZoneForRedraw() {
    if (hadOld_)
      setenv("TZ", old_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  ZoneForRedraw(const ZoneForRedraw&) = delete;
  ZoneForRedraw& operator=(const ZoneForRedraw&) = delete;

 private:
  bool hadOld_ = false;
  std::string old_;
};

// "+08:00", "-04:30" or "+05:21:10" in seconds east of UTC.
std::optional<int> offsetSeconds(std::string_view text) {
  if ((text.size() != 6 && text.size() != 9) || (text[0] != '+' && text[0] != '-')) return {};
  int seconds = 0;
  for (std::size_t at = 1; at < text.size(); at += 3) {
    if (at > 1 && text[at - 1] != ':') return {};
    const char hi = text[at], lo = text[at + 1];
    if (hi < '0' || hi > '5' || lo < '0' || lo > '9') return {};
    seconds = seconds * 60 + (hi - '0') * 10 + (lo - '0');
  }
  if (text.size() == 6) seconds *= 60;
  if (seconds > 18 * 3600) return {};
  return text[0] == '-' ? -seconds : seconds;
}

// A POSIX zone of one fixed offset, for a row saved without a zone's name: "<+0800>-08:00:00".
std::string fixedZone(int offset) {
  const int east = offset < 0 ? -offset : offset;
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "<%c%02d%02d>%c%02d:%02d:%02d", offset < 0 ? '-' : '+',
                east / 3600, east / 60 % 60, offset < 0 ? '+' : '-', east / 3600, east / 60 % 60,
                east % 60);
  return buffer;
}

struct Redrawn {
  Chart chart;
  Reading reading;
  std::string zone;  // TZ as it dated the moment: the saved zone, else its fixed offset
};

// The saved chart and its reading made again from what the row keeps: the moment with its offset
// (so an hour that the clock repeats is the one saved), the zone (for the reminders of the
// boundaries near it), the day boundary, the casting method, the use god and the margin; or, in
// Big5, what is wrong with the row.
std::variant<Redrawn, std::string> madeAgain(const JournalEntry& e, const Environment& env) {
  // The row's UTF-8 text in a Big5 message; what Big5 cannot hold, as bytes.
  const auto shown = [](std::string_view utf8) {
    auto big5 = utf8ToBig5(utf8);
    if (const auto* text = std::get_if<std::string>(&big5)) return quoted(*text, Charset::big5);
    return quoted(utf8, Charset::other);
  };
  const auto bad = [&](std::string_view what, std::string_view value, std::string_view why) {
    std::string message("日誌第 "_big5);
    message.append(std::to_string(e.id)).append(" 號存下的"_big5).append(what);
    if (!value.empty()) message.append(shown(value));
    return std::variant<Redrawn, std::string>(
        message.append(why).append("，重排不出這張盤。"_big5));
  };
  std::string moment = e.moment;
  if (moment.size() > 10 && moment[10] == 'T') moment[10] = ' ';
  const auto civil = parseMoment(moment);
  if (!civil) return bad("時刻 "_big5, e.moment, " 不是日期與時間"_big5);
  const auto offset = offsetSeconds(e.utcOffset);
  if (!offset) return bad(" UTC 偏移 "_big5, e.utcOffset, " 不是 +08:00 這樣的偏移"_big5);
  const auto values = castFromLineNumbers(e.lines);
  if (!values) return bad("爻 "_big5, e.lines, " 不是六個爻數"_big5);
  const auto document = nlohmann::json::parse(e.document, nullptr, false);
  if (!document.is_object()) return bad(" JSON 文件已損壞"_big5, {}, {});
  const auto field = [&](const char* key) -> const nlohmann::json& {
    static const nlohmann::json none;
    const auto it = document.find(key);
    return it == document.end() ? none : *it;
  };

  // The casting method and its numbers, as the document names them.
  Casting casting{CastMethod::kLines, {}};
  constexpr std::array<std::string_view, 7> kMethods{"random", "coins",   "yarrow",   "lines",
                                                     "time",   "numbers", "hexagrams"};
  if (const auto& method = field("method"); method.is_string()) {
    const auto it = std::find(kMethods.begin(), kMethods.end(), method.get<std::string>());
    if (it == kMethods.end()) return bad("起卦法 "_big5, method.get<std::string>(), " 不明"_big5);
    casting.method = static_cast<CastMethod>(it - kMethods.begin());
  }
  if (const auto& numbers = field("methodNumbers"); numbers.is_array())
    for (const auto& n : numbers)
      if (n.is_number_integer()) casting.numbers.push_back(n.get<std::int64_t>());
  std::optional<UseWho> use;
  if (const auto& who = field("useGod"); who.is_object() && who.contains("who")) {
    for (std::size_t i = 0; i < kUseWhoNames.size() && !use; ++i)
      if (who["who"] == kUseWhoNames[i].traditional) use = static_cast<UseWho>(i);
    if (!use) return bad("用神 "_big5, who["who"].dump(), " 不明"_big5);
  }
  const auto& conventions = field("conventions");
  const bool dayFromElevenPm = conventions.is_array() && !conventions.empty() &&
                               conventions[0] == kDayFromElevenPmConvention.traditional;

  const Instant instant = instantAtOffset(*civil, *offset);
  // Under the saved zone where this system knows it, else at the saved offset alone; the zone
  // stays set while the reading dates the boundaries near the moment.
  ZoneForRedraw inZone;
  std::optional<DatedMoment> dated;
  std::string zoneUsed;
  try {
    for (const std::string& zone : {e.zone, fixedZone(*offset)}) {
      if (zone.empty()) continue;
      inZone.set(zone);
      DatedMoment d = dateInstant(instant, env.dataPlaces);
      if (d.moment != civil || d.utcOffsetSeconds != *offset) continue;
      d.zone = e.zone;
      dated = std::move(d);
      zoneUsed = zone;
      break;
    }
  } catch (const std::exception& error) {
    return std::string(error.what());  // the data files of that year are not here
  }
  if (!dated) return bad("時刻 "_big5, e.moment + e.utcOffset, " 不是一個時刻"_big5);
  if (dayFromElevenPm) dated = withDayFromElevenPm(*dated);
  Redrawn r{makeChart(*dated, *values, casting), {}, zoneUsed};
  for (std::size_t p = 0; p < e.pillars.size(); ++p)
    if (const std::string made = stemBranchText(dated->pillars[p], Form::traditional);
        made != e.pillars[p])
      return bad(
          "四柱 "_big5, e.pillars[p],
          std::string(" 與這裡的節氣資料所排的 "_big5).append(shown(made)).append(" 不合"_big5));
  if (name(r.chart.primary.hexagram, Script::traditional) != e.primary ||
      name(r.chart.changed.hexagram, Script::traditional) != e.changed)
    return bad("卦名 "_big5, e.primary + " → " + e.changed, " 與其爻不合"_big5);

  // The margin: the one the detail view names when no boundary was near; else the smallest that
  // gives back the boundaries saved, found among all those of a day.
  int margin = kDefaultMarginMinutes;
  const std::string_view none = "前後 "_big5, within = " 分鐘內無換柱"_big5;
  if (const std::size_t at = e.detail.find(none); at != std::string::npos) {
    const std::size_t end = e.detail.find(within, at);
    margin = std::atoi(e.detail.substr(at + none.size(), end - at - none.size()).c_str());
    if (end == std::string::npos) margin = kDefaultMarginMinutes;
  } else if (!e.detail.empty() && e.detail.find("近界："_big5) == std::string::npos) {
    margin = 0;
  } else if (const auto& near = field("nearBoundaries"); near.is_array() && !near.empty()) {
    const Reading wide = makeReading(r.chart, kMaxMarginMinutes, use);
    std::int64_t widest = 0;
    for (const NearBoundary& b : wide.nearBoundaries)
      for (const auto& saved : near)
        if (saved.value("boundary", "") == isoTime(b.boundary))
          widest = std::max(widest, b.seconds < 0 ? -b.seconds : b.seconds);
    margin = static_cast<int>((widest + 59) / 60);
  }
  r.reading = makeReading(r.chart, margin, use);
  return r;
}

// Whether the saved chart named a use god, as its document says.
bool savedWithUseGod(const JournalEntry& e) {
  const auto document = nlohmann::json::parse(e.document, nullptr, false);
  return document.is_object() && document.contains("useGod") && document["useGod"].is_object();
}

// The day, month and year pillars of an outcome's date on the clock that dated the chart, with
// the chart's day boundary: a date alone as a whole day (a 節 that begins on it has begun), a
// date and time as that moment; or, in Big5, why it cannot be dated.
std::variant<std::array<StemBranch, 3>, std::string> outcomePillars(const Redrawn& r,
                                                                    std::string_view cameOn,
                                                                    const Environment& env) {
  const auto bad = [&](std::string_view why) {
    return std::variant<std::array<StemBranch, 3>, std::string>(
        std::string("結果的日期 "_big5).append(cameOn).append(why));
  };
  std::string text(cameOn);
  if (text.size() == 10) text += " 00:00";
  if (text.size() > 10) text[10] = ' ';
  const auto civil = parseMoment(text);
  if (!civil) return bad(" 不是日期"_big5);
  ZoneForRedraw inZone;
  inZone.set(r.zone);
  DatedMoment dated;
  try {
    if (cameOn.size() == 10) {
      dated = dateDay(civil->date(), env.dataPlaces);
    } else {
      // A time that the clock skips is read as the moment it jumps past it.
      const auto instant = instantReaching(*civil);
      if (!instant) return bad(" 在這個時區讀不出時刻"_big5);
      dated = dateInstant(*instant, env.dataPlaces);
      if (r.chart.dated.dayFromElevenPm) dated = withDayFromElevenPm(dated);
    }
  } catch (const std::invalid_argument&) {
    return bad(" 在這個時區讀不出時刻"_big5);
  } catch (const std::exception& error) {
    return std::string(error.what());  // the data files of that year are not here
  }
  return std::array<StemBranch, 3>{pillarOf(dated.pillars, Pillar::kDay),
                                   pillarOf(dated.pillars, Pillar::kMonth),
                                   pillarOf(dated.pillars, Pillar::kYear)};
}

// What the timing of a saved entry says about each of its dated outcomes.
struct OutcomeTiming {
  enum class State { kChecked, kNoUseGod, kFailed } state = State::kNoUseGod;
  std::vector<std::optional<TimingCheck>> checks;  // by outcome; none for an undated one
  std::string problem;                             // Big5, when kFailed
};

OutcomeTiming timingOf(const JournalEntry& e, const Environment& env) {
  OutcomeTiming t;
  t.checks.resize(e.outcomes.size());
  if (!savedWithUseGod(e)) return t;
  const auto fail = [&](std::string problem) {
    t.state = OutcomeTiming::State::kFailed;
    t.problem = std::move(problem);
    return t;
  };
  auto made = madeAgain(e, env);
  if (auto* message = std::get_if<std::string>(&made)) return fail(std::move(*message));
  const Redrawn& r = std::get<Redrawn>(made);
  if (!r.reading.useGod) return t;
  for (std::size_t i = 0; i < e.outcomes.size(); ++i) {
    if (e.outcomes[i].cameOn.empty()) continue;
    auto pillars = outcomePillars(r, e.outcomes[i].cameOn, env);
    if (auto* message = std::get_if<std::string>(&pillars)) return fail(std::move(*message));
    const auto& [day, month, year] = std::get<std::array<StemBranch, 3>>(pillars);
    t.checks[i] = checkTiming(r.reading.useGod->when, day, month, year);
  }
  t.state = OutcomeTiming::State::kChecked;
  return t;
}

// The document of `journal show --json` with each dated outcome's check: "timing": {"day",
// "month", "year"}, each {"stemBranch", "rules": [{"rule", "line"}]}, the rules empty where the
// branch is not listed.
std::string withTiming(const std::string& document, const OutcomeTiming& timing) {
  auto json = nlohmann::ordered_json::parse(document, nullptr, false);
  auto& outcomes = json["outcomes"];
  for (std::size_t i = 0; i < timing.checks.size() && i < outcomes.size(); ++i) {
    if (!timing.checks[i]) continue;
    nlohmann::ordered_json held = nlohmann::ordered_json::object();
    for (std::size_t unit = 0; unit < kOutcomeUnitCount; ++unit) {
      const HeldBranch& h = (*timing.checks[i])[unit];
      nlohmann::ordered_json rules = nlohmann::ordered_json::array();
      for (const TimingCause& c : h.causes)
        rules.push_back(
            {{"rule", kTimingRuleKeys[static_cast<std::size_t>(c.rule)]}, {"line", c.line}});
      held[std::string(kOutcomeUnitKeys[unit])] = {
          {"stemBranch", stemBranchText(h.pillar, Form::traditional)}, {"rules", rules}};
    }
    outcomes[i]["timing"] = std::move(held);
  }
  std::string text = json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  escapeC1Controls(text);
  return text + "\n";
}

int showPicture(const JournalCommand& command, const JournalEntry& e, const Environment& env,
                std::ostream& err) {
  auto made = madeAgain(e, env);
  if (const auto* message = std::get_if<std::string>(&made)) {
    err << "shiheng: " << *message << std::endl;
    return 1;
  }
  const Chart& chart = std::get<Redrawn>(made).chart;
  const Reading& reading = std::get<Redrawn>(made).reading;
  const std::optional<std::string_view> question =
      e.question.empty() ? std::nullopt : std::optional<std::string_view>(e.question);
  if (command.svg) {
    env.out << chartSvg(chart, command.script, question, command.detail ? &reading : nullptr);
  } else {
    // The JSON as `journal show --json` prints it, the outcomes with it.
    const auto document = documentWithOutcomes(e);
    env.out << chartHtml(chart, reading, command.script, question,
                         document ? *document : chartJson(chart, reading, question));
  }
  return written(env.out, err, "輸出"_big5);
}

int show(const JournalCommand& command, const Journal& journal, const Environment& env,
         std::ostream& out, std::ostream& err, const OutputEncoding& encoding) {
  const JournalEntry e = journal.entry(command.id);
  if (command.svg || command.html) return showPicture(command, e, env, err);
  const auto damaged = [&](std::string_view what) {
    err << "shiheng: "
        << "日誌第 "_big5 << e.id << " 號存下的"_big5 << what << "已損壞，不顯示它。"_big5
        << std::endl;
    return 1;
  };
  const bool dated = std::any_of(e.outcomes.begin(), e.outcomes.end(),
                                 [](const Outcome& o) { return !o.cameOn.empty(); });
  const OutcomeTiming timing = dated ? timingOf(e, env) : OutcomeTiming{};
  const auto failed = [&](int status) {
    if (timing.state != OutcomeTiming::State::kFailed) return status;
    err << "shiheng: " << timing.problem << std::endl;
    err << "shiheng: "
        << "無法核對第 "_big5 << e.id << " 號結果的應期。"_big5 << std::endl;
    return status == 0 ? 1 : status;
  };
  if (command.json) {
    auto document = documentWithOutcomes(e);
    if (!document) return damaged("JSON 文件"_big5);
    if (timing.state == OutcomeTiming::State::kChecked) *document = withTiming(*document, timing);
    env.out << *document;
    return failed(written(env.out, err, "輸出"_big5));
  }
  if (command.detail && e.detail.empty()) {
    err << "shiheng: "
        << "第 "_big5 << e.id << " 號存下時沒有細節版面。"_big5 << std::endl;
    return 1;
  }
  const std::string& printed = command.detail ? e.detail : e.chart;
  // Shown byte for byte, or not at all.
  if (!intact(printed)) return damaged("盤面"_big5);
  const StoredText stored(encoding);
  printWithQuestion(out, printed, stored(e.question));
  if (!e.outcomes.empty()) {
    out << "\n結果：\n"_big5;
    for (std::size_t i = 0; i < e.outcomes.size(); ++i) {
      const Outcome& o = e.outcomes[i];
      // The time on the local clock; the text's later lines under its first.
      std::string line = "  " + localMinute(o.recordedAt) + "  ";
      const std::string indent(line.size(), ' ');
      for (const char ch : stored(o.text, true)) {
        line += ch;
        if (ch == '\n') line += indent;
      }
      writeRaw(out, line + '\n');
      if (o.cameOn.empty()) continue;
      if (const auto& check = timing.checks[i]) {
        out << outcomeCheckText(o.cameOn, *check);
      } else if (timing.state == OutcomeTiming::State::kNoUseGod) {
        out << "    應於 "_big5 << o.cameOn.substr(0, 10)
            << (o.cameOn.size() > 10 ? " " + o.cameOn.substr(11) : "")
            << "；存下時沒有用神，不論應期\n"_big5;
      }
    }
  }
  return failed(written(out, err, "輸出"_big5));
}

// The confirmations go where --save's does: on standard error, in the locale's character set.
int outcome(const JournalCommand& command, Journal& journal, const Environment& env,
            std::ostream& err) {
  auto text = typedText(command.text, "journal outcome", env, true);
  if (const auto* message = std::get_if<1>(&text)) {
    err << "shiheng: " << *message << std::endl;
    return 2;
  }
  if (!command.on.empty()) {
    // What happened answers the question: it cannot have come before the cast.
    const JournalEntry e = journal.entry(command.id);
    if (command.on < e.moment.substr(0, command.on.size())) {
      std::string on = command.on;
      if (on.size() > 10) on[10] = ' ';
      err << "shiheng: --on "
          << "「"_big5 << on << "」早於第 "_big5 << command.id << " 號起卦的 "_big5
          << quoted(e.moment.size() >= 16 ? e.moment.substr(0, 10) + " " + e.moment.substr(11, 5)
                                          : e.moment,
                    Charset::big5)
          << "。"_big5 << std::endl;
      return 2;
    }
  }
  journal.addOutcome(command.id, {std::get<0>(text), utcTimestamp(env.utcNow()), command.on});
  err << "shiheng: "
      << "已記下第 "_big5 << command.id << " 號的結果。"_big5 << std::endl;
  return 0;
}

// How the dated outcomes fell against the timing of their readings.
int stats(const JournalCommand& command, const Journal& journal, const Environment& env,
          std::ostream& out, std::ostream& err) {
  TimingTally tally;
  int dated = 0, withoutUseGod = 0, unchecked = 0;
  std::vector<std::string> problems;
  journal.withDatedOutcomes([&](const JournalEntry& e) {
    const int count = static_cast<int>(std::count_if(
        e.outcomes.begin(), e.outcomes.end(), [](const Outcome& o) { return !o.cameOn.empty(); }));
    dated += count;
    const OutcomeTiming timing = timingOf(e, env);
    if (timing.state == OutcomeTiming::State::kNoUseGod) withoutUseGod += count;
    if (timing.state == OutcomeTiming::State::kFailed) {
      unchecked += count;
      problems.push_back(std::string("第 "_big5) + std::to_string(e.id) +
                         std::string(" 號："_big5) + timing.problem);
    }
    if (timing.state != OutcomeTiming::State::kChecked) return;
    for (const auto& check : timing.checks)
      if (check) tally.add(*check);
  });

  const auto units = [](const std::array<int, kOutcomeUnitCount>& n) {
    std::string text;
    for (std::size_t u = 0; u < n.size(); ++u)
      text += (u ? "," : "") + std::string("\"") + std::string(kOutcomeUnitKeys[u]) +
              "\":" + std::to_string(n[u]);
    return text;
  };
  if (command.json) {
    env.out << "{\"dated\":" << dated << ",\"checked\":" << tally.checked
            << ",\"withoutUseGod\":" << withoutUseGod << ",\"unchecked\":" << unchecked
            << ",\"listed\":{" << units(tally.listed) << "},\"byRule\":[";
    for (std::size_t r = 0; r < kTimingRuleKeys.size(); ++r)
      env.out << (r ? "," : "") << "{\"rule\":\"" << kTimingRuleKeys[r] << "\","
              << units(tally.byRule[r]) << "}";
    env.out << "],\"none\":" << tally.none << "}\n";
  } else {
    out << tallyText({dated, tally.checked, withoutUseGod, unchecked}, tally);
  }
  const int status = written(command.json ? env.out : out, err, "輸出"_big5);
  for (const std::string& problem : problems) err << "shiheng: " << problem << std::endl;
  if (!problems.empty())
    err << "shiheng: "
        << "有 "_big5 << unchecked << " 則結果無法核對應期，未計入。"_big5 << std::endl;
  return status != 0 ? status : problems.empty() ? 0 : 1;
}

int import(const JournalCommand& command, Journal& journal, const Environment& env,
           std::ostream& err) {
  ImportCount count;
  if (command.file == "-") {
    if (!env.in) {
      err << "shiheng: "
          << "沒有標準輸入可讀。"_big5 << std::endl;
      return 1;
    }
    count = journal.importLines(*env.in, std::string("標準輸入"_big5));
  } else {
    std::ifstream in(command.file, std::ios::binary);
    if (!in) {
      err << "shiheng: "
          << "無法開啟「"_big5;
      writeRaw(err, quotedArgument(command.file, err));
      err << "」："_big5 << std::strerror(errno) << std::endl;
      return 1;
    }
    count = journal.importLines(
        in, std::string("「"_big5) +
                quotedArgumentInBig5(command.file, env.localeCodeset().c_str()) +
                std::string("」"_big5));
  }
  err << "shiheng: "
      << "匯入 "_big5 << count.entries << " 條新的條目、"_big5 << count.outcomes
      << " 則新的結果。"_big5 << std::endl;
  return 0;
}

}  // namespace

std::variant<std::string, std::string> typedText(const std::string& raw, const char* option,
                                                 const Environment& env, bool multiline) {
  const std::string codeset = env.localeCodeset();
  const auto utf8 = toUtf8From(raw, codeset.c_str());
  if (!utf8)
    return std::variant<std::string, std::string>(
        std::in_place_index<1>, std::string(option) + std::string(" 「"_big5) +
                                    quotedArgumentInBig5(raw, codeset.c_str()) +
                                    std::string("」不是所在語系（"_big5) + env.localeCodeset() +
                                    std::string("）的文字。"_big5));
  // Printed back later, to a terminal: no control characters, no escape sequences.
  std::size_t start = 0;
  for (std::size_t end = 0; end <= utf8->size(); ++end) {
    if (end < utf8->size() && !(multiline && ((*utf8)[end] == '\n' || (*utf8)[end] == '\t')))
      continue;
    const std::string_view part = std::string_view(*utf8).substr(start, end - start);
    if (quoted(part, Charset::utf8, std::numeric_limits<std::size_t>::max()) != part)
      return std::variant<std::string, std::string>(
          std::in_place_index<1>,
          std::string(option) + std::string(" 「"_big5) +
              quotedArgumentInBig5(raw, codeset.c_str()) +
              std::string(multiline ? "」含有控制字元。"_big5
                                    : "」含有換行或控制字元，須為一行文字。"_big5));
    start = end + 1;
  }
  return std::variant<std::string, std::string>(std::in_place_index<0>, *utf8);
}

std::optional<std::string> inOutputCharset(const std::string& utf8, const OutputEncoding& encoding,
                                           std::ostream& err) {
  if (encoding.charset == Charset::utf8) return utf8;
  const bool big5 = encoding.charset == Charset::big5;
  auto converted = fromUtf8(utf8, big5 ? big5Codeset() : encoding.codeset.c_str());
  if (auto* text = std::get_if<std::string>(&converted)) return std::move(*text);
  const std::string& character = std::get<Unconvertible>(converted).character;
  err << "shiheng: "
      << "占事中的"_big5;
  if (charsetOf(err) == Charset::utf8) {
    err << "「"_big5;
    writeRaw(err, character);
    err << "」"_big5;
  }
  err << codePoint(character) << " 沒有 "_big5 << (big5 ? std::string("Big5") : encoding.codeset)
      << " 的字形；請改用 --utf8 以 UTF-8 輸出。"_big5 << std::endl;
  return std::nullopt;
}

int saveToJournal(const PrintedChart& printed, const Environment& env, std::ostream& err) {
  const Chart& c = printed.chart;
  // The journal keeps a chart by its moment, which it dates again to show it; the command line
  // refuses --save with the pillars alone, and no stand-in moment is ever stored.
  if (!c.dated.moment) {
    err << "shiheng: "
        << "只有四柱而沒有時刻的盤不存入日誌。"_big5 << std::endl;
    return 1;
  }
  JournalEntry e;
  e.savedAt = utcTimestamp(env.utcNow());
  e.moment = boost::posix_time::to_iso_extended_string(*c.dated.moment);
  e.zone = c.dated.zone;
  e.utcOffset = isoUtcOffset(c.dated.utcOffsetSeconds);
  e.question = printed.question;
  e.lines = lineNumbersOf(c.values);
  for (std::size_t p = 0; p < e.pillars.size(); ++p)
    e.pillars[p] = stemBranchText(c.dated.pillars[p], Form::traditional);
  e.primary = name(c.primary.hexagram, Script::traditional);
  e.changed = name(c.changed.hexagram, Script::traditional);
  e.document = printed.document;
  e.chart = printed.text;
  e.detail = printed.detail;
  std::optional<Journal> journal = openJournal(env, Journal::Access::kWrite, err);
  try {
    if (journal) {
      const std::int64_t id = journal->save(e);
      err << "shiheng: "
          << "已存入日誌，第 "_big5 << id << " 號。"_big5 << std::endl;
      return 0;
    }
  } catch (const JournalError& error) {
    err << "shiheng: " << error.what() << std::endl;
  }
  err << "shiheng: "
      << "這張盤沒有存入日誌。"_big5 << std::endl;
  return 1;
}

int runJournal(const JournalCommand& command, const Environment& env, std::ostream& out,
               std::ostream& err, const OutputEncoding& encoding) {
  using Action = JournalCommand::Action;
  const bool reads = command.action == Action::list || command.action == Action::show ||
                     command.action == Action::stats || command.action == Action::exportAll;
  std::optional<Journal> journal =
      openJournal(env, reads ? Journal::Access::kRead : Journal::Access::kWrite, err);
  if (!journal) return 1;
  try {
    switch (command.action) {
      case Action::list: return list(command, *journal, env, out, err, encoding);
      case Action::show: return show(command, *journal, env, out, err, encoding);
      case Action::outcome: return outcome(command, *journal, env, err);
      case Action::stats: return stats(command, *journal, env, out, err);
      case Action::exportAll:
        journal->exportAll(env.out);
        return written(env.out, err, "輸出"_big5);
      case Action::import: return import(command, *journal, env, err);
      case Action::remove:
        journal->remove(command.id);
        err << "shiheng: "
            << "已刪除第 "_big5 << command.id << " 號。"_big5 << std::endl;
        return 0;
    }
  } catch (const JournalError& e) {
    err << "shiheng: " << e.what() << std::endl;
  }
  return 1;
}

}  // namespace shiheng

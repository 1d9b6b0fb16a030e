#include "cli/journal_command.h"

#include <unistd.h>

#include <algorithm>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <sstream>

#include "calendar/local_time.h"
#include "cli/fd_output.h"
#include "journal/journal.h"
#include "render/html_chart.h"
#include "render/json_chart.h"
#include "render/json_writer.h"
#include "render/reading_text.h"
#include "render/svg_chart.h"
#include "render/text_chart.h"
#include "vocabulary/big5.h"
#include "vocabulary/encoding.h"
#include "vocabulary/names.h"
#include "vocabulary/quoted.h"

namespace shiheng {
namespace {

// The code point of a UTF-8 character, "U+1F600".
std::string codePoint(std::string_view utf8) {
  if (utf8.empty()) return "?";
  const auto lead = static_cast<unsigned char>(utf8[0]);
  const std::size_t length = utf8Length(lead);
  char32_t cp = length == 1 ? lead : lead & (0x7Fu >> length);
  for (std::size_t k = 1; k < length && k < utf8.size(); ++k)
    cp = (cp << 6) | (static_cast<unsigned char>(utf8[k]) & 0x3Fu);
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
  return buffer;
}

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

 private:
  std::string encoded(std::string_view utf8) const {
    if (!encoder_) return std::string(utf8);
    std::string out;
    while (!utf8.empty()) {
      auto converted = encoder_->convert(utf8);
      if (auto* text = std::get_if<std::string>(&converted)) return out + *text;
      const Unconvertible& bad = std::get<Unconvertible>(converted);
      if (bad.character.empty()) return out + '?';  // iconv knows no such character set
      if (auto head = encoder_->convert(utf8.substr(0, bad.offset));
          auto* text = std::get_if<std::string>(&head))
        out += *text;
      out += codePoint(bad.character);
      utf8.remove_prefix(bad.offset + bad.character.size());
    }
    return out;
  }

  std::optional<Utf8Encoder> encoder_;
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

// "2024-03-01 10:30" from "2024-03-01T10:30:00".
std::string shortMoment(std::string moment) {
  if (moment.size() >= 16) moment = moment.substr(0, 10) + " " + moment.substr(11, 5);
  return moment;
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
  const auto hexagram = [&](const std::string& name) {
    line += stored(named(name));
    // Names are three or four characters: pad to four so that the columns line up.
    for (std::size_t n = characters(name); n < 4; ++n) line += space;
  };
  journal.list(filter, [&](const JournalSummary& row) {
    const std::string id = std::to_string(row.id);
    // Right-aligned to four digits, wider ids pushing the line out: newest (widest) first.
    line.assign(id.size() < 4 ? 4 - id.size() : 0, ' ');
    line += id + "  " + stored(shortMoment(row.moment)) + "  ";
    hexagram(row.primary);
    line += arrow;
    hexagram(row.changed);
    line += row.outcomeCount > 0 ? outcome : noOutcome;
    if (!row.question.empty()) line += "  " + stored(row.question);
    line += '\n';
    writeRaw(out, line);
  });
  return written(out, err, "輸出"_big5);
}

// The saved chart made again from its moment and cast, for the picture and the page; only when
// the zone and the data files here give back the chart that was saved, else nothing.
std::optional<Chart> madeAgain(const JournalEntry& e, const Environment& env) {
  std::string moment = e.moment;
  if (moment.size() > 10 && moment[10] == 'T') moment[10] = ' ';
  const auto civil = parseMoment(moment);
  const auto values = castFromLineNumbers(e.lines);
  if (!civil || !values) return std::nullopt;
  const auto instant = instantOfLocalTime(*civil);
  if (!instant) return std::nullopt;
  try {
    const DatedMoment dated = dateInstant(*instant, env.dataPlaces);
    if (dated.moment != *civil || isoUtcOffset(dated.utcOffsetSeconds) != e.utcOffset)
      return std::nullopt;
    // Made from the lines the journal kept, whichever way they were cast then.
    Chart chart = makeChart(dated, *values, Casting{CastMethod::kLines, {}});
    for (std::size_t p = 0; p < e.pillars.size(); ++p)
      if (stemBranchText(dated.pillars[p], Form::traditional) != e.pillars[p]) return std::nullopt;
    if (name(chart.primary.hexagram, Script::traditional) != e.primary ||
        name(chart.changed.hexagram, Script::traditional) != e.changed)
      return std::nullopt;
    return chart;
  } catch (const std::exception&) {
    return std::nullopt;  // the data files of that year are not here
  }
}

int showPicture(const JournalCommand& command, const JournalEntry& e, const Environment& env,
                std::ostream& err) {
  const std::optional<Chart> chart = madeAgain(e, env);
  if (!chart) {
    err << "shiheng: "
        << "日誌第 "_big5 << e.id << " 號的盤在這裡重排不出存下的那一張；請以 TZ="_big5;
    writeRaw(err, quoted(e.zone, charsetOf(err)));
    err << " 並備好那一年的節氣資料再試。"_big5 << std::endl;
    return 1;
  }
  const Reading reading = makeReading(*chart);
  const std::optional<std::string_view> question =
      e.question.empty() ? std::nullopt : std::optional<std::string_view>(e.question);
  env.out << (command.svg
                  ? chartSvg(*chart, command.script, question, command.detail ? &reading : nullptr)
                  : chartHtml(*chart, reading, command.script, question,
                              chartJson(*chart, reading, question, command.script)));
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
  if (command.json) {
    const auto document = documentWithOutcomes(e);
    if (!document) return damaged("JSON 文件"_big5);
    env.out << *document;
    return written(env.out, err, "輸出"_big5);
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
    for (const Outcome& o : e.outcomes) {
      // The time on the local clock; the text's later lines under its first.
      std::string line = "  " + localMinute(o.recordedAt) + "  ";
      const std::string indent(line.size(), ' ');
      for (const char ch : stored(o.text, true)) {
        line += ch;
        if (ch == '\n') line += indent;
      }
      writeRaw(out, line + '\n');
    }
  }
  return written(out, err, "輸出"_big5);
}

int outcome(const JournalCommand& command, Journal& journal, const Environment& env,
            std::ostream& out, std::ostream& err) {
  auto text = typedText(command.text, "journal outcome", env, true);
  if (const auto* message = std::get_if<1>(&text)) {
    err << "shiheng: " << *message << std::endl;
    return 2;
  }
  journal.addOutcome(command.id, {std::get<0>(text), utcTimestamp(env.utcNow())});
  out << "已記下第 "_big5 << command.id << " 號的結果。\n"_big5;
  return written(out, err, "輸出"_big5);
}

int import(const JournalCommand& command, Journal& journal, const Environment& env,
           std::ostream& out, std::ostream& err) {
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
      writeRaw(err, quoted(command.file, charsetOf(err)));
      err << "」："_big5 << std::strerror(errno) << std::endl;
      return 1;
    }
    count = journal.importLines(
        in, std::string("「"_big5) + quoted(command.file, Charset::big5) + std::string("」"_big5));
  }
  out << "匯入 "_big5 << count.entries << " 條新的條目、"_big5 << count.outcomes
      << " 則新的結果。\n"_big5;
  return written(out, err, "輸出"_big5);
}

}  // namespace

std::variant<std::string, std::string> typedText(const std::string& raw, const char* option,
                                                 const Environment& env, bool multiline) {
  const auto utf8 = toUtf8From(raw, env.localeCodeset().c_str());
  if (!utf8)
    return std::variant<std::string, std::string>(
        std::in_place_index<1>, std::string(option) + std::string(" 「"_big5) +
                                    quoted(raw, Charset::big5) +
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
          std::string(option) + std::string(" 「"_big5) + quoted(raw, Charset::big5) +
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
  JournalEntry e;
  e.savedAt = utcTimestamp(env.utcNow());
  e.moment = boost::posix_time::to_iso_extended_string(c.dated.moment);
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
                     command.action == Action::exportAll;
  std::optional<Journal> journal =
      openJournal(env, reads ? Journal::Access::kRead : Journal::Access::kWrite, err);
  if (!journal) return 1;
  try {
    switch (command.action) {
      case Action::list: return list(command, *journal, env, out, err, encoding);
      case Action::show: return show(command, *journal, env, out, err, encoding);
      case Action::outcome: return outcome(command, *journal, env, out, err);
      case Action::exportAll:
        journal->exportAll(env.out);
        return written(env.out, err, "輸出"_big5);
      case Action::import: return import(command, *journal, env, out, err);
      case Action::remove:
        journal->remove(command.id);
        out << "已刪除第 "_big5 << command.id << " 號。\n"_big5;
        return written(out, err, "輸出"_big5);
    }
  } catch (const JournalError& e) {
    err << "shiheng: " << e.what() << std::endl;
  }
  return 1;
}

}  // namespace shiheng

#include "cli/run.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <optional>
#include <sstream>
#include <variant>

#include "calendar/local_time.h"
#include "calendar/zone_name.h"
#include "chart/chart.h"
#include "cli/fd_output.h"
#include "cli/journal_command.h"
#include "cli/options.h"
#include "reading/reading.h"
#include "render/detail.h"
#include "render/html_chart.h"
#include "render/json_chart.h"
#include "render/output_encoding.h"
#include "render/passages.h"
#include "render/svg_chart.h"
#include "render/text_chart.h"
#include "vocabulary/big5.h"
#include "vocabulary/branch.h"
#include "vocabulary/encoding.h"
#include "vocabulary/stem.h"

#ifndef SHIHENG_VERSION
#define SHIHENG_VERSION "dev"
#endif

namespace shiheng {
namespace {

// The instant to chart: the clock's, or the one at which the local wall clock reads --at.
std::optional<Instant> instantToChart(const Options& options, const Environment& env,
                                      std::ostream& err) {
  if (!options.moment) return env.clock();
  if (const auto instant = instantOfLocalTime(*options.moment)) return instant;
  const std::string zone = localZoneName();
  // Named as it was given: the lunar date with its civil time, or the civil time.
  if (options.lunar) {
    err << "shiheng: --lunar「"_big5;
    writeRaw(err, quotedArgument(*options.lunar, err));
    err << "」（西曆 "_big5 << formatCivil(*options.moment) << "）在本地時區"_big5;
  } else {
    err << "shiheng: --at「"_big5 << formatCivil(*options.moment) << "」在本地時區"_big5;
  }
  if (!zone.empty()) {
    err << ' ';
    writeRaw(err, quoted(zone, charsetOf(err)));
    err << ' ';
  }
  err << "並不存在：時鐘在此撥快（夏令時間），跳過了這段時間。"_big5 << std::endl;
  return std::nullopt;
}

// The moment, dated; the loader's and the clock's messages go to `err`, each line the program's.
std::optional<DatedMoment> dateMoment(Instant instant, const Environment& env, std::ostream& err) {
  try {
    return dateInstant(instant, env.dataPlaces);
  } catch (const std::exception& e) {
    for (std::string_view lines = e.what(); !lines.empty();) {
      const std::size_t end = std::min(lines.find('\n'), lines.size());
      err << "shiheng: " << lines.substr(0, end) << '\n';
      lines.remove_prefix(std::min(end + 1, lines.size()));
    }
    err << std::flush;
    return std::nullopt;
  }
}

// The time cast's numbers at the dated moment: the lunar year's branch, month and day (the next
// day's from 23:00 when the day turns then), and the hour's branch; empty outside the lunar table.
std::optional<std::vector<std::int64_t>> timeCastNumbers(const DatedMoment& dated) {
  const auto date = dayPillarDate(dated);
  const auto lunar = date ? lunarDate(*date) : std::nullopt;
  if (!lunar) return std::nullopt;
  const std::int64_t yearBranch = ((lunar->year - 4) % 12 + 12) % 12 + 1;  // 1984 was 甲子
  return std::vector<std::int64_t>{yearBranch, lunar->month, lunar->day,
                                   pillarOf(dated.pillars, Pillar::kHour).branch.place() + 1};
}

// The cast as the options ask for it, and how it was had; the messages go to `err`.
std::optional<std::pair<RollYao, Casting>> castFor(const Options& options, const DatedMoment& dated,
                                                   const Environment& env, std::ostream& err) {
  Casting casting = options.casting;
  switch (casting.method) {
    case CastMethod::kRandom: return std::pair(env.cast(), casting);
    case CastMethod::kCoins:
    case CastMethod::kYarrow:
      try {
        return std::pair(castWithOdds(casting.method, env.entropy()), casting);
      } catch (const std::exception& e) {
        err << "shiheng: "_big5
            << "無法取得作業系統的亂數："_big5 << e.what() << std::endl;
        return std::nullopt;
      }
    case CastMethod::kTime: {
      const auto numbers = timeCastNumbers(dated);
      if (!numbers) {
        err << "shiheng: --time-cast："_big5
            << "此日超出農曆表的範圍。"_big5 << std::endl;
        return std::nullopt;
      }
      casting.numbers = *numbers;
      const auto& n = casting.numbers;
      return std::pair(castFromTime(static_cast<int>(n[0]), static_cast<int>(n[1]),
                                    static_cast<int>(n[2]), static_cast<int>(n[3])),
                       casting);
    }
    default: return std::pair(*options.lines, casting);
  }
}

// For the message about arguments that could not be read: the script that they ask for anyway.
Script scriptAsked(const std::vector<std::string>& args, const Environment& env) {
  for (const std::string& arg : args) {
    if (arg == "--") break;
    if (arg == "--simplified") return Script::simplified;
    if (arg == "--traditional") return Script::traditional;
  }
  return scriptOfLocale(env.localeName());
}

}  // namespace

int run(const std::vector<std::string>& args, const Environment& env) {
  const auto parsed = parseOptions(args, [&env](std::string_view text) {
    return toUtf8From(text, env.localeCodeset().c_str());
  });
  const Options* options = std::get_if<Options>(&parsed);
  // The chart as asked, else in the locale's character set wherever it goes (Big5 into a pipe
  // under a locale with no Chinese); messages in the locale's character set wherever they go.
  // The script as asked, else as the locale's name has it.
  std::optional<Charset> asked = options ? options->charset : std::nullopt;
  if (options && options->json) asked = Charset::utf8;
  const Script script = options && options->script ? *options->script
                        : options                  ? scriptOfLocale(env.localeName())
                                                   : scriptAsked(args, env);
  EncodingStreambuf outBuf(env.out, chooseOutputEncoding(asked, env.outIsTerminal,
                                                         asked ? "" : env.localeCodeset(), script));
  EncodingStreambuf errBuf(env.err,
                           [&env, script] { return messageEncoding(env.localeCodeset(), script); });
  std::ostream out(&outBuf);
  std::ostream err(&errBuf);

  if (!options) {
    printOptionError(err, std::get<OptionError>(parsed));
    return 2;
  }
  if (options->help) {
    EncodingStreambuf usageBuf(env.out, messageEncoding(env.localeCodeset(), script));
    std::ostream(&usageBuf) << usage(*options->help);
    return written(env.out, err, "說明"_big5);
  }
  if (options->version) {
    out << "shiheng " << SHIHENG_VERSION << '\n';
    return written(env.out, err, "版本"_big5);
  }

  if (options->journal) {
    JournalCommand command = *options->journal;
    command.script = script;
    return runJournal(command, env, out, err, outBuf.encoding());
  }

  // The question: UTF-8 for the JSON and the journal, the output's character set on the chart.
  // Refused before anything is printed.
  std::string question, printedQuestion;
  if (options->question) {
    auto typed = typedText(*options->question, "--question", env, false);
    if (const auto* message = std::get_if<1>(&typed)) {
      err << "shiheng: " << *message << std::endl;
      return 2;
    }
    question = std::get<0>(typed);
    if (!options->json && !options->svg && !options->html) {
      auto printed = inOutputCharset(question, outBuf.encoding(), err);
      if (!printed) return 2;
      printedQuestion = std::move(*printed);
    }
  }
  const std::optional<std::string_view> jsonQuestion =
      options->question ? std::optional<std::string_view>(question) : std::nullopt;
  // Every printed form of the chart, for the journal: Big5, title first, without the question, and
  // the Traditional JSON, as the journal keeps the Traditional chart (`json`, where the output
  // already is that document).
  const auto save = [&](const Chart& chart, const Reading& reading,
                        std::optional<std::string> json = std::nullopt) {
    if (!json) json = chartJson(chart, reading, jsonQuestion);
    std::ostringstream text, detail;
    printTitle(text);
    printChart(text, chart);
    printTitle(detail);
    printDetail(detail, chart, reading);
    return saveToJournal({chart, question, text.str(), std::move(*json), detail.str()}, env, err);
  };

  std::optional<DatedMoment> dated;
  if (options->pillars) {
    // The pillars alone: no clock, no zone and no data files are asked.
    dated = fromPillars(*options->pillars);
  } else {
    if (const std::string warning = tzWarning(); !warning.empty())
      err << "shiheng: " << warning << std::flush;
    const auto instant = instantToChart(*options, env, err);
    if (!instant) return 2;
    // Dated before anything is printed: a moment that cannot be dated leaves standard output
    // empty.
    dated = dateMoment(*instant, env, err);
    if (!dated) return 1;
    if (options->dayFromElevenPm) dated = withDayFromElevenPm(*dated);
  }
  const auto cast = castFor(*options, *dated, env, err);
  if (!cast) return 1;

  if (options->json) {
    const Chart chart = makeChart(*dated, cast->first, cast->second);
    const Reading reading = makeReading(chart, options->marginMinutes, options->use);
    std::string document = chartJson(chart, reading, jsonQuestion, script);
    env.out << document;
    if (written(env.out, err, "盤"_big5) != 0) return 1;
    if (!options->save) return 0;
    return save(chart, reading,
                script == Script::traditional ? std::optional(std::move(document)) : std::nullopt);
  }

  if (options->svg || options->html) {
    const Chart chart = makeChart(*dated, cast->first, cast->second);
    const Reading reading = makeReading(chart, options->marginMinutes, options->use);
    // --conventions brings the reading with it, as on the text chart.
    const bool detail = options->detail || options->conventions;
    env.out << (options->svg
                    ? chartSvg(chart, script, jsonQuestion, detail ? &reading : nullptr,
                               options->conventions, options->text ? &reading.text : nullptr)
                    : chartHtml(chart, reading, script, jsonQuestion,
                                chartJson(chart, reading, jsonQuestion, script),
                                options->conventions));
    if (written(env.out, err, "盤"_big5) != 0) return 1;
    return options->save ? save(chart, reading) : 0;
  }

  printTitle(out);
  if (options->question) printQuestion(out, printedQuestion);
  const Chart chart = makeChart(*dated, cast->first, cast->second);
  // The plain chart computes no reading unless it is saved.
  std::optional<Reading> reading;
  const bool detail = options->detail || options->conventions;
  if (detail || options->save || options->text)
    reading = makeReading(chart, options->marginMinutes, options->use);
  if (options->text) {
    // The classic's words between the chart and the reading, in the output's own characters.
    printChart(out, chart, !detail || chart.primary.pattern != chart.changed.pattern);
    out << std::flush;
    writeRaw(out,
             inCharset(passagesText(reading->text, outBuf.encoding().script), outBuf.encoding()));
    if (detail) printReading(out, chart, *reading, options->conventions);
  } else if (detail) {
    printDetail(out, chart, *reading, options->conventions);
  } else {
    printChart(out, chart);
  }
  if (written(env.out, err, "盤"_big5) != 0) return 1;
  // Saved once the chart is out: a failed save still leaves the chart on the screen.
  const int saved = options->save ? save(chart, *reading) : 0;
  env.pause(out);
  return std::max(saved, written(env.out, err, "盤"_big5));
}

}  // namespace shiheng

// Golden outputs: the plain chart (Big5), the detail view (Big5 and UTF-8) and the JSON of casts
// that together show every kind of row, made in process as the program makes them and compared
// byte for byte with the files in testdata/. The plain chart's files never change; the detail
// view's and the JSON's change only on purpose: SHIHENG_UPDATE_GOLDEN=1 writes the files anew.
#include <gtest/gtest.h>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <variant>

#include "calendar/solar_term_fixture.h"
#include "chart/chart.h"
#include "reading/reading.h"
#include "render/detail.h"
#include "render/json_chart.h"
#include "render/output_encoding.h"
#include "render/text_chart.h"
#include "vocabulary/big5.h"
#include "vocabulary/encoding.h"

namespace shiheng {
namespace {

namespace fs = std::filesystem;

// As `shiheng --at AT --lines LINES --margin MARGIN [--question QUESTION]` charts it in Taipei;
// with no AT, as `--month ... --day ...` charts the pillars alone.
struct Golden {
  const char* name;
  const char* at;
  const char* lines;
  int margin;
  const char* question;  // UTF-8, or none
  std::optional<UseWho> use = std::nullopt;
  std::optional<GivenPillars> pillars = std::nullopt;
};

const Golden kGoldens[] = {
    // The worked example of the README: one moving line, a hidden spirit.
    {"worked", "2024-03-01 10:30:00", "877779", 15, nullptr, {}},
    // The README's detail view: seven minutes after 驚蟄, a margin of 30.
    {"near-month-term", "2024-03-05 10:30:00", "877779", 30, nullptr, {}},
    // No moving line, with a question: the changed hexagram repeats the primary.
    {"still", "2024-06-15 08:00:00", "787878", 15, "這份工作能否談成？", {}},
    // Every line moving, in a leap month (閏二月).
    {"all-moving", "2023-04-01 12:00:00", "969696", 15, nullptr, {}},
    // 風地觀: hidden spirits on two rows, two moving lines.
    {"hidden-two-rows", "2025-01-01 09:00:00", "868897", 15, nullptr, {}},
    // 火山旅: hidden spirits on two other rows, in a year long past.
    {"hidden-old-year", "1950-07-01 12:00:00", "867789", 15, nullptr, {}},
    // Between 23:00 and 24:00, ten minutes before the day turns.
    {"before-midnight", "2024-03-01 23:50:00", "998877", 15, nullptr, {}},
    // Six minutes before 立春: the year and the month turn.
    {"near-spring", "2024-02-04 16:20:00", "777888", 15, nullptr, {}},
    // The worked example with --use 妻財, a hidden spirit, and its timing.
    {"worked-use", "2024-03-01 10:30:00", "877779", 15, nullptr, UseWho::kWealth},
    // Every line moving, --use 官鬼: a use god that moves and changes.
    {"all-moving-use", "2023-04-01 12:00:00", "969696", 15, nullptr, UseWho::kOfficial},
    // The pillars alone, as 《增刪卜易》 gives its cases: 未月庚子日占求財，得風天小畜; the timing
    // in
    // days, months and years after the cast.
    {"pillars-book", nullptr, "777877", 15, nullptr, UseWho::kWealth,
     GivenPillars{std::nullopt, branchNamed("未"_big5), stemBranchOf("庚子"_big5), std::nullopt}},
    // All four pillars given, the month's and the hour's stems found from the year's and the
    // day's; 師之渙, two moving lines.
    {"pillars-all",
     nullptr,
     "878866",
     15,
     nullptr,
     {},
     GivenPillars{stemBranchOf("甲辰"_big5), branchNamed("未"_big5), stemBranchOf("庚子"_big5),
                  branchNamed("午"_big5)}},
};

struct Outputs {
  std::string chart, detail, detailUtf8, json;
};

Outputs render(const Golden& g) {
  const Chart chart = makeChart(
      g.pillars ? fromPillars(*g.pillars)
                : dateInstant(*instantOfLocalTime(boost::posix_time::time_from_string(g.at)),
                              DataPlaces(SHIHENG_DATA_DIR)),
      *castFromLineNumbers(g.lines), {CastMethod::kLines});
  const Reading reading = makeReading(chart, g.margin, g.use);
  const auto print = [&](OutputEncoding encoding, bool detail) {
    std::ostringstream target;
    EncodingStreambuf buf(target, encoding);
    std::ostream out(&buf);
    printTitle(out);
    if (g.question) {
      const auto question = encoding.charset == Charset::big5
                                ? std::get<std::string>(utf8ToBig5(g.question))
                                : std::string(g.question);
      printQuestion(out, question);
    }
    if (detail)
      printDetail(out, chart, reading);
    else
      printChart(out, chart);
    out.flush();
    return target.str();
  };
  const OutputEncoding big5{Charset::big5, {}}, utf8{Charset::utf8, {}};
  return {print(big5, false), print(big5, true), print(utf8, true),
          chartJson(chart, reading,
                    g.question ? std::optional<std::string_view>(g.question) : std::nullopt)};
}

std::optional<std::string> read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(GoldenTest, EveryOutputByteForByte) {
  const testing::ScopedTz zone("Asia/Taipei");
  const fs::path dir = SHIHENG_GOLDEN_DIR;
  const bool update = std::getenv("SHIHENG_UPDATE_GOLDEN") != nullptr;
  for (const Golden& g : kGoldens) {
    const Outputs out = render(g);
    const std::pair<const char*, const std::string*> files[] = {
        {".chart.big5", &out.chart},
        {".detail.big5", &out.detail},
        {".detail.utf8", &out.detailUtf8},
        {".json", &out.json},
    };
    for (const auto& [suffix, actual] : files) {
      const fs::path path = dir / (std::string(g.name) + suffix);
      SCOPED_TRACE(path.string());
      if (update) {
        std::ofstream(path, std::ios::binary) << *actual;
        continue;
      }
      const std::optional<std::string> expected = read(path);
      ASSERT_TRUE(expected) << "missing; SHIHENG_UPDATE_GOLDEN=1 writes it";
      // Big5 shown as UTF-8, so that a difference can be read.
      const bool big5 = std::string_view(suffix).ends_with(".big5");
      EXPECT_EQ(big5 ? toUtf8(*actual) : *actual, big5 ? toUtf8(*expected) : *expected);
      EXPECT_EQ(*actual, *expected);
    }
  }
}

}  // namespace
}  // namespace shiheng

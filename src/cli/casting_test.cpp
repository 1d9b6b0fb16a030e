// The ways of casting and dating a chart, run whole on the shipped data files and read back from
// the JSON.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "calendar/solar_term_fixture.h"
#include "cli/run.h"
#include "hexagram/classic_text.h"

namespace shiheng {
namespace {

using nlohmann::json;

class CastingTest : public ::testing::Test {
 protected:
  // The JSON of a run that must succeed; the random cast is 877779 and the system's entropy 0.
  json chart(std::vector<std::string> args) {
    args.push_back("--json");
    std::ostringstream out, err;
    const Environment env{.out = out,
                          .err = err,
                          .clock = [] { return testing::chinaTime("2024-03-01 10:30:00"); },
                          .cast = [] { return RollYao{3, 1, 1, 1, 1, 0}; },
                          .pause = [](std::ostream&) {},
                          .outIsTerminal = false,
                          .localeCodeset = [] { return std::string(); },
                          .dataPlaces = DataPlaces(SHIHENG_DATA_DIR),
                          .journal = std::nullopt,
                          .utcNow = [] { return std::int64_t{0}; },
                          .in = nullptr,
                          .entropy = [] { return std::uint32_t{0}; }};
    EXPECT_EQ(shiheng::run(args, env), 0) << err.str();
    return json::parse(out.str());
  }

  testing::ScopedTz zone_{"Asia/Taipei"};
};

// 時間起卦 on the lunar year's branch, month and day and the hour's branch.
TEST_F(CastingTest, TimeCastOnPinnedMoments) {
  const struct {
    std::vector<std::string> args;
    std::vector<int> numbers;  // year branch, month, day, hour branch
    std::string lines;
    std::string primary;
  } cases[] = {
      // 閏二月十一: the leap month counts as its month. 乾 (17) over 艮 (23), line 23 mod 6 = 5.
      {{"--at", "2023-04-01 10:00"}, {4, 2, 11, 6}, "887797", "天山遯"},
      // 23:30 is the 子 hour, 1; the lunar day stays the civil date's...
      {{"--at", "2024-03-01 23:30"}, {5, 1, 21, 1}, "788987", "火雷噬嗑"},
      // ...unless the day turns at 23:00: then it is the next day's.
      {{"--at", "2024-03-01 23:30", "--day-from", "23"}, {5, 1, 22, 1}, "877768", "雷風恆"},
      // 正月初一 of 癸卯, before 立春: the year's number is the lunar year's 卯, not the pillar's
      // 寅.
      {{"--at", "2023-01-22 10:00"}, {4, 1, 1, 6}, "788876", "水雷屯"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    std::vector<std::string> args = c.args;
    args.push_back("--time-cast");
    const json j = chart(args);
    EXPECT_EQ(j["method"], "time");
    EXPECT_EQ(j["methodNumbers"], json(c.numbers));
    EXPECT_EQ(j["lines"], c.lines);
    EXPECT_EQ(j["primary"]["name"], c.primary);
  }
}

// 體用 (《梅花易數》) of the README's time cast and of two number casts, all in the 寅 month (木);
// none where more or fewer lines than one move.
TEST_F(CastingTest, BodyAndUse) {
  const struct {
    std::vector<std::string> args;
    const char* expected;
  } cases[] = {
      // 火天大有, the third line: 體 離火, 相 in a 木 month; 用 乾金; 互 兌 over 乾; 乾 becomes 兌.
      {{"--time-cast", "--at", "2024-03-01 10:30"},
       R"({"body": {"trigram": "離", "element": "火"}, "use": {"trigram": "乾", "element": "金"},
           "relation": "體剋用",
           "nuclear": [{"trigram": "兌", "element": "金", "relation": "體剋"},
                       {"trigram": "乾", "element": "金", "relation": "體剋"}],
           "changed": {"trigram": "兌", "element": "金", "relation": "體剋"},
           "bodyStrength": "相"})"},
      // 火風鼎, the second line: 用 巽木 生體; 巽 becomes 艮土.
      {{"--numbers", "3", "5", "--at", "2024-03-01 10:30"},
       R"({"body": {"trigram": "離", "element": "火"}, "use": {"trigram": "巽", "element": "木"},
           "relation": "用生體",
           "nuclear": [{"trigram": "兌", "element": "金", "relation": "體剋"},
                       {"trigram": "乾", "element": "金", "relation": "體剋"}],
           "changed": {"trigram": "艮", "element": "土", "relation": "體生"},
           "bodyStrength": "相"})"},
      // 天地否, the fifth line: 體 坤土, 死 in a 木 month; 用 乾金, 體生用; 互 巽 over 艮; 乾
      // becomes 離火, 生體.
      {{"--numbers", "1", "8", "5", "--at", "2024-03-01 10:30"},
       R"({"body": {"trigram": "坤", "element": "土"}, "use": {"trigram": "乾", "element": "金"},
           "relation": "體生用",
           "nuclear": [{"trigram": "巽", "element": "木", "relation": "剋體"},
                       {"trigram": "艮", "element": "土", "relation": "比和"}],
           "changed": {"trigram": "離", "element": "火", "relation": "生體"},
           "bodyStrength": "死"})"},
      {{"--lines", "977779", "--at", "2024-03-01 10:30"}, "null"},
      {{"--lines", "777777", "--at", "2024-03-01 10:30"}, "null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    EXPECT_EQ(chart(c.args)["plumBlossom"], json::parse(c.expected));
  }
}

// The JSON always holds the words of the classic that 考變占 chose.
TEST_F(CastingTest, TheClassicsWords) {
  const json time = chart({"--time-cast", "--at", "2024-03-01 10:30"});
  EXPECT_EQ(time["text"]["rule"], "一爻變，占本卦變爻");
  EXPECT_EQ(time["text"]["passages"], json::array({{{"hexagram", "火天大有"},
                                                    {"line", 3},
                                                    {"text", lineText(HexagramIndex(13), 3)},
                                                    {"leading", true}}}));
  const json qian = chart({"--lines", "999999"});
  EXPECT_EQ(qian["text"]["rule"], "六爻變，乾坤占二用");
  EXPECT_EQ(qian["text"]["passages"], json::array({{{"hexagram", "乾為天"},
                                                    {"line", 7},
                                                    {"text", allLinesText(HexagramIndex(0))},
                                                    {"leading", true}}}));
  const json still = chart({"--lines", "777777"});
  EXPECT_EQ(still["text"]["passages"][0]["line"], nullptr);
  EXPECT_EQ(still["text"]["passages"][0]["text"], judgmentText(HexagramIndex(0)));
}

// Every method is recorded, with the numbers where they made the cast.
TEST_F(CastingTest, TheMethodIsRecorded) {
  const struct {
    std::vector<std::string> args;
    std::string method;
    std::string lines;
  } cases[] = {
      {{}, "random", "877779"},
      {{"--method", "coins"}, "coins", "666666"},  // entropy 0: every line the first share
      {{"--method", "yarrow"}, "yarrow", "666666"},
      {{"--lines", "987666"}, "lines", "987666"},
      {{"--hexagrams", "乾", "坤"}, "hexagrams", "999999"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    const json j = chart(c.args);
    EXPECT_EQ(j["method"], c.method);
    EXPECT_FALSE(j.contains("methodNumbers"));
    EXPECT_EQ(j["lines"], c.lines);
  }
  const json numbers = chart({"--numbers", "3", "5", "12"});
  EXPECT_EQ(numbers["method"], "numbers");
  EXPECT_EQ(numbers["methodNumbers"], json({3, 5, 12}));
  EXPECT_EQ(numbers["lines"], "877789");
}

// When the kernel's generator cannot be read, a physical method fails and says so; nothing else
// stands in for it.
TEST(CastingEntropyTest, AFailedGeneratorFailsTheRun) {
  const testing::ScopedTz zone("Asia/Taipei");
  std::ostringstream out, err;
  const Environment env{.out = out,
                        .err = err,
                        .clock = [] { return testing::chinaTime("2024-03-01 10:30:00"); },
                        .cast = [] { return RollYao{3, 1, 1, 1, 1, 0}; },
                        .pause = [](std::ostream&) {},
                        .outIsTerminal = false,
                        .localeCodeset = [] { return std::string(); },
                        .dataPlaces = DataPlaces(SHIHENG_DATA_DIR),
                        .journal = std::nullopt,
                        .utcNow = [] { return std::int64_t{0}; },
                        .in = nullptr,
                        .entropy = []() -> std::uint32_t {
                          throw std::system_error(ENOSYS, std::generic_category(), "getrandom");
                        }};
  EXPECT_EQ(shiheng::run({"--method", "coins"}, env), 1);
  EXPECT_EQ(out.str(), "");
  EXPECT_NE(err.str().find("無法取得作業系統的亂數：getrandom"), std::string::npos) << err.str();
}

// A lunar moment gives the chart of the civil moment it names, and its lunar date back.
TEST_F(CastingTest, LunarMomentsRoundTrip) {
  const struct {
    std::string lunar, civil;
    int year, month;
    bool leap;
    int day;
  } cases[] = {
      {"2024-01-01 10:00", "2024-02-10 10:00", 2024, 1, false, 1},          // New Year's day
      {"2023-01-01 00:00", "2023-01-22 00:00", 2023, 1, false, 1},          // and before 立春
      {"2023-閏02-01 09:00", "2023-03-22 09:00", 2023, 2, true, 1},         // a leap month
      {"2023-L2-29 23:30", "2023-04-19 23:30", 2023, 2, true, 29},          // its last day
      {"2024-12-29 23:59:30", "2025-01-28 23:59:30", 2024, 12, false, 29},  // the year's last
      {"2024-11-30 12:00", "2024-12-30 12:00", 2024, 11, false, 30},        // a 30-day month's end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lunar);
    const json byLunar = chart({"--lunar", c.lunar});
    EXPECT_EQ(byLunar, chart({"--at", c.civil}));
    const json& lunar = byLunar["lunar"];
    EXPECT_EQ(lunar["year"], c.year);
    EXPECT_EQ(lunar["month"], c.month);
    EXPECT_EQ(lunar["leap"], c.leap);
    EXPECT_EQ(lunar["day"], c.day);
  }
}

// At 23:30 the day of the schools that turn it at 23:00 is the next: its pillar, beasts, void,
// stars and day relations; the near-boundary notes put the turn at 23:00.
TEST_F(CastingTest, TheDayTurnsAtMidnightOrAtElevenPm) {
  const json midnight = chart({"--lines", "877779", "--at", "2024-03-10 23:30"});
  const json elevenPm =
      chart({"--lines", "877779", "--at", "2024-03-10 23:30", "--day-from", "23"});
  EXPECT_EQ(midnight["pillars"]["day"], "癸酉");
  EXPECT_EQ(elevenPm["pillars"]["day"], "甲戌");
  EXPECT_EQ(midnight["pillars"]["hour"], elevenPm["pillars"]["hour"]);  // 甲子 either way
  EXPECT_EQ(midnight["void"], json({"戌", "亥"}));
  EXPECT_EQ(elevenPm["void"], json({"申", "酉"}));
  EXPECT_EQ(midnight["rows"][5]["beast"], "玄武");
  EXPECT_EQ(elevenPm["rows"][5]["beast"], "青龍");
  EXPECT_NE(midnight["spirits"], elevenPm["spirits"]);
  EXPECT_NE(midnight["rows"], elevenPm["rows"]);
  EXPECT_EQ(midnight["lunar"], elevenPm["lunar"]);  // the civil date's, as the chart's head says
  // The convention says which rule; only the midnight rule adds the other school's day.
  const std::string first = midnight["conventions"][0],
                    firstAtElevenPm = elevenPm["conventions"][0];
  EXPECT_NE(first.find("00:00"), std::string::npos) << first;
  EXPECT_NE(firstAtElevenPm.find("皆自 23:00 換為次日"), std::string::npos) << firstAtElevenPm;
  EXPECT_EQ(midnight["conventions"].size(), elevenPm["conventions"].size() + 1);
  // The default is the midnight rule.
  EXPECT_EQ(chart({"--lines", "877779", "--at", "2024-03-10 23:30", "--day-from", "0"}), midnight);

  const struct {
    std::string at;
    bool elevenPm;
    json boundaries;  // pillar, boundary, the pillar on the other side
  } cases[] = {
      {"2024-03-10 23:10", false, json::array({{"hour", "2024-03-10T23:00:00", "癸亥"}})},
      {"2024-03-10 23:10", true,
       json::array(
           {{"day", "2024-03-10T23:00:00", "癸酉"}, {"hour", "2024-03-10T23:00:00", "癸亥"}})},
      {"2024-03-10 23:50", false, json::array({{"day", "2024-03-11T00:00:00", "甲戌"}})},
      {"2024-03-10 23:50", true, json::array()},
      {"2024-03-11 00:05", true, json::array()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at + (c.elevenPm ? " from 23" : " from 0"));
    std::vector<std::string> args = {"--lines", "877779", "--at", c.at};
    if (c.elevenPm) args.insert(args.end(), {"--day-from", "23"});
    const json j = chart(args);
    json got = json::array();
    for (const json& b : j["nearBoundaries"])
      got.push_back({b["pillar"], b["boundary"], b["other"]});
    EXPECT_EQ(got, c.boundaries);
  }
}

}  // namespace
}  // namespace shiheng

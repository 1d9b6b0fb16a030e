#include "render/json_chart.h"

#include <gtest/gtest.h>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <nlohmann/json.hpp>

#include "calendar/solar_term_fixture.h"
#include "chart/dated_fixture.h"
#include "reading/reading.h"
#include "render/reading_text.h"
#include "vocabulary/big5.h"

namespace shiheng {
namespace {

using testing::datedIn2024;

using nlohmann::json;

DatedMoment jiaDay() {
  const StemBranch jiaZi = stemBranchOf("甲子"_big5);
  return {boost::posix_time::time_from_string("2024-01-01 00:05:00"),
          {stemBranchOf("癸卯"_big5), jiaZi, jiaZi, jiaZi},
          8 * 3600,
          "Asia/Taipei"};
}

std::string jsonOf(const DatedMoment& dated, std::string_view lines, int margin = 15) {
  const Chart chart = makeChart(dated, *castFromLineNumbers(lines));
  return chartJson(chart, makeReading(chart, margin));
}

TEST(JsonChartTest, WorkedExampleParsesBack) {
  const testing::ScopedTz zone("Asia/Taipei");
  const std::string text = jsonOf(jiaDay(), "877779");
  EXPECT_EQ(text.rfind("{\n  \"format\": 1,\n", 0), 0u) << text;  // first, for a reader
  const json doc = json::parse(text);
  EXPECT_EQ(doc["moment"], "2024-01-01T00:05:00+08:00");
  EXPECT_EQ(doc["zone"], "Asia/Taipei");
  EXPECT_EQ(doc["pillars"]["year"], "癸卯");
  EXPECT_EQ(doc["pillars"]["day"], "甲子");
  EXPECT_EQ(doc["lunar"], json::parse(R"({"year": 2023, "month": 11, "leap": false, "day": 20,
      "text": "癸卯年冬月二十"})"));
  EXPECT_EQ(doc["void"], json({"戌", "亥"}));
  EXPECT_EQ(doc["lines"], "877779");
  EXPECT_EQ(doc["primary"], json({{"number", 44},
                                  {"name", "天風姤"},
                                  {"palace", "乾"},
                                  {"palaceElement", "金"},
                                  {"generation", "一世卦"},
                                  {"self", 1},
                                  {"response", 4},
                                  {"clash", false},
                                  {"harmony", false}}));
  EXPECT_EQ(doc["changed"]["name"], "澤風大過");
  EXPECT_EQ(doc["changed"]["palace"], "震");
  EXPECT_EQ(doc["nuclear"], json({{"number", 1}, {"name", "乾為天"}}));
  const json& rows = doc["rows"];
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[0]["line"], 6);
  EXPECT_EQ(rows[0]["beast"], "玄武");
  EXPECT_EQ(rows[0]["hidden"], nullptr);
  EXPECT_EQ(rows[0]["primary"]["stemBranch"], "壬戌");
  EXPECT_EQ(rows[0]["primary"]["moving"], true);
  EXPECT_EQ(rows[0]["changed"]["relative"], "父母");
  EXPECT_EQ(rows[0]["changed"]["stemBranch"], "丁未");
  EXPECT_EQ(rows[0]["changed"]["yang"], false);
  EXPECT_EQ(rows[4]["hidden"]["relative"], "妻財");
  EXPECT_EQ(rows[4]["hidden"]["stemBranch"], "甲寅");
  EXPECT_EQ(rows[4]["hidden"]["element"], "木");
  EXPECT_EQ(rows[2]["changed"]["relative"], "子孫");
  EXPECT_EQ(rows[5]["primary"]["yang"], false);
  EXPECT_EQ(rows[5]["primary"]["moving"], false);
}

// The moment carries the offset of its wall clock; the zone is null when nothing names it.
TEST(JsonChartTest, MomentWithItsUtcOffsetAndZone) {
  const struct {
    int offsetSeconds;
    const char* zone;
    const char* moment;
    json zoneField;
  } cases[] = {
      {0, "UTC", "2024-01-01T00:05:00+00:00", "UTC"},
      {-5 * 3600, "America/New_York", "2024-01-01T00:05:00-05:00", "America/New_York"},
      {5 * 3600 + 45 * 60, "Asia/Kathmandu", "2024-01-01T00:05:00+05:45", "Asia/Kathmandu"},
      {-(3 * 3600 + 30 * 60), "CST3:30", "2024-01-01T00:05:00-03:30", "CST3:30"},
      {5 * 3600 + 21 * 60 + 10, "Asia/Kolkata", "2024-01-01T00:05:00+05:21:10", "Asia/Kolkata"},
      {0, "", "2024-01-01T00:05:00+00:00", nullptr},
      {0, "Bad\xff", "2024-01-01T00:05:00+00:00", "Bad\xef\xbf\xbd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.moment);
    DatedMoment dated = jiaDay();
    dated.utcOffsetSeconds = c.offsetSeconds;
    dated.zone = c.zone;
    const json doc = json::parse(jsonOf(dated, "877779"));
    EXPECT_EQ(doc["moment"], c.moment);
    EXPECT_EQ(doc["zone"], c.zoneField);
  }
}

TEST(JsonChartTest, TheQuestionComesFirst) {
  const Chart chart = makeChart(jiaDay(), {3, 1, 1, 1, 1, 0});
  const std::string text = chartJson(chart, makeReading(chart), "合作\"能成\"否？\n");
  EXPECT_EQ(text.rfind("{\n  \"format\": 1,\n  \"question\": \"合作\\\"能成\\\"否？\\n\",\n", 0),
            0u)
      << text;
}

// 877779 at 2024-03-01 10:30: 甲辰 丙寅 甲子 己巳.
TEST(JsonChartTest, TheReadingOfTheWorkedExample) {
  const testing::ScopedTz zone("Asia/Taipei");
  const json doc = json::parse(
      jsonOf(datedIn2024("2024-03-01 10:30:00", "丙寅"_big5, "甲子"_big5, "己巳"_big5), "877779"));
  // Laid out as the library lays it out.
  const std::string text =
      jsonOf(datedIn2024("2024-03-01 10:30:00", "丙寅"_big5, "甲子"_big5, "己巳"_big5), "877779");
  EXPECT_EQ(nlohmann::ordered_json::parse(text).dump(2) + "\n", text);
  const json& top = doc["rows"][0];
  EXPECT_EQ(top["primary"], json::parse(R"({"relative": "父母", "stemBranch": "壬戌",
      "element": "土", "yang": true, "moving": true, "void": true, "strength": "死",
      "month": ["剋"], "day": [], "growth": "帝旺", "monthBroken": false, "dayBroken": false,
      "hiddenMoving": false, "voidFilled": false, "voidKind": "false", "breakKind": null,
      "combination": [], "scattered": false, "tomb": null, "role": null, "able": null,
      "ableBecause": []})"));
  EXPECT_EQ(top["changed"]["day"], json({"害"}));
  EXPECT_EQ(top["change"], json({"退神"}));
  EXPECT_EQ(doc["rows"][1]["change"], json::array());
  EXPECT_EQ(doc["rows"][1]["primary"]["monthBroken"], true);
  EXPECT_EQ(doc["rows"][1]["primary"]["breakKind"], "false");  // the moving 戌 generates 申
  EXPECT_EQ(doc["rows"][4]["primary"]["combination"], json({"合起"}));  // 亥, the 寅 month
  // 午, whose tomb is the moving 戌 on 上爻: the 辰 day opens it.
  EXPECT_EQ(doc["rows"][2]["primary"]["tomb"], json::parse(R"({"branch": "戌", "atDay": false,
      "lines": [6], "withGhost": false, "opens": "辰"})"));
  EXPECT_EQ(doc["rows"][2]["primary"]["hiddenMoving"], true);
  const json& hidden = doc["rows"][4]["hidden"];
  EXPECT_EQ(hidden["strength"], "旺");
  EXPECT_EQ(hidden["month"], json({"臨"}));
  EXPECT_EQ(hidden["flying"], "飛生伏");
  EXPECT_EQ(doc["body"], json::parse(R"({"branch": "午", "lines": [4]})"));
  EXPECT_EQ(doc["primary"]["clash"], false);
  EXPECT_EQ(doc["primary"]["harmony"], false);
  EXPECT_EQ(doc["changed"]["clash"], false);
  EXPECT_EQ(doc["spirits"].dump(), json::parse(R"({"貴人": ["丑", "未"], "祿神": ["寅"],
      "羊刃": ["卯"], "文昌": ["巳"], "驛馬": ["寅"], "桃花": ["酉"], "華蓋": ["辰"],
      "將星": ["子"], "劫煞": ["巳"], "災煞": ["午"], "天醫": ["丑"]})")
                                       .dump());
  EXPECT_EQ(doc["nearBoundaries"], json::array());
  ASSERT_TRUE(doc["conventions"].is_array());
  EXPECT_EQ(doc["conventions"].size(), kConventions.size());
  for (const json& line : doc["conventions"]) EXPECT_TRUE(line.is_string());
}

TEST(JsonChartTest, NearBoundariesAndTheHourBeforeMidnight) {
  const testing::ScopedTz zone("Asia/Taipei");
  const std::vector<TermTime> terms{
      {4, instantAtOffset(boost::posix_time::time_from_string("2024-03-05 10:22:46"),
                          8 * 3600)}};  // 驚蟄
  const json doc = json::parse(jsonOf(
      datedIn2024("2024-03-05 10:30:00", "丁卯"_big5, "戊辰"_big5, "丁巳"_big5, terms), "877779"));
  EXPECT_EQ(doc["nearBoundaries"], json::parse(R"([{"pillar": "month",
      "boundary": "2024-03-05T10:22:46", "minutes": -7, "other": "丙寅"}])"));
  EXPECT_EQ(json::parse(jsonOf(
                datedIn2024("2024-03-05 10:30:00", "丁卯"_big5, "戊辰"_big5, "丁巳"_big5, terms),
                "877779", 0))["nearBoundaries"],
            json::array());

  const json late = json::parse(
      jsonOf(datedIn2024("2024-03-01 23:10:00", "丙寅"_big5, "甲子"_big5, "丙子"_big5), "877779"));
  ASSERT_EQ(late["conventions"].size(), kConventions.size() + 1);
  EXPECT_EQ(late["conventions"][1],
            "此刻在 23:00 與 24:00 之間：以 23:00 換日的學派記作次日乙丑日。");
  EXPECT_EQ(late["nearBoundaries"][0]["pillar"], "hour");
  EXPECT_EQ(late["nearBoundaries"][0]["minutes"], -10);
  EXPECT_EQ(late["nearBoundaries"][0]["other"], "乙亥");
}

json plainRead(const Chart& chart) {
  return json::parse(chartJson(chart, makeReading(chart)));
}

// The second layer on the worked example: 妻財 absent, taken from the 寅 month.
TEST(JsonChartTest, UseGodTriadsAndSummary) {
  const testing::ScopedTz zone("Asia/Taipei");
  const Chart chart =
      makeChart(datedIn2024("2024-03-01 10:30:00", "丙寅"_big5, "甲子"_big5, "己巳"_big5),
                *castFromLineNumbers("877779"));
  const json doc = json::parse(chartJson(chart, makeReading(chart, 15, UseWho::kWealth)));
  EXPECT_EQ(doc["useGod"], json::parse(R"({"who": "妻財", "line": null, "hidden": false,
      "branch": "寅", "candidates": [], "rule": "month", "alsoAt": [], "timing": [],
      "generatedBy": [], "controlledBy": [], "sourceMoves": false, "tabooMoves": false,
      "enemyMoves": true, "rootless": false})"));
  const json& hidden = doc["rows"][4]["hidden"];
  EXPECT_EQ(hidden["role"], nullptr);  // 寅, the use god's own element
  EXPECT_EQ(hidden["able"], nullptr);
  EXPECT_EQ(hidden["out"], true);
  EXPECT_EQ(hidden["because"][0], "旺相");
  const json& source = doc["rows"][4]["primary"];  // 亥水 generates 木
  EXPECT_EQ(source["role"], "原神");
  EXPECT_EQ(source["able"], false);
  EXPECT_EQ(source["ableBecause"], json::parse(R"(["得生扶", "帝旺於日", "休囚不動"])"));
  EXPECT_EQ(doc["rows"][1]["primary"]["role"], "忌神");  // 申金
  EXPECT_EQ(doc["rows"][0]["primary"]["role"], "仇神");  // 戌土
  EXPECT_EQ(doc["rows"][0]["primary"]["able"], nullptr);
  EXPECT_EQ(doc["rows"][0]["primary"]["ableBecause"], json::array());
  EXPECT_EQ(doc["rows"][2]["primary"]["role"], nullptr);  // 午火, which 木 generates
  EXPECT_EQ(doc["triads"], json::parse(R"([{"element": "火", "full": true, "missing": null,
      "branches": [{"branch": "寅", "from": "month", "line": null},
                   {"branch": "午", "from": "hiddenMoving", "line": 4},
                   {"branch": "戌", "from": "moving", "line": 6}],
      "toUseGod": "generatedBy", "toSelf": "generates",
      "waits": [{"branch": "戌", "because": "void", "date": "2024-03-11", "inDays": 10}]}])"));
  // 世 丑 and 應 午: 午火生丑土; the use god 寅 controls 世.
  EXPECT_EQ(doc["selfOther"], json::parse(R"({"response": ["generatedBy"],
      "useGod": ["controls"]})"));
  EXPECT_EQ(doc["movement"], "獨發");
  EXPECT_EQ(doc["clashHarmonyChange"], nullptr);
  EXPECT_EQ(doc["trigramChange"], json::array());
  EXPECT_EQ(doc["voidTiming"], json::parse(R"([
      {"branch": "戌", "fill": "2024-03-11", "fillInDays": 10, "clash": "2024-03-05",
       "clashInDays": 4, "leave": "2024-03-11", "leaveInDays": 10},
      {"branch": "亥", "fill": "2024-03-12", "fillInDays": 11, "clash": "2024-03-06",
       "clashInDays": 5, "leave": "2024-03-11", "leaveInDays": 10}])"));
  EXPECT_EQ(plainRead(chart)["selfOther"]["useGod"], nullptr);

  // Without --use: no use god, no roles; 乾為天 wholly into 坤為地 is 六沖 into 六沖.
  const Chart all = makeChart(chart.dated, *castFromLineNumbers("999999"));
  const json plain = json::parse(chartJson(all, makeReading(all)));
  EXPECT_EQ(plain["useGod"], nullptr);
  EXPECT_EQ(plain["rows"][0]["primary"]["role"], nullptr);
  EXPECT_EQ(plain["movement"], "六爻亂動");
  EXPECT_EQ(plain["clashHarmonyChange"], "六沖變六沖");
}

// 應期: each branch with its rules and lines (null for the month or the day); a date that is not
// known is null beside its count.
TEST(JsonChartTest, WhenWithItsRulesAndDates) {
  const testing::ScopedTz zone("Asia/Taipei");
  const Chart chart =
      makeChart(datedIn2024("2024-03-01 10:30:00", "丙寅"_big5, "甲子"_big5, "己巳"_big5),
                *castFromLineNumbers("877779"));
  Reading reading = makeReading(chart, 15, UseWho::kWealth);
  // A chart without a date, as the pillars alone give it.
  reading.useGod->when[1].day.date.reset();
  const json doc = json::parse(chartJson(chart, reading));
  ASSERT_EQ(doc["when"].size(), 4u);
  // The month use god 寅 is 旺 and generated by the 子 day: its tomb 未 and its clash 申.
  EXPECT_EQ(doc["when"][0], json::parse(R"({"branch": "申",
      "rules": [{"rule": "stillValueClash", "line": null},
                {"rule": "prosperousTombClash", "line": null}],
      "day": {"date": "2024-03-09", "stemBranch": "壬申", "inDays": 8},
      "month": {"from": null, "stemBranch": "壬申", "inMonths": 6},
      "year": {"from": null, "stemBranch": "戊申", "inYears": 4}})"));
  EXPECT_EQ(doc["when"][1]["day"],
            json::parse(R"({"date": null, "stemBranch": "丙寅", "inDays": 2})"));
  // 世 丑 死 in the 寅 month, and the 原神 亥 still on line 2: 巳 clashes it.
  EXPECT_EQ(doc["when"][3]["rules"], json::parse(R"([{"rule": "sourceClashed", "line": 2}])"));
  EXPECT_EQ(json::parse(chartJson(chart, makeReading(chart)))["when"], nullptr);
}

}  // namespace
}  // namespace shiheng

#include "render/detail.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "calendar/solar_term_fixture.h"
#include "chart/dated_fixture.h"
#include "render/text_chart.h"
#include "vocabulary/big5.h"

namespace shiheng {
namespace {

using testing::datedIn2024;

using boost::posix_time::time_from_string;

// The moments are on the clock of Taipei.
class DetailTest : public ::testing::Test {
  testing::ScopedTz zone_{"Asia/Taipei"};
};

// The worked example: 877779 at 2024-03-01 10:30, 甲辰 丙寅 甲子 己巳.
const DatedMoment kWorked =
    datedIn2024("2024-03-01 10:30:00", "丙寅"_big5, "甲子"_big5, "己巳"_big5);

std::string detailOf(const DatedMoment& dated, std::string_view lines, int margin = 15) {
  const Chart chart = makeChart(dated, *castFromLineNumbers(lines), {CastMethod::kLines});
  std::ostringstream out;
  printDetail(out, chart, makeReading(chart, margin));
  return out.str();
}

std::string chartOf(const DatedMoment& dated, std::string_view lines) {
  std::ostringstream out;
  printChart(out, makeChart(dated, *castFromLineNumbers(lines)));
  return out.str();
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(DetailTest, WorkedExampleByteForByte) {
  const std::string actual = detailOf(kWorked, "877779");
  const std::string chart = chartOf(kWorked, "877779");
  ASSERT_EQ(actual.substr(0, chart.size()), chart) << toUtf8(actual);
  const std::string expected(
      "\n"
      "起卦：依所給的六爻\n"
      "農曆：甲辰年正月廿一\n"
      "旬空：戌亥　　月建：寅木　　日辰：子水\n"
      "\n"
      "爻位　　六親地支　旺衰　月建　　日辰　　破動　　　空　長生　附註\n"
      "上爻　　父母戌土　死　　剋　　　　　　　　　　　　空　帝旺\n"
      "　變　　父母未土　死　　剋　　　害　　　　　　　　　　帝旺　退神　貴人\n"
      "五爻　　兄弟申金　囚　　沖刑　　　　　　月破　　　　　死　\n"
      "四爻　應官鬼午火　相　　生　　　剋沖　　暗動　　　　　胎　　卦身　災煞\n"
      "三爻　　兄弟酉金　囚　　　　　　　　　　　　　　　　　死　　桃花\n"
      "二爻　　子孫亥水　休　　合　　　扶　　　　　　　　空　帝旺\n"
      "　伏　　妻財寅木　旺　　扶　　　生　　　　　　　　　　沐浴　飛生伏　祿神　驛馬\n"
      "初爻　世父母丑土　死　　剋　　　合　　　　　　　　　　帝旺　貴人　天醫\n"
      "\n"
      "卦身：午（四爻）　　六沖六合：本卦無　變卦無\n"
      "神煞：貴人丑未　祿神寅　羊刃卯　文昌巳　天醫丑\n"
      "　　　驛馬寅　桃花酉　華蓋辰　將星子　劫煞巳　災煞午\n"
      "近界：前後 15 分鐘內無換柱\n"
      "取法：子時自 23:00 起，取次日的子時為時柱；日柱到 00:00 才換。\n"
      "　　　年以立春為界。\n"
      "　　　月以十二節為界（立春、驚蟄、清明等），不以中氣。\n"
      "　　　變卦的六親依本卦之宮的五行而定。\n"
      "　　　卦身：陽世從子、陰世從午，自初爻數至世爻。\n"
      "　　　長生十二宮：水土同宮，土隨水長生於申。\n"
      "　　　靜爻逢日沖，月令旺相為暗動，休囚死為日破；動爻無日破（《增刪卜易》）。\n"
      "　　　三刑逐對而論：子卯相刑，寅巳申、丑戌未兩兩相刑，辰午酉亥自刑。\n"
      "　　　貴人：甲戊庚牛羊，乙己鼠猴鄉，丙丁豬雞位，壬癸兔蛇藏，六辛逢虎馬。\n"
      "　　　羊刃取祿神的下一支（如甲祿在寅，刃在卯），十干皆同。\n"
      "　　　反吟、伏吟逐爻而論：動爻化出相沖之支為反吟，化出同支為伏吟。\n"
      "　　　節氣時刻取自節氣資料檔；隨附者以 ERFA 算太陽視黃經，UTC+8。\n"_big5);
  EXPECT_EQ(toUtf8(actual.substr(chart.size())), toUtf8(expected));

  // A day outside the lunar table has no lunar line; the void follows the cast.
  const DatedMoment late =
      datedIn2024("2101-06-01 10:30:00", "丙寅"_big5, "甲子"_big5, "己巳"_big5);
  const std::string beyond = detailOf(late, "877779");
  EXPECT_EQ(
      beyond.substr(chartOf(late, "877779").size()),
      "\n" + std::string("起卦：依所給的六爻\n"_big5) + expected.substr(expected.find("旬空"_big5)))
      << toUtf8(beyond);
}

// Every cast on one day, and a spread of casts on days and months that bring other tags: each
// table row keeps its cells at fixed byte offsets whatever the tags, under the header.
TEST_F(DetailTest, TableColumnsStayAligned) {
  constexpr std::size_t kGaps[] = {4, 16, 22, 30, 38, 48, 52};  // the full-width space after a cell
  const std::string_view gap = "　"_big5;
  const std::string_view days[] = {"甲子"_big5, "丁卯"_big5, "庚午"_big5, "癸酉"_big5,
                                   "丙子"_big5, "己卯"_big5, "壬午"_big5, "乙酉"_big5};
  const std::string_view months[] = {"丙寅"_big5, "己巳"_big5, "壬申"_big5, "乙亥"_big5};
  for (std::size_t d = 0; d < std::size(days); ++d) {
    const DatedMoment dated =
        datedIn2024("2024-03-01 10:30:00", months[d % 4], days[d], "己巳"_big5);
    for (int code = 0; code < 4096; code += d == 0 ? 1 : 61) {
      std::string lines;
      for (int k = 0; k < 6; ++k) lines += "8796"[code >> (2 * k) & 3];
      SCOPED_TRACE(lines + " " + toUtf8(days[d]));
      const std::vector<std::string> out = linesOf(detailOf(dated, lines));
      std::size_t row = 15;  // the table's header, after the chart and the head
      ASSERT_EQ(out[row].substr(0, 4), "爻位"_big5);
      for (; row < out.size() && !out[row].empty(); ++row) {
        ASSERT_GE(out[row].size(), 58u) << toUtf8(out[row]);
        for (std::size_t g : kGaps) ASSERT_EQ(out[row].substr(g, 2), gap) << toUtf8(out[row]);
        if (out[row].size() > 58) {
          ASSERT_EQ(out[row].substr(58, 2), gap) << toUtf8(out[row]);
        }
      }
    }
  }
}

TEST_F(DetailTest, BodyOffTheLinesAndSixClash) {
  const std::vector<std::string> out = linesOf(detailOf(kWorked, "999999"));
  const auto line =
      std::find(out.begin(), out.end(), "卦身：巳（不上卦）　　六沖六合：本卦六沖　變卦六沖"_big5);
  EXPECT_NE(line, out.end()) << toUtf8(detailOf(kWorked, "999999"));
  // Without a moving line there is no changed hexagram to judge.
  const std::string still = detailOf(kWorked, "777888");
  EXPECT_NE(still.find("卦身：寅（二爻）　　六沖六合：本卦六合\n"_big5), std::string::npos)
      << toUtf8(still);
}

TEST_F(DetailTest, NearBoundariesAndTheHourBeforeMidnight) {
  const std::vector<TermTime> terms{
      {4, instantAtOffset(time_from_string("2024-03-05 10:22:46"), 8 * 3600)}};  // 驚蟄
  const DatedMoment jingZhe =
      datedIn2024("2024-03-05 10:30:00", "丁卯"_big5, "戊辰"_big5, "丁巳"_big5, terms);
  const std::string wide = detailOf(jingZhe, "877779", 30);
  EXPECT_NE(wide.find("近界：月柱 2024-03-05 10:22:46 交驚蟄，7 分鐘前；其前為丙寅月。\n"
                      "　　　時柱 2024-03-05 11:00:00 換時，30 分鐘後；其後為戊午時。\n"_big5),
            std::string::npos)
      << toUtf8(wide);
  EXPECT_EQ(detailOf(jingZhe, "877779", 0).find("近界"_big5), std::string::npos);

  const std::string late =
      detailOf(datedIn2024("2024-03-01 23:59:30", "丙寅"_big5, "甲子"_big5, "丙子"_big5), "877779");
  EXPECT_NE(late.find("近界：日柱 2024-03-02 00:00:00 換日，不到 1 分鐘後；其後為乙丑日。\n"_big5),
            std::string::npos)
      << toUtf8(late);
  EXPECT_NE(
      late.find("　　　此刻在 23:00 與 24:00 之間：以 23:00 換日的學派記作次日乙丑日。\n"_big5),
      std::string::npos)
      << toUtf8(late);
}

}  // namespace
}  // namespace shiheng

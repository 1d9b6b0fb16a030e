#include "render/detail.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "calendar/solar_term_fixture.h"
#include "chart/dated_fixture.h"
#include "render/reading_text.h"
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

std::string detailOf(const DatedMoment& dated, std::string_view lines, int margin = 15,
                     std::optional<UseWho> use = std::nullopt) {
  const Chart chart = makeChart(dated, *castFromLineNumbers(lines), {CastMethod::kLines});
  std::ostringstream out;
  printDetail(out, chart, makeReading(chart, margin, use));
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
  const std::string actual = detailOf(kWorked, "877779", 15, UseWho::kWealth);
  const std::string chart = chartOf(kWorked, "877779");
  ASSERT_EQ(actual.substr(0, chart.size()), chart) << toUtf8(actual);
  const std::string expected(
      "\n"
      "起卦：依所給的六爻\n"
      "農曆：甲辰年正月廿一\n"
      "旬空：戌亥　　月建：寅木　　日辰：子水\n"
      "本卦：天風姤　　變卦：澤風大過　遊魂\n"
      "互卦：乾為天\n"
      "\n"
      "爻位 　六親地支 旺衰 月建　 日辰　　 破動　　　 空　 長生 用神 附註\n"
      "上爻 　父母戌土 死　 剋　　 　　　　 　　　　　 (空) 帝旺 仇神\n"
      "　變 　父母未土 死　 剋　　 害　　　 　　　　　 　　 帝旺 　　 退神　貴人\n"
      "五爻 　兄弟申金 囚　 沖刑　 　　　　 (月破)　　 　　 　　 忌神 無力：休囚不動\n"
      "                                                               臨空破　得生扶\n"
      "四爻 應官鬼午火 相　 生　　 剋沖　　 暗動　　　 　　 　　 　　 卦身　災煞\n"
      "                                                               入墓：上爻\n"
      "                                                               辰沖開\n"
      "三爻 　兄弟酉金 囚　 　　　 　　　　 　　　　　 　　 　　 忌神 無力：休囚不動\n"
      "                                                               得生扶　桃花\n"
      "二爻 　子孫亥水 休　 合　　 扶　　　 　　　　　 (空) 帝旺 原神 無力：休囚不動\n"
      "                                                               得生扶　帝旺於日\n"
      "                                                               合起\n"
      "　伏 　妻財寅木 旺　 臨　　 生　　　 　　　　　 　　 　　 　　 伏出：旺相\n"
      "                                                               月生扶　日生扶\n"
      "                                                               飛生伏\n"
      "                                                               飛爻空破休囚\n"
      "                                                               飛爻受沖剋　祿神\n"
      "                                                               驛馬\n"
      "初爻 世父母丑土 死　 剋　　 合　　　 　　　　　 　　 帝旺 仇神 貴人　天醫　合起\n"
      "\n"
      "動靜：獨發\n"
      "空期：戌　填實3月11日　沖空3月5日　出空3月11日\n"
      "　　　亥　填實3月12日　沖空3月6日　出空3月11日\n"
      "合局：火局　寅月　午四爻暗動　戌上爻動　用神所生　局生世\n"
      "　　　　戌空，待3月11日成局\n"
      "世應：應生世　用神剋世\n"
      "用神：妻財　月建寅木（取月建）\n"
      "　　　動爻生之：無　動爻剋之：無　原神靜　忌神靜　仇神動\n"
      "　　　原神：二爻無力　忌神：三爻無力、五爻無力\n"
      // Without the terms of the year, the months and years are counted, not dated.
      "應期：申　3月9日 壬申　第6月 壬申月　第4年 戊申年 　靜值沖　旺墓沖\n"
      "　　　寅　3月3日 丙寅　第0月 丙寅月　第10年 甲寅年　靜值沖\n"
      "　　　未　3月8日 辛未　第5月 辛未月　第3年 丁未年 　旺墓沖\n"
      "　　　巳　3月6日 己巳　第3月 己巳月　第1年 乙巳年 　元神沖\n"
      "卦身：午（四爻）\n"
      // One line moves: 《梅花易數》's body 巽木, 旺 in the 寅 month, and the use 乾金.
      "體用：體巽木　用乾金　用剋體　卦氣旺\n"
      "　　　互卦乾金剋體、乾金剋體　變卦兌金剋體\n"
      "神煞：日干　貴人丑未　祿神寅　羊刃卯　文昌巳\n"
      "　　　日支　驛馬寅　桃花酉　華蓋辰　將星子　劫煞巳　災煞午\n"
      "　　　月支　天醫丑\n"
      "近界：前後 15 分鐘內無換柱\n"
      "取法見 --conventions。\n"_big5);
  EXPECT_EQ(toUtf8(actual.substr(chart.size())), toUtf8(expected));

  // A day outside the lunar table has no lunar line; the void follows the cast (the rest differs
  // from the void timing on).
  const DatedMoment late =
      datedIn2024("2101-06-01 10:30:00", "丙寅"_big5, "甲子"_big5, "己巳"_big5);
  const std::string beyond =
      detailOf(late, "877779", 15, UseWho::kWealth).substr(chartOf(late, "877779").size());
  const std::string head = expected.substr(expected.find("旬空"_big5));
  EXPECT_EQ(
      beyond.substr(0, beyond.find("空期"_big5)),
      "\n" + std::string("起卦：依所給的六爻\n"_big5) + head.substr(0, head.find("空期"_big5)))
      << toUtf8(beyond);

  // The school's choices follow when asked for, in place of the line that names the option.
  const Chart c = makeChart(kWorked, *castFromLineNumbers("877779"));
  std::ostringstream withConventions;
  printDetail(withConventions, c, makeReading(c), true);
  const std::string text = withConventions.str();
  EXPECT_EQ(text.find("--conventions"), std::string::npos);
  std::string first;
  first.append("取法："_big5).append(kConventions[0].big5).append("\n");
  EXPECT_NE(text.find(first), std::string::npos);
  EXPECT_TRUE(text.ends_with(std::string(kConventions.back().big5) + "\n"));
}

// Every cast on one day, and a spread of casts on days and months that bring other tags, with and
// without a use god: each table row keeps its cells at fixed byte offsets whatever the tags, and
// every line fits an 80-column terminal (a Big5 byte is a column).
TEST_F(DetailTest, TableColumnsStayAlignedWithinEightyColumns) {
  constexpr std::size_t kBlanks[] = {4, 15, 20, 27, 36, 47, 52, 57, 62};  // after each cell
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
      const auto use = static_cast<UseWho>(code % 7);
      const std::vector<std::string> out = linesOf(detailOf(dated, lines, 15, use));
      for (const std::string& line : out) ASSERT_LE(line.size(), 80u) << toUtf8(line);
      auto row = std::find_if(out.begin(), out.end(),
                              [](const std::string& l) { return l.starts_with("爻位"_big5); });
      ASSERT_NE(row, out.end());
      for (; row != out.end() && !row->empty(); ++row) {
        if (row->starts_with(" ")) continue;  // notes wrapped under their column
        for (std::size_t b : kBlanks) {
          if (b < row->size()) {
            ASSERT_EQ((*row)[b], ' ') << toUtf8(*row);
          }
        }
      }
    }
  }
}

// 入墓 in the day and in moving lines: the day first, then the lines from the bottom, 、 between.
TEST_F(DetailTest, ATombNamesTheDayAndItsLinesFromTheBottom) {
  struct Case {
    bool atDay;
    std::uint8_t lines;
    std::string_view expected;
  };
  const Case cases[] = {
      {false, 0b010010, "入墓：二爻、五爻"_big5},
      {true, 0b000001, "入墓：日、初爻"_big5},
      {true, 0, "入墓：日"_big5},
      {false, 0b100000, "入墓：上爻"_big5},
  };
  const Chart chart = makeChart(kWorked, *castFromLineNumbers("877779"), {CastMethod::kLines});
  for (const Case& c : cases) {
    SCOPED_TRACE(toUtf8(c.expected));
    Reading reading = makeReading(chart);
    reading.rows[3].primary.tomb = Tomb{BranchIndex(4), c.atDay, c.lines, false};
    std::ostringstream out;
    printDetail(out, chart, reading);
    const std::string text = out.str();
    const std::size_t at = text.find(c.expected);
    ASSERT_NE(at, std::string::npos) << toUtf8(text);
    // The piece ends there: no further line joins it.
    EXPECT_NE(text.substr(at + c.expected.size(), 2), "、"_big5) << toUtf8(text);
  }
}

TEST_F(DetailTest, HexagramLabelsAndTheStillCast) {
  const std::string all = detailOf(kWorked, "999999");
  EXPECT_NE(all.find("\n本卦：乾為天　六沖　　變卦：坤為地　六沖\n互卦：乾為天\n"_big5),
            std::string::npos)
      << toUtf8(all);
  EXPECT_NE(all.find("\n卦身：巳（不上卦）\n"_big5), std::string::npos);
  EXPECT_NE(all.find("\n動靜：六爻亂動　六沖變六沖\n"_big5), std::string::npos);
  // A still cast: no changed column or heading, and 六爻安靜.
  const std::string still = detailOf(kWorked, "777888");
  EXPECT_NE(still.find("\n本卦：地天泰　六合\n互卦：雷澤歸妹\n"_big5), std::string::npos)
      << toUtf8(still);
  EXPECT_EQ(still.find("變卦"_big5), std::string::npos) << toUtf8(still);
  EXPECT_EQ(still.find("\n　變"_big5), std::string::npos);
  EXPECT_NE(still.find("\n動靜：六爻安靜\n"_big5), std::string::npos);
  EXPECT_NE(still.find("【六獸】【伏　　神】　　【　本　　卦　】\n"_big5), std::string::npos);
  EXPECT_NE(still.find("\n卦身：寅（二爻）\n"_big5), std::string::npos);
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
      late.find("子時：此刻在 23:00 與 24:00 之間：以 23:00 換日的學派記作次日乙丑日。\n"_big5),
      std::string::npos)
      << toUtf8(late);
}

}  // namespace
}  // namespace shiheng

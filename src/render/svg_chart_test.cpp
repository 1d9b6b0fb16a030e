// The picture and the page: what they draw, in which script, and that no text breaks the markup.
#include "render/svg_chart.h"

#include <gtest/gtest.h>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <nlohmann/json.hpp>
#include <regex>

#include "calendar/solar_term_fixture.h"
#include "render/html_chart.h"
#include "render/json_chart.h"
#include "render/reading_text.h"
#include "vocabulary/big5.h"

namespace shiheng {
namespace {

Chart workedExample(std::string_view lines = "877779") {
  const StemBranch jiaZi = stemBranchOf("甲子"_big5);
  const DatedMoment dated{boost::posix_time::time_from_string("2024-01-01 00:05:00"),
                          {stemBranchOf("癸卯"_big5), jiaZi, jiaZi, jiaZi},
                          8 * 3600,
                          "Asia/Taipei"};
  return makeChart(dated, *castFromLineNumbers(lines));
}

std::size_t count(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
    ++n;
  return n;
}

// The bars of a column as drawn, top line first: a yang line is one rect, a yin line two.
std::string barsOf(const std::string& svg, std::string_view colour) {
  const std::regex group("<g><title>[^<]*</title>\n((?:<rect [^>]*/>\n)+)</g>");
  std::string bars;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), group); it != std::sregex_iterator();
       ++it) {
    const std::string rects = (*it)[1];
    if (rects.find(std::string(colour)) == std::string::npos) continue;
    bars += count(rects, "<rect") == 1 ? '-' : ':';
  }
  return bars;
}

// The text of the question's lines, as drawn.
std::vector<std::string> questionLines(const std::string& svg) {
  const std::regex line("class=\"question\"[^>]*>([^<]*)</text>");
  std::vector<std::string> lines;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), line); it != std::sregex_iterator();
       ++it)
    lines.push_back((*it)[1]);
  return lines;
}

int viewHeight(const std::string& svg) {
  const std::size_t box = svg.find("viewBox=\"0 0 ") + 13;
  return std::stoi(svg.substr(svg.find(' ', box) + 1));
}

TEST(SvgChartTest, DrawsTheCastAndItsNamesInEitherScript) {
  const testing::ScopedTz zone("Asia/Taipei");
  const struct {
    const char* lines;
    std::string primaryBars, changedBars;
    std::size_t rings, crosses;
  } casts[] = {
      {"877779", "-----:", ":----:", 1, 0},  // 天風姤 → 澤風大過
      {"666666", "::::::", "------", 0, 6},
      {"789789", "-:--:-", "::-::-", 2, 0},
      {"777888", ":::---", "", 0, 0},  // still: no changed column
  };
  for (const auto& c : casts) {
    SCOPED_TRACE(c.lines);
    const std::string svg = chartSvg(workedExample(c.lines), Script::traditional);
    EXPECT_EQ(barsOf(svg, kPrimaryBarColour), c.primaryBars);
    EXPECT_EQ(barsOf(svg, kChangedBarColour), c.changedBars);
    EXPECT_EQ(count(svg, "<circle"), c.rings);
    EXPECT_EQ(count(svg, "<path d=\"M"), c.crosses);
  }

  const Chart chart = workedExample();
  const std::string traditional = chartSvg(chart, Script::traditional);
  const std::string simplified = chartSvg(chart, Script::simplified);
  EXPECT_TRUE(traditional.starts_with("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 "));
  // No fixed size: the picture takes its box's width.
  const std::string root = traditional.substr(0, traditional.find('>'));
  EXPECT_EQ(root.find("width="), std::string::npos) << root;
  EXPECT_EQ(root.find("height="), std::string::npos) << root;
  for (const char* shown : {"天風姤", "澤風大過", "乾金一世卦", "震木遊魂卦", "癸卯年",
                            "妻財甲寅木", "螣蛇", "農曆：", "sans-serif"})
    EXPECT_NE(traditional.find(shown), std::string::npos) << shown;
  for (const char* shown : {"天风姤", "泽风大过", "震木游魂卦", "妻财甲寅木", "螣蛇", "农历："})
    EXPECT_NE(simplified.find(shown), std::string::npos) << shown;
  EXPECT_EQ(simplified.find("遊魂"), std::string::npos);
  for (const std::string* svg : {&traditional, &simplified}) {
    EXPECT_EQ(svg->find("<script"), std::string::npos);
    EXPECT_EQ(svg->find("href"), std::string::npos);  // nothing from outside
    EXPECT_EQ(svg->find("url("), std::string::npos);
  }
}

// The question is drawn as typed, never converted, escaped however it is written, and wrapped.
TEST(SvgChartTest, TheQuestionCannotBreakTheDocument) {
  const Chart chart = workedExample();
  const std::string nasty = "<script>alert(\"x\")</script> & 'quoted' ]]> 問財";
  const std::string svg = chartSvg(chart, Script::simplified, nasty);
  EXPECT_EQ(svg.find("<script"), std::string::npos);
  EXPECT_NE(
      svg.find("占事：&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; &amp; &#39;quoted&#39; "
               "]]&gt; 問財"),
      std::string::npos)
      << svg;
  std::string longQuestion;
  for (int i = 0; i < 100; ++i) longQuestion += "問";
  const std::string wrapped = chartSvg(chart, Script::traditional, longQuestion);
  EXPECT_EQ(questionLines(wrapped).size(), 4u);  // 25 characters a line
  EXPECT_GT(viewHeight(wrapped), viewHeight(svg));
}

// The question wraps between Chinese characters, and a run of ASCII at its last space that fits;
// only a run longer than a line is cut inside.
TEST(SvgChartTest, TheQuestionWrapsBetweenWords) {
  const Chart chart = workedExample();
  const std::string url = "https://example.com/a-very-long-path/that-runs-past-one-line-of-50";
  const struct {
    std::string question;
    std::vector<std::string> lines;
  } cases[] = {
      {"問 the quick brown fox jumps over the lazy dog and runs far away",
       {"占事：問 the quick brown fox jumps over the lazy dog ", "　　　and runs far away"}},
      {"問財運：" + std::string(44, 'x') + "財",
       {"占事：問財運：", "　　　" + std::string(44, 'x') + "財"}},
      {url, {"占事：" + url.substr(0, 50), "　　　" + url.substr(50)}},
      {"問財運如何", {"占事：問財運如何"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.question);
    EXPECT_EQ(questionLines(chartSvg(chart, Script::traditional, c.question)), c.lines);
  }
}

// With a moving line and without one (where, as in the text chart, no changed column is drawn);
// the school's choices after it when asked.
TEST(SvgChartTest, TheDetailFollowsUnderTheChart) {
  const testing::ScopedTz zone("Asia/Taipei");
  for (const char* lines : {"877779", "777888"}) {
    SCOPED_TRACE(lines);
    const Chart chart = workedExample(lines);
    const Reading reading = makeReading(chart);
    const std::string svg = chartSvg(chart, Script::traditional, std::nullopt, &reading);
    const std::size_t rows = svg.find("class=\"reading\"");
    ASSERT_NE(rows, std::string::npos);
    EXPECT_GT(rows, svg.rfind(std::string(kPrimaryBarColour)));
    for (const char* shown : {"爻位", "卦身：", "神煞：", "取法見 --conventions。"})
      EXPECT_NE(svg.find(shown, rows), std::string::npos) << shown;
    // The chart is drawn, not repeated as text.
    EXPECT_EQ(svg.find("六獸"), svg.rfind("六獸"));
    EXPECT_EQ(svg.find("西元"), svg.rfind("西元"));
    const bool still = std::string_view(lines) == "777888";
    EXPECT_EQ(svg.find("變卦") == std::string::npos, still);
    EXPECT_EQ(svg.find(" → ") == std::string::npos, still);  // in the title
    EXPECT_EQ(svg.find(std::string(kChangedBarColour) + "\"/>") == std::string::npos, still);
    const std::string withConventions =
        chartSvg(chart, Script::traditional, std::nullopt, &reading, true);
    EXPECT_NE(withConventions.find(std::string(kConventions[1].traditional)), std::string::npos);
    EXPECT_EQ(withConventions.find("取法見 --conventions"), std::string::npos);
  }
}

TEST(HtmlChartTest, OnePageWithThePictureTheTableAndTheJson) {
  const testing::ScopedTz zone("Asia/Taipei");
  const Chart chart = workedExample();
  const Reading reading = makeReading(chart);
  const std::string question = "</script><script>alert(1)</script> 問 & \"x\" \uFFFF";
  const std::string json = chartJson(chart, reading, question, Script::simplified);
  const std::string html = chartHtml(chart, reading, Script::simplified, question, json);

  EXPECT_TRUE(html.starts_with("<!DOCTYPE html>\n<html lang=\"zh-Hans\">"));
  EXPECT_EQ(count(html, "<svg "), 1u);
  EXPECT_EQ(count(html, "<table>"), 1u);
  EXPECT_NE(html.find("<th>爻位</th>"), std::string::npos);
  EXPECT_NE(html.find("<td>妻财甲寅木</td>"), std::string::npos);  // the hidden spirit's row
  EXPECT_NE(html.find("default-src 'none'"), std::string::npos);
  // A noncharacter, which HTML parsers refuse, is one U+FFFD in the picture and in the JSON.
  EXPECT_EQ(html.find("\uFFFF"), std::string::npos);
  EXPECT_EQ(count(html, "\uFFFD"), 2u);
  // The reading's other lines follow the table as lists, the table not repeated as text.
  const std::size_t pre = html.find("<dl>");
  EXPECT_NE(html.find("<dt>卦身：</dt><dd>午（四爻）</dd>"), std::string::npos);
  EXPECT_EQ(html.find("<pre"), std::string::npos);
  EXPECT_NE(html.find("卦身：", pre), std::string::npos);
  EXPECT_NE(html.find("神煞：", pre), std::string::npos);
  EXPECT_EQ(html.find("爻位", pre), std::string::npos);
  // Exactly one script element, which holds data and is closed only by its own end tag.
  EXPECT_EQ(count(html, "<script"), 1u);
  EXPECT_EQ(count(html, "</script"), 1u);
  const std::string open = "<script type=\"application/json\" id=\"chart\">\n";
  const std::size_t start = html.find(open) + open.size();
  const std::string block = html.substr(start, html.find("</script>") - start);
  EXPECT_EQ(nlohmann::json::parse(block), nlohmann::json::parse(json));
}

// A chart from the pillars alone (未月庚子日, 風天小畜): the picture names the pillars given and
// draws no date and no lunar date; the page carries it with its JSON, whose moment is null, and
// counts the void's days rather than dating them.
TEST(HtmlChartTest, APillarOnlyChartHasNoDateInThePictureOrThePage) {
  const Chart chart = makeChart(
      fromPillars({std::nullopt, branchNamed("未"_big5), stemBranchOf("庚子"_big5), std::nullopt}),
      *castFromLineNumbers("777877"));
  const Reading reading = makeReading(chart);
  const std::string svg = chartSvg(chart, Script::traditional, std::nullopt, &reading, true);
  EXPECT_NE(svg.find(">未月 庚子日</text>"), std::string::npos);
  for (const char* absent : {"西元", "農曆", "近界", "年 ", "時</text>"})
    EXPECT_EQ(svg.find(absent), std::string::npos) << absent;
  EXPECT_NE(svg.find("填實第4日 甲辰"), std::string::npos);
  const std::string json = chartJson(chart, reading, std::nullopt, Script::traditional);
  const std::string html = chartHtml(chart, reading, Script::traditional, std::nullopt, json);
  EXPECT_EQ(count(html, "<svg "), 1u);
  EXPECT_EQ(html.find("西元"), std::string::npos);
  EXPECT_NE(html.find("第4日 甲辰"), std::string::npos);
  const std::string open = "<script type=\"application/json\" id=\"chart\">\n";
  const std::size_t start = html.find(open) + open.size();
  const auto doc = nlohmann::json::parse(html.substr(start, html.find("</script>") - start));
  EXPECT_TRUE(doc["moment"].is_null());
  EXPECT_TRUE(doc["lunar"].is_null());
  EXPECT_TRUE(doc["nearBoundaries"].is_null());
  EXPECT_EQ(doc["pillars"],
            nlohmann::json::parse(R"({"year": null, "month": "未", "day": "庚子", "hour": null})"));
  EXPECT_EQ(doc["voidTiming"][0]["fill"], nullptr);
  EXPECT_EQ(doc["voidTiming"][0]["fillInDays"], 4);
}

// The cells of the HTML table's row headed `label`, the heading first.
std::vector<std::string> rowCells(const std::string& html, const std::string& label) {
  const std::size_t start = html.rfind("<tr", html.find("<th>" + label + "</th>"));
  const std::string row = html.substr(start, html.find("</tr>", start) - start);
  const std::regex cell("<t[hd]>([^<]*)</t[hd]>");
  std::vector<std::string> cells;
  for (auto it = std::sregex_iterator(row.begin(), row.end(), cell); it != std::sregex_iterator();
       ++it)
    cells.push_back((*it)[1]);
  return cells;
}

// The page's table shows what the detail view's table shows: on 877777 at a 戊辰 day (void 戌亥)
// the day's clash fills the void of 上爻 戌 (沖空), 二爻 亥 is a true void, and the hidden 妻財
// comes out; the 卯 month, being 妻財, is the use god, so no line is marked 用神.
TEST(HtmlChartTest, TheTableReadsAsTheDetailView) {
  const testing::ScopedTz zone("Asia/Taipei");
  const DatedMoment dated{boost::posix_time::time_from_string("2024-03-05 10:30:00"),
                          {stemBranchOf("甲辰"_big5), stemBranchOf("丁卯"_big5),
                           stemBranchOf("戊辰"_big5), stemBranchOf("丁巳"_big5)},
                          8 * 3600,
                          "Asia/Taipei"};
  const Chart chart = makeChart(dated, *castFromLineNumbers("877777"));
  const Reading reading = makeReading(chart, kDefaultMarginMinutes, UseWho::kWealth);
  const std::string html = chartHtml(chart, reading, Script::traditional, std::nullopt, "{}");
  constexpr std::size_t kVoid = 7, kRole = 9, kNotes = 10;
  ASSERT_EQ(rowCells(html, "爻位").size(), 11u);
  EXPECT_EQ(rowCells(html, "爻位")[kRole], "用神");
  const auto top = rowCells(html, "上爻"), second = rowCells(html, "二爻"),
             hidden = rowCells(html, "伏");
  ASSERT_EQ(top.size(), 11u);
  EXPECT_EQ(top[5], "扶 沖空");
  EXPECT_EQ(top[kVoid], "");
  ASSERT_EQ(second.size(), 11u);
  EXPECT_EQ(second[kVoid], "空");
  ASSERT_EQ(hidden.size(), 11u);
  EXPECT_EQ(hidden[kRole], "");
  EXPECT_NE(hidden[kNotes].find("伏出：旺相"), std::string::npos) << hidden[kNotes];
}

}  // namespace
}  // namespace shiheng

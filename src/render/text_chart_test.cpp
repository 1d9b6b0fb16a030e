#include "render/text_chart.h"

#include <gtest/gtest.h>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "chart/worked_example.h"
#include "vocabulary/branch.h"
#include "vocabulary/element.h"

namespace shiheng {
namespace {

std::string hex(std::string_view bytes) {
  std::string s;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    constexpr char kDigits[] = "0123456789ABCDEF";
    if (!s.empty()) s += ' ';
    s += kDigits[b >> 4];
    s += kDigits[b & 15];
  }
  return s;
}

TEST(TextChartTest, SymbolsAreTheseBytes) {
  EXPECT_EQ(hex(kYangLine), "A1 58 A1 58 A1 58");
  EXPECT_EQ(hex(kYinLine), "A1 58 A1 40 A1 58");
  EXPECT_EQ(hex(kMovingYang), "A1 B3 20 A1 58 A1 58 A1 F7");
  EXPECT_EQ(hex(kMovingYin), "A2 AE 20 A1 58 A1 58 A1 F7");
  EXPECT_EQ(hex(kNoMove), "A1 40 20 A1 40 A1 40 A1 40");
}

using boost::posix_time::time_from_string;

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string render(const DatedMoment& dated, RollYao values) {
  std::ostringstream out;
  printTitle(out);
  printChart(out, makeChart(dated, values));
  return out.str();
}

const DatedMoment kJiaDay{time_from_string("2024-01-01 00:05:00"),
                          {stemBranchOf("癸卯"_big5), stemBranchOf("甲子"_big5),
                           stemBranchOf("甲子"_big5), stemBranchOf("甲子"_big5)}};

TEST(ChartTest, WorkedExampleByteForByte) {
  const std::string& expected = testing::kWorkedExampleChart;
  const std::string actual = render(kJiaDay, {3, 1, 1, 1, 1, 0});
  EXPECT_EQ(actual, expected) << toUtf8(actual);
}

TEST(ChartTest, FixedPiecesAreTheseBytes) {
  EXPECT_EQ(hex(kFullWidthSpace), "A1 40");
  EXPECT_EQ(hex(kColon), "A1 47");
  EXPECT_EQ(hex(kSelfMark), "A5 40");
  EXPECT_EQ(hex(kResponseMark), "C0 B3");
  EXPECT_EQ(hex(kNoHiddenSpirit), "A1 40 A1 40 A1 40 A1 40 A1 40 A1 40 A1 40");
  EXPECT_EQ(hex(kColumnHeader),
            "A1 69 A4 BB C3 7E A1 6A A1 69 A5 F1 A1 40 A1 40 AF AB A1 6A A1 40 A1 40 "
            "A1 69 A1 40 A5 BB A1 40 A1 40 A8 F6 A1 40 A1 6A A1 40 A1 40 A1 40 A1 40 "
            "A1 69 A1 40 C5 DC A1 40 A1 40 A8 F6 A1 40 A1 6A");
  EXPECT_EQ(kColumnHeader.size(), 64u);
}

TEST(ChartTest, EdgeCases) {
  struct Case {
    const char* what;
    RollYao cast;
    std::string_view heading;  // chart line 3
    std::size_t selfRow, responseRow;
  };
  const Case cases[] = {
      {"no moving line: both headings the same",
       {0, 1, 0, 1, 0, 1},
       "　　　　　　　　　　　　坎水三世卦：水火既濟　　　坎水三世卦：水火既濟"_big5,
       3,
       0},
      {"six old yang",
       {3, 3, 3, 3, 3, 3},
       "　　　　　　　　　　　　乾金本宮卦：乾為天　　　坤土本宮卦：坤為地"_big5,
       0,
       3},
      {"six old yin",
       {2, 2, 2, 2, 2, 2},
       "　　　　　　　　　　　　坤土本宮卦：坤為地　　　乾金本宮卦：乾為天"_big5,
       0,
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> lines = linesOf(render(kJiaDay, c.cast));
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[2], c.heading) << toUtf8(lines[2]);
    EXPECT_EQ(lines[5 + c.selfRow].substr(22, 2), "世"_big5);
    EXPECT_EQ(lines[5 + c.responseRow].substr(22, 2), "應"_big5);
  }
}

TEST(ChartTest, WithoutMovingLinesTheChangedCellsRepeatThePrimary) {
  const std::vector<std::string> lines = linesOf(render(kJiaDay, {1, 0, 0, 1, 1, 0}));
  for (std::size_t row = 0; row < 6; ++row) {
    const std::string& line = lines[5 + row];
    // Cells: kin 24-27, line 28-33, stem-branch 34-37, element 38-39, mark 40-48,
    // stem-branch 49-52, element 53-54, kin 55-58, line 59-64.
    EXPECT_EQ(line.substr(40, 9), kNoMove);
    EXPECT_EQ(line.substr(49, 6), line.substr(34, 6));
    EXPECT_EQ(line.substr(55, 4), line.substr(24, 4));
    EXPECT_EQ(line.substr(59, 6), line.substr(28, 6));
  }
}

// Every cast and every day stem, checked against what the tables give, cell by cell: the
// beast cycle from the day stem, the lines and marks from the cast values, the relative from the
// printed palace element and the printed line element.
TEST(ChartTest, EveryCastAndDayStem) {
  constexpr ElementTable elements = buildElementTable();
  constexpr std::string_view kCycle[] = {"青龍"_big5, "朱雀"_big5, "勾陳"_big5,
                                         "螣蛇"_big5, "白虎"_big5, "玄武"_big5};
  constexpr std::size_t kFirstBeast[] = {0, 0, 1, 1, 2, 3, 4, 4, 5, 5};  // on line 1, by stem
  const auto kin = [](std::string_view relation) {
    if (relation == "同我"_big5) return "兄弟"_big5;
    if (relation == "生我"_big5) return "父母"_big5;
    if (relation == "剋我"_big5) return "官鬼"_big5;
    if (relation == "我剋"_big5) return "妻財"_big5;
    return "子孫"_big5;
  };
  for (std::size_t s = 0; s < 10; ++s) {
    DatedMoment dated = kJiaDay;
    dated.pillars[static_cast<std::size_t>(Pillar::kDay)] = {StemIndex(static_cast<int>(s)),
                                                             BranchIndex(0)};
    for (int castCode = 0; castCode < 4096; ++castCode) {
      RollYao values{};
      for (std::size_t row = 0; row < 6; ++row) values[row] = castCode >> (2 * row) & 3;
      SCOPED_TRACE(::testing::Message() << "day stem " << s + 1 << ", cast " << castCode);
      const std::vector<std::string> lines = linesOf(render(dated, values));
      ASSERT_EQ(lines.size(), 11u);
      const Element palaceElement = elements.byName(lines[2].substr(26, 2));
      int selfRows = 0, responseRows = 0;
      for (std::size_t row = 0; row < 6; ++row) {
        const std::string& line = lines[5 + row];
        ASSERT_EQ(line.size(), 65u) << toUtf8(line);
        EXPECT_EQ(line.substr(2, 4), kCycle[(kFirstBeast[s] + 5 - row) % 6]);
        const std::int32_t v = values[row];
        EXPECT_EQ(line.substr(28, 6), lineSymbol(v & 1));
        EXPECT_EQ(line.substr(59, 6), lineSymbol(v == 1 || v == 2));
        EXPECT_EQ(line.substr(40, 9), v == 3 ? kMovingYang : v == 2 ? kMovingYin : kNoMove);
        EXPECT_EQ(line.substr(24, 4),
                  kin(ElementTable::relation(palaceElement, elements.byName(line.substr(38, 2)))));
        selfRows += line.substr(22, 2) == "世"_big5;
        responseRows += line.substr(22, 2) == "應"_big5;
      }
      EXPECT_EQ(selfRows, 1);
      EXPECT_EQ(responseRows, 1);
      if (HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace shiheng

// The chart as eleven lines of Big5 text, the console layout.
#pragma once

#include <ostream>
#include <string_view>

#include "chart/chart.h"
#include "vocabulary/big5.h"

namespace shiheng {

// The chart's fixed pieces. Columns line up because every piece has a fixed width in bytes: a
// Chinese character or full-width space is two bytes and two columns, a blank one of each.
inline constexpr std::string_view kFullWidthSpace = "　"_big5;
inline constexpr std::string_view kColon = "："_big5;
inline constexpr std::string_view kQuestionLabel = "占事："_big5;
inline constexpr std::string_view kColumnHeader =
    "【六獸】【伏　　神】　　【　本　　卦　】　　　　【　變　　卦　】"_big5;
// The header up to the end of the primary hexagram's column.
inline constexpr std::size_t kPrimaryHeaderBytes =
    "【六獸】【伏　　神】　　【　本　　卦　】"_big5.size();
static_assert(kColumnHeader.starts_with("【六獸】【伏　　神】　　【　本　　卦　】"_big5));
inline constexpr std::string_view kSelfMark = "世"_big5;
inline constexpr std::string_view kResponseMark = "應"_big5;
inline constexpr std::string_view kNoHiddenSpirit = "　　　　　　　"_big5;

// How the chart draws a line and marks a moving one.
inline constexpr std::string_view kYangLine = "———"_big5;
inline constexpr std::string_view kYinLine = "—　—"_big5;
inline constexpr std::string_view kMovingYang = "○ ——→"_big5;
inline constexpr std::string_view kMovingYin = "╳ ——→"_big5;
inline constexpr std::string_view kNoMove = "　 　　　"_big5;

constexpr std::string_view lineSymbol(bool yang) {
  return yang ? kYangLine : kYinLine;
}

// Decided from the two patterns' bits of a row, never from the cast values.
constexpr std::string_view movingMark(bool primaryYang, bool changedYang) {
  if (primaryYang == changedYang) return kNoMove;
  return primaryYang ? kMovingYang : kMovingYin;
}

// Line 1.
void printTitle(std::ostream& out);
// The line after the title when a question was asked: 占事：TEXT. The text is already in the
// character set of `out` and goes out untouched.
void printQuestion(std::ostream& out, std::string_view question);
// A chart printed earlier (Big5, title first), with the question line after its title again.
void printWithQuestion(std::ostream& out, std::string_view printed, std::string_view question);
// Lines 2 to 11: the date and pillars, the two headings, the column header and the six rows.
// Without the changed column, the primary hexagram alone (the detail view of a still cast).
void printChart(std::ostream& out, const Chart& chart, bool changedColumn = true);

}  // namespace shiheng

// The chart: what one cast shows, and its eleven lines of Big5 text.
#pragma once

#include <boost/date_time/posix_time/ptime.hpp>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "driver/cast.h"
#include "hexagram/hexagram.h"
#include "hexagram/trigram.h"
#include "vocabulary/big5.h"
#include "vocabulary/stem.h"

namespace shiheng {

// The chart's fixed pieces. Columns line up because every piece has a fixed width in bytes: a
// Chinese character or full-width space is two bytes and two columns, a blank one of each.
inline constexpr std::string_view kFullWidthSpace = "　"_big5;
inline constexpr std::string_view kColon = "："_big5;
inline constexpr std::string_view kColumnHeader =
    "【六獸】【伏　　神】　　【　本　　卦　】　　　　【　變　　卦　】"_big5;
inline constexpr std::string_view kSelfMark = "世"_big5;
inline constexpr std::string_view kResponseMark = "應"_big5;
inline constexpr std::string_view kNoHiddenSpirit = "　　　　　　　"_big5;

// The charted moment as the chart's head shows it.
struct DatedMoment {
  boost::posix_time::ptime moment;  // local wall-clock time
  std::string yearPillar;           // stem-branches, Big5
  std::string monthPillar;
  std::string dayPillar;
  std::string hourPillar;
};

// Every value the chart shows, columns by chart row (top line first).
struct Chart {
  Hexagram primary;  // 本卦
  Hexagram changed;  // 變卦
  Trigram palace;    // the primary hexagram's palace trigram
  Hexagram pure;     // the palace trigram over itself
  SixStrings beasts;
  SixStrings primaryNajia, changedNajia, pureNajia;
  SixStrings primaryKin, changedKin, pureKin;  // all judged against the primary's palace
  std::vector<std::string_view> hidden;        // hideGod of the primary hexagram
  ShiYing shiYing;                             // of the primary hexagram

  // The hidden spirit shown on a row, or empty.
  std::string_view hiddenOn(std::size_t row) const;
};

// The beasts follow the stem of the moment's day pillar.
Chart makeChart(const DatedMoment& dated, const CastLines& cast);

// The element of a stem-branch's branch.
std::string_view branchElement(std::string_view stemBranch);

// Line 1.
void printTitle(std::ostream& out);
// Lines 2 to 11: the date and pillars, the two headings, the column header and the six rows.
void printChart(std::ostream& out, const DatedMoment& dated, const CastLines& cast);

}  // namespace shiheng

// The eight trigrams (八卦) with their Najia (納甲) stem-branches.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "vocabulary/big5.h"
#include "vocabulary/table.h"

namespace shiheng {

struct Trigram {
  std::int32_t number;  // [1:8], place in the table
  std::string_view name;
  std::uint8_t pattern;  // [0:7]; bit value 4 the bottom line, 1 the top line, set for yang
  std::string_view element;
  std::string_view image;
  std::array<std::string_view, 3> outerNajia;  // lines 6, 5, 4 when the trigram stands above
  std::array<std::string_view, 3> innerNajia;  // lines 3, 2, 1 when it stands below

  friend constexpr bool operator==(const Trigram&, const Trigram&) = default;
};

using TrigramTable = NamedTable<Trigram, 8>;

constexpr TrigramTable buildTrigramTable() {
  return {{{
      {1,
       "乾"_big5,
       7,
       "金"_big5,
       "天"_big5,
       {"壬戌"_big5, "壬申"_big5, "壬午"_big5},
       {"甲辰"_big5, "甲寅"_big5, "甲子"_big5}},
      {2,
       "兌"_big5,
       6,
       "金"_big5,
       "澤"_big5,
       {"丁未"_big5, "丁酉"_big5, "丁亥"_big5},
       {"丁丑"_big5, "丁卯"_big5, "丁巳"_big5}},
      {3,
       "離"_big5,
       5,
       "火"_big5,
       "火"_big5,
       {"己巳"_big5, "己未"_big5, "己酉"_big5},
       {"己亥"_big5, "己丑"_big5, "己卯"_big5}},
      {4,
       "震"_big5,
       4,
       "木"_big5,
       "雷"_big5,
       {"庚戌"_big5, "庚申"_big5, "庚午"_big5},
       {"庚辰"_big5, "庚寅"_big5, "庚子"_big5}},
      {5,
       "巽"_big5,
       3,
       "木"_big5,
       "風"_big5,
       {"辛卯"_big5, "辛巳"_big5, "辛未"_big5},
       {"辛酉"_big5, "辛亥"_big5, "辛丑"_big5}},
      {6,
       "坎"_big5,
       2,
       "水"_big5,
       "水"_big5,
       {"戊子"_big5, "戊戌"_big5, "戊申"_big5},
       {"戊午"_big5, "戊辰"_big5, "戊寅"_big5}},
      {7,
       "艮"_big5,
       1,
       "土"_big5,
       "山"_big5,
       {"丙寅"_big5, "丙子"_big5, "丙戌"_big5},
       {"丙申"_big5, "丙午"_big5, "丙辰"_big5}},
      {8,
       "坤"_big5,
       0,
       "土"_big5,
       "地"_big5,
       {"癸酉"_big5, "癸亥"_big5, "癸丑"_big5},
       {"乙卯"_big5, "乙巳"_big5, "乙未"_big5}},
  }}};
}

// The three-digit text of a trigram pattern, bottom line first: 110 for 兌, 001 for 艮.
constexpr std::string patternText(std::uint8_t trigramPattern) {
  return {static_cast<char>('0' + (trigramPattern >> 2 & 1)),
          static_cast<char>('0' + (trigramPattern >> 1 & 1)),
          static_cast<char>('0' + (trigramPattern & 1))};
}

}  // namespace shiheng

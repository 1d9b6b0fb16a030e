// The ten heavenly stems (天干).
#pragma once

#include <cstdint>
#include <string_view>

#include "vocabulary/big5.h"
#include "vocabulary/table.h"

namespace shiheng {

struct Stem {
  std::int32_t number;  // [1:10], place in the cycle
  std::string_view name;
  std::string_view yinYang;
  std::string_view element;
  std::int32_t preHeavenNumber;

  friend constexpr bool operator==(const Stem&, const Stem&) = default;
};

using StemTable = NamedTable<Stem, 10>;

constexpr StemTable buildStemTable() {
  return {{{
      {1, "甲"_big5, "陽"_big5, "木"_big5, 9},
      {2, "乙"_big5, "陰"_big5, "木"_big5, 8},
      {3, "丙"_big5, "陽"_big5, "火"_big5, 7},
      {4, "丁"_big5, "陰"_big5, "火"_big5, 6},
      {5, "戊"_big5, "陽"_big5, "土"_big5, 5},
      {6, "己"_big5, "陰"_big5, "土"_big5, 9},
      {7, "庚"_big5, "陽"_big5, "金"_big5, 8},
      {8, "辛"_big5, "陰"_big5, "金"_big5, 7},
      {9, "壬"_big5, "陽"_big5, "水"_big5, 6},
      {10, "癸"_big5, "陰"_big5, "水"_big5, 5},
  }}};
}

}  // namespace shiheng

// The five elements (五行) and how one stands to another.
#pragma once

#include <cstdint>
#include <string_view>

#include "vocabulary/big5.h"
#include "vocabulary/table.h"

namespace shiheng {

struct Element {
  std::int32_t number;  // [1:5], place in the generating cycle 木 火 土 金 水
  std::string_view name;
  std::int32_t birthNumber;       // River Chart (河圖) generating number
  std::int32_t completionNumber;  // birthNumber + 5

  friend constexpr bool operator==(const Element&, const Element&) = default;
};

struct ElementTable : NamedTable<Element, 5> {
  // How `other` stands to `self` (我): 同我, 生我, 剋我, 我剋 or 我生. Each element generates the
  // next in table order and controls the one after that, so the word follows from the
  // difference of the numbers modulo 5.
  static constexpr std::string_view relation(Element self, Element other) {
    const std::int32_t d = self.number - other.number;
    if (d < -4 || d > 4) return {};
    switch ((d + 5) % 5) {
      case 0: return "同我"_big5;
      case 1: return "生我"_big5;
      case 2: return "剋我"_big5;
      case 3: return "我剋"_big5;
      case 4: return "我生"_big5;
      default: return {};
    }
  }
};

constexpr ElementTable buildElementTable() {
  return {{{{
      {1, "木"_big5, 3, 8},
      {2, "火"_big5, 2, 7},
      {3, "土"_big5, 5, 10},
      {4, "金"_big5, 4, 9},
      {5, "水"_big5, 1, 6},
  }}}};
}

}  // namespace shiheng

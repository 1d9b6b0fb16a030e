// The twelve earthly branches (地支).
#pragma once

#include <cstdint>
#include <string_view>

#include "vocabulary/big5.h"
#include "vocabulary/table.h"

namespace shiheng {

struct Branch {
  std::int32_t number;  // [1:12], place in the cycle
  std::string_view name;
  std::string_view yinYang;
  std::string_view element;
  std::int32_t preHeavenNumber;
  std::string_view seasonRank;  // 孟, 仲 or 季: first, middle or last month of its season

  friend constexpr bool operator==(const Branch&, const Branch&) = default;
};

using BranchTable = NamedTable<Branch, 12>;

constexpr BranchTable buildBranchTable() {
  return {{{
      {1, "子"_big5, "陽"_big5, "水"_big5, 9, "仲"_big5},
      {2, "丑"_big5, "陰"_big5, "土"_big5, 8, "季"_big5},
      {3, "寅"_big5, "陽"_big5, "木"_big5, 7, "孟"_big5},
      {4, "卯"_big5, "陰"_big5, "木"_big5, 6, "仲"_big5},
      {5, "辰"_big5, "陽"_big5, "土"_big5, 5, "季"_big5},
      {6, "巳"_big5, "陰"_big5, "火"_big5, 4, "孟"_big5},
      {7, "午"_big5, "陽"_big5, "火"_big5, 9, "仲"_big5},
      {8, "未"_big5, "陰"_big5, "土"_big5, 8, "季"_big5},
      {9, "申"_big5, "陽"_big5, "金"_big5, 7, "孟"_big5},
      {10, "酉"_big5, "陰"_big5, "金"_big5, 6, "仲"_big5},
      {11, "戌"_big5, "陽"_big5, "土"_big5, 5, "季"_big5},
      {12, "亥"_big5, "陰"_big5, "水"_big5, 4, "孟"_big5},
  }}};
}

// The branch of a stem-branch: its second character, bytes 2 and 3.
constexpr std::string_view branchOf(std::string_view stemBranch) {
  return stemBranch.size() >= 4 ? stemBranch.substr(2, 2) : std::string_view{};
}

// The stem of a stem-branch: its first character, bytes 0 and 1.
constexpr std::string_view stemOf(std::string_view stemBranch) {
  return stemBranch.substr(0, 2);
}

}  // namespace shiheng

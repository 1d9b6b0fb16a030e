// The words that the Simplified script writes otherwise than character by character: where the
// mainland's usage differs from Taiwan's, not its characters. Beside the character table
// (big5_table.inc), which converts the rest one character at a time; a word here is taken first,
// wherever the program's text becomes Simplified.
#pragma once

#include <array>
#include <string_view>

namespace shiheng {

struct SimplifiedWord {
  std::string_view traditional;  // UTF-8, as the program's text writes it
  std::string_view simplified;   // UTF-8
};

inline constexpr std::array<SimplifiedWord, 3> kSimplifiedWords{{
    {"西元", "公元"},                // the era of the Gregorian year
    {"節氣資料檔", "节气数据文件"},  // 資料 is data, 檔 a file, in Taiwan's usage
    {"六獸", "六神"},                // the six beasts, as mainland books and software head them
}};

}  // namespace shiheng

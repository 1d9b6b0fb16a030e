// The words of the classic beside the chart: 朱熹《周易本義》's text of the 經 (the 四庫全書 copy),
// 卦辭, 爻辭, 用九 and 用六, compiled in as static data and read by hexagram and line.
#pragma once

#include <span>
#include <string_view>

#include "vocabulary/names.h"

namespace shiheng {

// 朱熹《周易本義》's text of the 經, in UTF-8 as the edition writes it (无, 牀, 羣, 恒 kept).
std::string_view judgmentText(HexagramIndex h);        // 卦辭, starting with the hexagram's name
std::string_view lineText(HexagramIndex h, int line);  // 爻辭 of line 1 (初, bottom) .. 6 (上)
std::string_view allLinesText(HexagramIndex h);        // 用九 of 乾, 用六 of 坤, else empty

// The edition's characters that Big5 lacks, each with the nearest Big5 form (无→無, 牀→床,
// 羣→群, 恒→恆, ...): Big5 output writes the second.
struct Big5StandIn {
  std::string_view edition, big5;
};
std::span<const Big5StandIn> big5StandIns();

}  // namespace shiheng

// The 24 solar terms (節氣) in the order of the calendar year, from 小寒.
#pragma once

#include <array>
#include <string_view>

#include "vocabulary/big5.h"

namespace shiheng {

inline constexpr std::array<std::string_view, 24> jieQi{
    "小寒"_big5, "大寒"_big5, "立春"_big5, "雨水"_big5, "驚蟄"_big5, "春分"_big5,
    "清明"_big5, "穀雨"_big5, "立夏"_big5, "小滿"_big5, "芒種"_big5, "夏至"_big5,
    "小暑"_big5, "大暑"_big5, "立秋"_big5, "處暑"_big5, "白露"_big5, "秋分"_big5,
    "寒露"_big5, "霜降"_big5, "立冬"_big5, "小雪"_big5, "大雪"_big5, "冬至"_big5,
};

// The Sun's apparent ecliptic longitude, in degrees, at which term k of `jieQi` begins:
// 小寒 at 285°, then every 15°, 冬至 at 270°.
constexpr int termLongitude(std::size_t k) {
  return static_cast<int>((285 + 15 * k) % 360);
}

}  // namespace shiheng

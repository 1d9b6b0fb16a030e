// The 24 solar terms (節氣) in the order of the calendar year, from 小寒, by their Big5 names as
// the data files write them.
#pragma once

#include <array>
#include <string_view>

#include "vocabulary/names.h"

namespace shiheng {

inline constexpr std::array<std::string_view, 24> jieQi = [] {
  std::array<std::string_view, 24> names{};
  for (std::size_t k = 0; k < names.size(); ++k) names[k] = kTermNames[k].big5;
  return names;
}();

// The Sun's apparent ecliptic longitude, in degrees, at which term k of `jieQi` begins:
// 小寒 at 285°, then every 15°, 冬至 at 270°.
constexpr int termLongitude(std::size_t k) {
  return static_cast<int>((285 + 15 * k) % 360);
}

}  // namespace shiheng

// The six beasts (六獸), set beside the lines from the day's stem.
#include <array>

#include "hexagram/hexagram.h"

namespace shiheng {
namespace {

// Top line first: read upwards from line 1 the cycle runs 青龍 朱雀 勾陳 螣蛇 白虎 玄武.
constexpr SixStrings kBaseOrder{"玄武"_big5, "白虎"_big5, "螣蛇"_big5,
                                "勾陳"_big5, "朱雀"_big5, "青龍"_big5};

struct Shift {
  std::string_view stem;
  std::size_t places;  // how far the cycle moves on from 青龍 on line 1
};

// 甲 and 乙 days, and any name that is no stem, keep the base order.
constexpr std::array<Shift, 8> kShifts{{
    {"丙"_big5, 1},
    {"丁"_big5, 1},
    {"戊"_big5, 2},
    {"己"_big5, 3},
    {"庚"_big5, 4},
    {"辛"_big5, 4},
    {"壬"_big5, 5},
    {"癸"_big5, 5},
}};

}  // namespace

SixStrings Hexagram::sixBeast(Stem dayStem) const {
  std::size_t places = 0;
  for (const Shift& s : kShifts)
    if (s.stem == dayStem.name) places = s.places;
  SixStrings beasts;
  for (std::size_t row = 0; row < beasts.size(); ++row)
    beasts[row] = kBaseOrder[(row + beasts.size() - places) % beasts.size()];
  return beasts;
}

}  // namespace shiheng

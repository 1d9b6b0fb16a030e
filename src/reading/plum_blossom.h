// The plum-blossom reading (《梅花易數》) of a cast with one moving line: the trigram without the
// moving line is the body (體), the one with it the use (用), and the reading weighs how the use,
// the nuclear trigrams and the use once changed stand to the body.
#pragma once

#include <array>

#include "chart/analysis.h"
#include "hexagram/hexagram.h"
#include "reading/rules.h"
#include "vocabulary/cycle.h"
#include "vocabulary/names.h"

namespace shiheng {

// 乾兌金，離火，震巽木，坎水，艮坤土; by trigram, 乾 兌 離 震 巽 坎 艮 坤.
inline constexpr std::array<ElementIndex, 8> kTrigramElements{
    ElementIndex(3), ElementIndex(3), ElementIndex(1), ElementIndex(0),
    ElementIndex(0), ElementIndex(4), ElementIndex(2), ElementIndex(2),
};

constexpr ElementIndex elementOf(TrigramIndex t) {
  return kTrigramElements[static_cast<std::size_t>(t.place())];
}

// 體用: 用生體、體剋用 吉，比和 吉，體生用、用剋體 不吉.
constexpr ToBody toBody(ElementIndex body, ElementIndex other) {
  if (other == body) return ToBody::kSame;
  if (generates(other, body)) return ToBody::kGenerates;
  if (generates(body, other)) return ToBody::kBodyGenerates;
  if (controls(body, other)) return ToBody::kBodyControls;
  return ToBody::kControls;
}

struct PlumBlossom {
  TrigramIndex body, use;
  ToBody relation = ToBody::kSame;  // of the use to the body
  // 互卦's trigrams, the upper (lines 3 to 5) then the lower (lines 2 to 4), and how they stand to
  // the body.
  std::array<TrigramIndex, 2> nuclear{};
  std::array<ToBody, 2> nuclearRelation{};
  TrigramIndex changed;  // the use once its line has moved (變卦's trigram)
  ToBody changedRelation = ToBody::kSame;
  Strength bodyStrength = Strength::kProsperous;  // 卦氣: the body's element by the month's

  friend constexpr bool operator==(const PlumBlossom&, const PlumBlossom&) = default;
};

// `movingLine` 1 (the bottom line) to 6; `month` the month branch's element (辰戌丑未 土).
constexpr PlumBlossom plumBlossom(LinePattern primary, int movingLine, ElementIndex month) {
  // The upper trigram is lines 4 to 6, the pattern's bits 2 to 0; the lower bits 5 to 3.
  const auto upper = [](LinePattern p) { return trigramOf(p.bits & 7u); };
  const auto lower = [](LinePattern p) { return trigramOf(static_cast<unsigned>(p.bits >> 3)); };
  const bool useAbove = movingLine > 3;
  LinePattern changed = primary;
  changed.bits = static_cast<std::uint8_t>(changed.bits ^ (1u << (6 - movingLine)));
  const LinePattern nuclear = nuclearPattern(primary);

  PlumBlossom p;
  p.body = useAbove ? lower(primary) : upper(primary);
  p.use = useAbove ? upper(primary) : lower(primary);
  p.changed = useAbove ? upper(changed) : lower(changed);
  p.nuclear = {upper(nuclear), lower(nuclear)};
  const ElementIndex body = elementOf(p.body);
  p.relation = toBody(body, elementOf(p.use));
  for (std::size_t i = 0; i < 2; ++i) p.nuclearRelation[i] = toBody(body, elementOf(p.nuclear[i]));
  p.changedRelation = toBody(body, elementOf(p.changed));
  p.bodyStrength = strength(month, body);
  return p;
}

}  // namespace shiheng

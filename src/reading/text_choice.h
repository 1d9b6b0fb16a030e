// Which of the classic's words a cast reads: 朱熹《易學啟蒙·考變占》.
#pragma once

#include <array>
#include <cstddef>

#include "vocabulary/names.h"

namespace shiheng {

// One passage of the classic: a hexagram's 卦辭 (line 0), a line's 爻辭 (1 the bottom line to 6),
// or 用九 and 用六 (kAllLines), which follow the lines of 乾 and 坤.
struct Passage {
  static constexpr int kJudgment = 0;
  static constexpr int kAllLines = 7;

  HexagramIndex hexagram;
  int line = kJudgment;
  bool leading = false;  // the one that leads (為主) where two are read

  friend constexpr bool operator==(const Passage&, const Passage&) = default;
};

struct TextChoice {
  TextRule rule = TextRule::kNoneMoves;
  std::array<Passage, 2> passages{};  // in the book's order: lower line, primary first
  std::size_t count = 0;

  friend constexpr bool operator==(const TextChoice&, const TextChoice&) = default;
};

inline constexpr HexagramIndex kQian{0};  // 乾為天
inline constexpr HexagramIndex kKun{1};   // 坤為地

// `moving` holds bit (n - 1) for each moving line n, 1 the bottom line.
// 考變占: 凡卦六爻皆不變，則占本卦彖辭。一爻變，則以本卦變爻辭占。二爻變，則以本卦二變爻辭占，
// 仍以上爻為主。三爻變，則占本卦及之卦之彖辭，而以本卦為貞，之卦為悔。四爻變，則以之卦二不變爻占，
// 仍以下爻為主。五爻變，則以之卦不變爻占。六爻變，則乾坤占二用，餘卦占之卦彖辭。
constexpr TextChoice chooseText(HexagramIndex primary, HexagramIndex changed, unsigned moving) {
  std::array<int, 6> movingLines{}, stillLines{};
  std::size_t nMoving = 0, nStill = 0;
  for (int line = 1; line <= 6; ++line)
    if ((moving >> (line - 1) & 1u) != 0)
      movingLines[nMoving++] = line;
    else
      stillLines[nStill++] = line;
  const auto one = [](TextRule rule, Passage p) {
    p.leading = true;
    return TextChoice{rule, {p, Passage{}}, 1};
  };
  const auto two = [](TextRule rule, Passage first, Passage second) {
    return TextChoice{rule, {first, second}, 2};
  };
  switch (nMoving) {
    case 0: return one(TextRule::kNoneMoves, {primary, Passage::kJudgment});
    case 1: return one(TextRule::kOneMoves, {primary, movingLines[0]});
    case 2:
      return two(TextRule::kTwoMove, {primary, movingLines[0]}, {primary, movingLines[1], true});
    case 3:
      return two(TextRule::kThreeMove, {primary, Passage::kJudgment, true},
                 {changed, Passage::kJudgment});
    case 4:
      return two(TextRule::kFourMove, {changed, stillLines[0], true}, {changed, stillLines[1]});
    case 5: return one(TextRule::kFiveMove, {changed, stillLines[0]});
    default:
      if (primary == kQian || primary == kKun)
        return one(TextRule::kAllMoveUse, {primary, Passage::kAllLines});
      return one(TextRule::kAllMove, {changed, Passage::kJudgment});
  }
}

}  // namespace shiheng

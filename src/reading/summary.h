// The chart at a glance: how many lines move, 六沖 and 六合 across the change, what the trigrams
// change into, and when the void branches fill, are clashed and end.
#pragma once

#include <optional>

#include "vocabulary/cycle.h"
#include "vocabulary/names.h"

namespace shiheng {

// 六爻安靜, 獨發, 獨靜 and 六爻亂動, by the number of lines that move openly; none for the rest.
constexpr std::optional<Movement> movement(int moving) {
  switch (moving) {
    case 0: return Movement::kQuiet;
    case 1: return Movement::kOneMoves;
    case 5: return Movement::kOneStill;
    case 6: return Movement::kAllMove;
    default: return std::nullopt;
  }
}

// 六沖化六合, 六合化六沖, 六沖變六沖 and 六合變六合, when lines move (六合章).
constexpr std::optional<ClashHarmonyChange> clashHarmonyChange(bool moves, bool primaryClash,
                                                               bool primaryHarmony,
                                                               bool changedClash,
                                                               bool changedHarmony) {
  if (!moves) return std::nullopt;
  if (primaryClash && changedHarmony) return ClashHarmonyChange::kClashToHarmony;
  if (primaryHarmony && changedClash) return ClashHarmonyChange::kHarmonyToClash;
  if (primaryClash && changedClash) return ClashHarmonyChange::kClashToClash;
  if (primaryHarmony && changedHarmony) return ClashHarmonyChange::kHarmonyToHarmony;
  return std::nullopt;
}

// A trigram changing into another: 反吟 (Change::kOppose) into its opposite of the Later Heaven
// arrangement, 乾巽 坎離 艮坤 震兌, and 坤巽, the one pair whose three branches all clash (卦中惟有
// 坤變巽，巽變坤); 伏吟 (Change::kRepeat) between 乾 and 震, whose branches are the same.
constexpr std::optional<Change> trigramChange(TrigramIndex from, TrigramIndex to) {
  // 乾 0, 兌 1, 離 2, 震 3, 巽 4, 坎 5, 艮 6, 坤 7.
  constexpr int kOpposite[][2] = {{0, 4}, {5, 2}, {6, 7}, {3, 1}, {7, 4}};
  const int a = from.place(), b = to.place();
  for (const auto& pair : kOpposite)
    if ((a == pair[0] && b == pair[1]) || (a == pair[1] && b == pair[0])) return Change::kOppose;
  if ((a == 0 && b == 3) || (a == 3 && b == 0)) return Change::kRepeat;
  return std::nullopt;
}

// Days after the chart's day: to the first day of a void branch (填實), to the day of the present
// decade that clashes it (沖空: 0 when the day itself does, none when that day has passed), and to
// the next 甲 day, where the decade and its void end (出空). A later clash finds the branch no
// longer void.
struct VoidDays {
  int fill = 0;
  std::optional<int> clash;
  int leave = 0;
};

constexpr VoidDays voidDays(StemBranch day, BranchIndex voidBranch) {
  const auto after = [](int steps, int cycle) { return steps == 0 ? cycle : steps; };
  const int leave = after(StemIndex(0) - day.stem, 10);
  const int clash = (voidBranch + 6) - day.branch;
  return {after(voidBranch - day.branch, 12),
          clash < leave ? std::optional<int>(clash) : std::nullopt, leave};
}

}  // namespace shiheng

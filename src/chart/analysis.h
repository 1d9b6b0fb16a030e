// What the lines carry beside their yin and yang: the Najia stem-branch (納甲) and the six
// relative (六親) of each line, the six beasts (六獸) and the hidden spirits (伏神). Columns are by
// chart row, top line first.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "hexagram/trigram.h"
#include "vocabulary/cycle.h"
#include "vocabulary/flag_set.h"
#include "vocabulary/names.h"

namespace shiheng {

using SixStemBranches = std::array<StemBranch, 6>;
using SixRelatives = std::array<Relative, 6>;
using SixBeasts = std::array<Beast, 6>;
using Relatives = FlagSet<Relative>;

namespace analysis_detail {

inline constexpr TrigramTable kTrigrams = buildTrigramTable();

// Each trigram's stem-branches: standing above (lines 6, 5, 4), then below (lines 3, 2, 1).
inline constexpr auto kNajia = [] {
  std::array<SixStemBranches, 8> najia{};
  for (std::size_t t = 0; t < najia.size(); ++t)
    for (std::size_t k = 0; k < 3; ++k) {
      najia[t][k] = stemBranchOf(kTrigrams.records[t].outerNajia[k]);
      najia[t][3 + k] = stemBranchOf(kTrigrams.records[t].innerNajia[k]);
    }
  return najia;
}();

// The trigrams by their three-line patterns.
inline constexpr auto kByPattern = [] {
  std::array<TrigramIndex, 8> byPattern{};
  for (const Trigram& t : kTrigrams.records) byPattern[t.pattern & 7u] = TrigramIndex(t.number - 1);
  return byPattern;
}();

}  // namespace analysis_detail

// The trigram of a three-line pattern (bit value 4 the bottom line, 1 the top, set for yang).
constexpr TrigramIndex trigramOf(unsigned pattern) {
  return analysis_detail::kByPattern[pattern & 7u];
}

// The Najia of the lines of `upper` over `lower`.
constexpr SixStemBranches najia(TrigramIndex upper, TrigramIndex lower) {
  const SixStemBranches& above = analysis_detail::kNajia[static_cast<std::size_t>(upper.place())];
  const SixStemBranches& below = analysis_detail::kNajia[static_cast<std::size_t>(lower.place())];
  return {above[0], above[1], above[2], below[3], below[4], below[5]};
}

// The relative of a line of element `line` in a palace of element `palace`, by how the line's
// element stands to the palace's (我): 同我 兄弟, 我生 子孫, 我剋 妻財, 剋我 官鬼, 生我 父母.
constexpr Relative kinOf(ElementIndex palace, ElementIndex line) {
  constexpr std::array<Relative, 5> kBySteps{Relative::kBrothers, Relative::kOffspring,
                                             Relative::kWealth, Relative::kOfficial,
                                             Relative::kParents};
  return kBySteps[static_cast<std::size_t>(line - palace)];
}

// The relatives of six lines in a palace of element `palace`; a line's element is its branch's.
constexpr SixRelatives sixKin(ElementIndex palace, const SixStemBranches& lines) {
  SixRelatives kin{};
  for (std::size_t row = 0; row < kin.size(); ++row)
    kin[row] = kinOf(palace, elementOf(lines[row].branch));
  return kin;
}

// The beasts for the day's stem: from line 1 up the cycle 青龍 朱雀 勾陳 螣蛇 白虎 玄武, begun on
// line 1 at 青龍 on 甲 and 乙 days, 朱雀 on 丙 and 丁, 勾陳 on 戊, 螣蛇 on 己, 白虎 on 庚 and 辛,
// 玄武 on 壬 and 癸.
constexpr SixBeasts sixBeast(StemIndex dayStem) {
  constexpr std::array<int, 10> kOnLineOne{0, 0, 1, 1, 2, 3, 4, 4, 5, 5};
  const int first = kOnLineOne[static_cast<std::size_t>(dayStem.place())];
  SixBeasts beasts{};
  for (std::size_t row = 0; row < beasts.size(); ++row)
    beasts[row] = static_cast<Beast>((first + 5 - static_cast<int>(row)) % 6);
  return beasts;
}

// The relatives that none of the lines carries: the hidden spirits.
constexpr Relatives hideGod(const SixRelatives& carried) {
  Relatives hidden;
  for (int r = 0; r < static_cast<int>(kRelativeNames.size()); ++r) hidden.add(Relative(r));
  Relatives present;
  for (Relative r : carried) present.add(r);
  hidden.bits = static_cast<std::uint16_t>(hidden.bits & ~present.bits);
  return hidden;
}

// Each hidden spirit stands on the row of the palace's pure hexagram whose line carries it.
constexpr std::array<std::optional<Relative>, 6> hiddenSpirits(const SixRelatives& carried,
                                                               const SixRelatives& pure) {
  const Relatives hidden = hideGod(carried);
  std::array<std::optional<Relative>, 6> on{};
  for (std::size_t row = 0; row < on.size(); ++row)
    if (hidden.has(pure[row])) on[row] = pure[row];
  return on;
}

}  // namespace shiheng

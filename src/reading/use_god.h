// The use god (用神): which line stands for what was asked about, and the roles of the other lines
// towards it. Pure functions over what the reading knows of each line.
#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "vocabulary/cycle.h"
#include "vocabulary/names.h"

namespace shiheng {

// What the line choice weighs of a line that carries the asked relative.
struct UseCandidate {
  int line = 0;           // 1 at the bottom
  bool strong = false;    // 旺 or 相 by the month
  bool moving = false;    // moves openly, or 暗動
  bool broken = false;    // 月破
  bool isVoid = false;    // 旬空, not filled by the day's clash (沖空)
  bool harmed = false;    // clashed by the day, or clashed or controlled by a moving line
  bool self = false;      // holds 世
  bool response = false;  // holds 應
};

struct UseChoice {
  int line = 0;
  UseRule rule = UseRule::kOnly;
  std::vector<int> timing;  // the other lines that are void or broken, bottom first
};

// 兩現章: 「舍其休囚，用其旺相，舍其靜爻，而用動爻，舍其月破，而用不破，舍其旬空，用其不空，
// 舍其被傷，用其不傷。此古法也」. Then 世, 應 and the lower line, which the book does not give.
// Each rule speaks only where it tells the lines apart; the rule that leaves one line decides.
// 野鶴 takes the void or broken twin for the timing, so those set aside are listed.
// `candidates` is not empty, holds at most six lines and is bottom first.
inline UseChoice chooseUseLine(std::span<const UseCandidate> candidates) {
  UseChoice choice;
  const auto chosen = [&](const UseCandidate& use, UseRule rule) {
    choice.line = use.line;
    choice.rule = rule;
    for (const UseCandidate& c : candidates)
      if (c.line != use.line && (c.isVoid || c.broken)) choice.timing.push_back(c.line);
    return choice;
  };
  if (candidates.size() == 1) return chosen(candidates[0], UseRule::kOnly);
  struct Step {
    UseRule rule;
    bool (*keeps)(const UseCandidate&);
  };
  constexpr Step kSteps[] = {
      {UseRule::kStrong, [](const UseCandidate& c) { return c.strong; }},
      {UseRule::kMoving, [](const UseCandidate& c) { return c.moving; }},
      {UseRule::kNotBroken, [](const UseCandidate& c) { return !c.broken; }},
      {UseRule::kNotVoid, [](const UseCandidate& c) { return !c.isVoid; }},
      {UseRule::kUnharmed, [](const UseCandidate& c) { return !c.harmed; }},
      {UseRule::kSelf, [](const UseCandidate& c) { return c.self; }},
      {UseRule::kResponse, [](const UseCandidate& c) { return c.response; }},
  };
  // The candidates still in the running, bit i for candidates[i]: a relative holds at most six
  // lines, and lists copied at each step would cost more than the choice.
  std::uint32_t left = (std::uint32_t{1} << candidates.size()) - 1;
  const auto first = [&](std::uint32_t set) -> const UseCandidate& {
    return candidates[static_cast<std::size_t>(std::countr_zero(set))];
  };
  for (const Step& step : kSteps) {
    std::uint32_t kept = 0;
    for (std::size_t i = 0; i < candidates.size(); ++i)
      if ((left >> i & 1u) != 0 && step.keeps(candidates[i])) kept |= std::uint32_t{1} << i;
    if (kept == 0 || kept == left) continue;
    left = kept;
    if (std::has_single_bit(left)) return chosen(first(left), step.rule);
  }
  return chosen(first(left), UseRule::kLower);
}

// 飛伏神章: 「如於寅卯月占者，則以日月為用神，倘非寅卯月，須在宮首卦…尋之」. An absent relative is
// taken from the month branch, then the day branch, when either is it; else from its hidden spirit.
constexpr UseRule absentUseGod(bool monthIsIt, bool dayIsIt, bool hidden) {
  if (monthIsIt) return UseRule::kMonth;
  if (dayIsIt) return UseRule::kDay;
  return hidden ? UseRule::kHidden : UseRule::kAbsent;
}

// The role of a line of element `line` towards a use god of element `use`: 原神 generates it,
// 忌神 controls it, 仇神 generates the 忌神. Its own element and the one it generates (閒神) have
// none.
constexpr std::optional<Role> roleOf(ElementIndex use, ElementIndex line) {
  if (generates(line, use)) return Role::kSource;
  if (controls(line, use)) return Role::kTaboo;
  if (generates(line, use - 2)) return Role::kEnemy;
  return std::nullopt;
}

// How `other` stands to the use god's element.
constexpr ToUseGod toUseGod(ElementIndex use, ElementIndex other) {
  if (generates(other, use)) return ToUseGod::kGenerates;
  if (controls(other, use)) return ToUseGod::kControls;
  if (generates(use, other)) return ToUseGod::kGeneratedBy;
  if (controls(use, other)) return ToUseGod::kControlledBy;
  return ToUseGod::kSame;
}

}  // namespace shiheng

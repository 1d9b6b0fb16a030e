// The use god (用神): which line stands for what was asked about, and the roles of the other lines
// towards it. Pure functions over what the reading knows of each line.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "vocabulary/cycle.h"
#include "vocabulary/names.h"

namespace shiheng {

// What the line choice weighs of a line that carries the asked relative.
struct UseCandidate {
  int line = 0;               // 1 at the bottom
  bool moving = false;        // moves openly
  bool presides = false;      // on the month's or the day's own branch (臨月、臨日)
  bool self = false;          // holds 世
  bool response = false;      // holds 應
  bool voidOrBroken = false;  // 旬空 (not filled by the day's clash) or 月破
  bool harmed = false;        // clashed by the day or by another moving line
};

struct UseChoice {
  int line = 0;
  UseRule rule = UseRule::kOnly;
  std::vector<int> timing;  // lines set aside only for being void or broken, bottom first
};

// When the relative shows on several lines (用神兩現): a moving line over a still one, then one on
// the month's or day's branch, then the one holding 世, then 應, then one neither void nor broken,
// then one unharmed; the lower line last. Each rule speaks only where it tells the lines apart;
// the rule that leaves one line decides. `candidates` is not empty and is bottom first.
inline UseChoice chooseUseLine(std::span<const UseCandidate> candidates) {
  std::vector<UseCandidate> left(candidates.begin(), candidates.end());
  if (left.size() == 1) return {left[0].line, UseRule::kOnly, {}};
  struct Step {
    UseRule rule;
    bool (*keeps)(const UseCandidate&);
  };
  constexpr Step kSteps[] = {
      {UseRule::kMoving, [](const UseCandidate& c) { return c.moving; }},
      {UseRule::kPresiding, [](const UseCandidate& c) { return c.presides; }},
      {UseRule::kSelf, [](const UseCandidate& c) { return c.self; }},
      {UseRule::kResponse, [](const UseCandidate& c) { return c.response; }},
      {UseRule::kNotVoidOrBroken, [](const UseCandidate& c) { return !c.voidOrBroken; }},
      {UseRule::kUnharmed, [](const UseCandidate& c) { return !c.harmed; }},
  };
  std::vector<int> timing;
  for (const Step& step : kSteps) {
    std::vector<UseCandidate> kept;
    for (const UseCandidate& c : left)
      if (step.keeps(c)) kept.push_back(c);
    if (kept.empty() || kept.size() == left.size()) continue;
    if (step.rule == UseRule::kNotVoidOrBroken)
      for (const UseCandidate& c : left)
        if (!step.keeps(c)) timing.push_back(c.line);
    left = std::move(kept);
    if (left.size() == 1) return {left[0].line, step.rule, timing};
  }
  return {left.front().line, UseRule::kLower, timing};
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

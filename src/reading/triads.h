// The triads (三合局) that the moving lines form with the changed lines, one still line, the month
// and the day; and the waiting triads (虛一待用) that lack one branch.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "vocabulary/cycle.h"
#include "vocabulary/names.h"

namespace shiheng {

// A branch that can supply a triad, and where it comes from.
struct TriadBranch {
  BranchIndex branch;
  TriadSource from{};
  int line = 0;  // 1 at the bottom; 0 for the month and the day

  friend constexpr bool operator==(const TriadBranch&, const TriadBranch&) = default;
};

struct Triad {
  ElementIndex element;
  bool full = false;
  std::optional<BranchIndex> missing;  // the branch a waiting triad waits for
  std::vector<TriadBranch> branches;
  std::optional<ToUseGod> toUseGod;  // with a use god
};

// 申子辰 水, 亥卯未 木, 寅午戌 火, 巳酉丑 金: 長生, 帝旺 and 墓 of the element.
struct TriadBranches {
  ElementIndex element;
  std::array<BranchIndex, 3> branches;
};
inline constexpr std::array<TriadBranches, 4> kTriads{{
    {ElementIndex(4), {BranchIndex(8), BranchIndex(0), BranchIndex(4)}},
    {ElementIndex(0), {BranchIndex(11), BranchIndex(3), BranchIndex(7)}},
    {ElementIndex(1), {BranchIndex(2), BranchIndex(6), BranchIndex(10)}},
    {ElementIndex(3), {BranchIndex(5), BranchIndex(9), BranchIndex(1)}},
}};

// The triads among `sources`, which are listed in the order preferred when several could supply a
// branch. A full triad takes its three branches from three sources, two of them distinct moving
// lines (open or 暗動), at most one a still line, never a line and its own changed line. A waiting
// triad, reported only where no full one of its element forms, has two branches from such sources,
// one a moving line, and its third branch nowhere among them.
std::vector<Triad> triads(std::span<const TriadBranch> sources);

}  // namespace shiheng

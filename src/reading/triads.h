// The triads (三合局) that the moving lines form with the changed lines, one still line, the month
// and the day; and the waiting triads (虛一待用) that lack one branch.
#pragma once

#include <array>
#include <boost/container/static_vector.hpp>
#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <optional>
#include <span>
#include <vector>

#include "reading/timing.h"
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

// A member of a full triad that holds it back, and the day that completes it.
struct TriadWaitFor {
  BranchIndex branch;
  TriadWait because{};
  WhenDay day;
};

// Kept in place, as the reading's other short lists: small lists on the heap cost more to make
// and free than finding the triads.
struct Triad {
  ElementIndex element;
  bool full = false;
  std::optional<BranchIndex> missing;  // the branch a waiting triad waits for
  boost::container::static_vector<TriadBranch, 3> branches;
  std::optional<ToUseGod> toUseGod;  // with a use god
  std::optional<ToSelf> toSelf;
  boost::container::static_vector<TriadWaitFor, 3> waits;  // empty when the triad is whole now
};

// 「三合局中若有一空破者，待填滿之日月成之。有一爻入墓者待衝開之日成之」: what a member of a
// triad waits for, and the branch of the day that ends the wait: its own branch for a void (填實)
// or a month-broken member (實破), the branch that clashes the tomb for an entombed one.
struct MemberWait {
  TriadWait because;
  BranchIndex day;
};
constexpr std::optional<MemberWait> memberWait(BranchIndex member, bool isVoid, bool monthBroken,
                                               std::optional<BranchIndex> tomb) {
  if (isVoid) return MemberWait{TriadWait::kVoid, member};
  if (monthBroken) return MemberWait{TriadWait::kBroken, member};
  if (tomb) return MemberWait{TriadWait::kTomb, *tomb + 6};
  return std::nullopt;
}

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
// lines (open or 暗動), at most one a still line; a moving line and its own changed line may both
// count (六合章: 「內卦初爻、三爻動而變出爻成三合」). A waiting triad, reported only where no full
// one of its element forms, has two branches from such sources, one a moving line, never a line
// and its own changed line, and its third branch nowhere among them. One triad at most is of each
// element.
using Triads = boost::container::static_vector<Triad, kTriads.size()>;
Triads triads(std::span<const TriadBranch> sources);

}  // namespace shiheng

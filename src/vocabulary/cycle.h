// Stems, branches and elements as places in their cycles, for computing: arithmetic wraps
// around the cycle (as weekday arithmetic wraps around the week), and names appear only at the
// edges: names.h names the places, and the Big5 names of the tables are read here.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "vocabulary/branch.h"
#include "vocabulary/element.h"
#include "vocabulary/stem.h"

namespace shiheng {

template <int N, class Tag>
class CycleIndex {
 public:
  static constexpr int kSize = N;

  constexpr CycleIndex() = default;
  constexpr explicit CycleIndex(int place) : place_(wrap(place % N)) {}

  constexpr int place() const { return place_; }  // [0:N-1]

  friend constexpr CycleIndex operator+(CycleIndex a, int steps) {
    return at(wrap(a.place_ + steps % N));
  }
  friend constexpr CycleIndex operator-(CycleIndex a, int steps) {
    return at(wrap(a.place_ - steps % N));
  }
  // The steps forward from b to a, [0:N-1].
  friend constexpr int operator-(CycleIndex a, CycleIndex b) { return wrap(a.place_ - b.place_); }
  friend constexpr bool operator==(CycleIndex, CycleIndex) = default;

 private:
  // A place less than a turn off the cycle, (-N : 2N-1], brought onto it. The reading does this
  // arithmetic hundreds of times a chart; a remainder costs more than a comparison.
  static constexpr std::uint8_t wrap(int place) {
    return static_cast<std::uint8_t>(place < 0 ? place + N : place >= N ? place - N : place);
  }
  static constexpr CycleIndex at(std::uint8_t place) {
    CycleIndex c;
    c.place_ = place;
    return c;
  }

  std::uint8_t place_ = 0;
};

using StemIndex = CycleIndex<10, struct StemTag>;       // 甲 0 .. 癸 9
using BranchIndex = CycleIndex<12, struct BranchTag>;   // 子 0 .. 亥 11
using ElementIndex = CycleIndex<5, struct ElementTag>;  // 木 0, 火 1, 土 2, 金 3, 水 4

// A stem-branch of the sixty-cycle; stem and branch step together.
struct StemBranch {
  StemIndex stem;
  BranchIndex branch;

  friend constexpr StemBranch operator+(StemBranch sb, int steps) {
    return {sb.stem + steps, sb.branch + steps};
  }
  friend constexpr StemBranch operator-(StemBranch sb, int steps) {
    return {sb.stem - steps, sb.branch - steps};
  }
  friend constexpr bool operator==(StemBranch, StemBranch) = default;
};

// The four pillars of a moment, by Pillar.
enum class Pillar : std::uint8_t { kYear, kMonth, kDay, kHour };
using FourPillars = std::array<StemBranch, 4>;

constexpr StemBranch pillarOf(const FourPillars& pillars, Pillar p) {
  return pillars[static_cast<std::size_t>(p)];
}

// A set of branches, bit p for the branch at place p.
struct BranchSet {
  std::uint16_t bits = 0;

  constexpr bool has(BranchIndex b) const { return (bits >> b.place() & 1) != 0; }
  constexpr void add(BranchIndex b) { bits = static_cast<std::uint16_t>(bits | 1u << b.place()); }
  friend constexpr bool operator==(BranchSet, BranchSet) = default;
};

// 旬空: the two branches that the day's ten-day week (旬) leaves out.
constexpr std::array<BranchIndex, 2> voidBranches(StemBranch day) {
  // The week began on the 甲 day, `stem` days ago; its ten branches run from there.
  const BranchIndex first = day.branch - day.stem.place();
  return {first + 10, first + 11};
}

// Each element generates the next and controls the one after that: 木生火, 木剋土.
constexpr bool generates(ElementIndex a, ElementIndex b) {
  return b - a == 1;
}
constexpr bool controls(ElementIndex a, ElementIndex b) {
  return b - a == 2;
}

namespace cycle_detail {
inline constexpr StemTable kStems = buildStemTable();
inline constexpr BranchTable kBranches = buildBranchTable();
inline constexpr ElementTable kElements = buildElementTable();
}  // namespace cycle_detail

// Names to places, for writing tables as the classics state them. consteval: a name that is no
// stem, branch or element stops the build.
consteval StemIndex stemNamed(std::string_view big5) {
  for (std::size_t i = 0; i < cycle_detail::kStems.records.size(); ++i)
    if (cycle_detail::kStems.records[i].name == big5) return StemIndex(static_cast<int>(i));
  throw std::invalid_argument("not a stem");
}
consteval BranchIndex branchNamed(std::string_view big5) {
  for (std::size_t i = 0; i < cycle_detail::kBranches.records.size(); ++i)
    if (cycle_detail::kBranches.records[i].name == big5) return BranchIndex(static_cast<int>(i));
  throw std::invalid_argument("not a branch");
}
consteval ElementIndex elementNamed(std::string_view big5) {
  for (std::size_t i = 0; i < cycle_detail::kElements.records.size(); ++i)
    if (cycle_detail::kElements.records[i].name == big5) return ElementIndex(static_cast<int>(i));
  throw std::invalid_argument("not an element");
}
// Branch names written one after another, spaces ignored: "丑未"_big5.
consteval BranchSet branchesNamed(std::string_view big5) {
  BranchSet set;
  for (std::size_t i = 0; i < big5.size();) {
    if (big5[i] == ' ') {
      ++i;
      continue;
    }
    set.add(branchNamed(big5.substr(i, 2)));
    i += 2;
  }
  return set;
}

// The element of each branch, by place, from the branch table.
inline constexpr std::array<ElementIndex, 12> kBranchElement = [] {
  std::array<ElementIndex, 12> table{};
  for (std::size_t b = 0; b < table.size(); ++b)
    for (std::size_t e = 0; e < cycle_detail::kElements.records.size(); ++e)
      if (cycle_detail::kElements.records[e].name == cycle_detail::kBranches.records[b].element)
        table[b] = ElementIndex(static_cast<int>(e));
  return table;
}();

constexpr ElementIndex elementOf(BranchIndex b) {
  return kBranchElement[static_cast<std::size_t>(b.place())];
}

// The places of a Big5 stem-branch such as "甲子"; a name that is none falls back to 甲 or 子,
// as the tables' lookups do.
constexpr StemBranch stemBranchOf(std::string_view big5) {
  return {StemIndex(cycle_detail::kStems.byName(stemOf(big5)).number - 1),
          BranchIndex(cycle_detail::kBranches.byName(branchOf(big5)).number - 1)};
}

}  // namespace shiheng

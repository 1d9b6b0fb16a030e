// The rules of the reading: how the month and the day treat a line, how a moving line changes,
// and what a hexagram's own branches make of it. Pure functions over places in the cycles; what
// they return is named in vocabulary/names.h.
#pragma once

#include <array>
#include <cstdint>

#include "vocabulary/big5.h"
#include "vocabulary/cycle.h"
#include "vocabulary/flag_set.h"
#include "vocabulary/names.h"

namespace shiheng {

// ---- Branch pairs

// 沖: six apart.
constexpr bool clashes(BranchIndex a, BranchIndex b) {
  return a - b == 6;
}
// 六合: 子丑 寅亥 卯戌 辰酉 巳申 午未, the pairs whose places add up to 1 (mod 12).
constexpr bool combines(BranchIndex a, BranchIndex b) {
  return (a.place() + b.place()) % 12 == 1;
}
// 害: 子未 丑午 寅巳 卯辰 申亥 酉戌, the pairs whose places add up to 7 (mod 12).
constexpr bool harms(BranchIndex a, BranchIndex b) {
  return (a.place() + b.place()) % 12 == 7;
}

namespace rules_detail {

// A relation between branches as twelve rows of twelve bits: row a holds b when (a, b) holds.
struct BranchRelation {
  std::array<BranchSet, 12> rows{};

  constexpr bool holds(BranchIndex a, BranchIndex b) const {
    return rows[static_cast<std::size_t>(a.place())].has(b);
  }
};

// Ordered pairs of branch names, separated by spaces: "亥子 寅卯"_big5 holds 亥→子 and 寅→卯.
consteval BranchRelation orderedPairs(std::string_view big5) {
  BranchRelation r;
  for (std::size_t i = 0; i + 4 <= big5.size(); i += 5)
    r.rows[static_cast<std::size_t>(branchNamed(big5.substr(i, 2)).place())].add(
        branchNamed(big5.substr(i + 2, 2)));
  return r;
}

consteval BranchRelation bothWays(BranchRelation r) {
  for (int a = 0; a < 12; ++a)
    for (int b = 0; b < 12; ++b)
      if (r.holds(BranchIndex(a), BranchIndex(b)))
        r.rows[static_cast<std::size_t>(b)].add(BranchIndex(a));
  return r;
}

// 刑, taken pair by pair in both directions; 辰 午 酉 亥 punish themselves.
inline constexpr BranchRelation kPunishment =
    bothWays(orderedPairs("子卯 寅巳 巳申 申寅 丑戌 戌未 未丑 辰辰 午午 酉酉 亥亥"_big5));

// 進神: a branch moving on to the next of its own element.
inline constexpr BranchRelation kAdvance =
    orderedPairs("亥子 寅卯 巳午 申酉 丑辰 辰未 未戌 戌丑"_big5);

// 進神 and 退神 stay within the line's element.
static_assert([] {
  for (int a = 0; a < 12; ++a)
    for (int b = 0; b < 12; ++b)
      if (kAdvance.holds(BranchIndex(a), BranchIndex(b)) &&
          elementOf(BranchIndex(a)) != elementOf(BranchIndex(b)))
        return false;
  return true;
}());

}  // namespace rules_detail

constexpr bool punishes(BranchIndex a, BranchIndex b) {
  return rules_detail::kPunishment.holds(a, b);
}

// ---- What the month does to a line

namespace rules_detail {

// By the steps from the month's element to the line's; a table outside the function, so that it
// is not built anew on every call.
inline constexpr std::array<Strength, 5> kStrengthBySteps{
    Strength::kProsperous,  // the same element
    Strength::kAssisted,    // the month generates the line
    Strength::kDead,        // the month controls the line
    Strength::kConfined,    // the line controls the month
    Strength::kResting,     // the line generates the month
};

}  // namespace rules_detail

// By the month branch's element, so that 辰戌丑未 months count as 土.
constexpr Strength strength(ElementIndex month, ElementIndex line) {
  return rules_detail::kStrengthBySteps[static_cast<std::size_t>(line - month)];
}

// 旺 or 相 by the month; 休, 囚 and 死 are weak.
constexpr bool strong(Strength s) {
  return s == Strength::kProsperous || s == Strength::kAssisted;
}

// ---- What the month branch or the day branch does to a line

using Tags = FlagSet<Tag>;

namespace rules_detail {

// A line on the month's or the day's own branch is 臨, at its strongest (爻與日月同也): not 扶,
// and not 刑, since a branch punishes itself only between two lines.
constexpr Tags tagsByRule(BranchIndex by, BranchIndex line) {
  Tags t;
  if (by == line) {
    t.add(Tag::kPresides);
    return t;
  }
  const ElementIndex e = elementOf(by), l = elementOf(line);
  if (e == l) t.add(Tag::kSupports);
  if (generates(e, l)) t.add(Tag::kGenerates);
  if (controls(e, l)) t.add(Tag::kControls);
  if (combines(by, line)) t.add(Tag::kCombines);
  if (clashes(by, line)) t.add(Tag::kClashes);
  if (punishes(by, line)) t.add(Tag::kPunishes);
  if (harms(by, line)) t.add(Tag::kHarms);
  return t;
}

// The rule for every pair, [by][line], worked out once: the reading asks it of every line twice.
inline constexpr std::array<std::array<Tags, 12>, 12> kTags = [] {
  std::array<std::array<Tags, 12>, 12> table{};
  for (int by = 0; by < 12; ++by)
    for (int line = 0; line < 12; ++line)
      table[static_cast<std::size_t>(by)][static_cast<std::size_t>(line)] =
          tagsByRule(BranchIndex(by), BranchIndex(line));
  return table;
}();

}  // namespace rules_detail

constexpr Tags tags(BranchIndex by, BranchIndex line) {
  return rules_detail::kTags[static_cast<std::size_t>(by.place())]
                            [static_cast<std::size_t>(line.place())];
}

// The month or the day generates the line, supports it, or is its own branch (生、扶、臨).
constexpr bool helps(Tags t) {
  return t.has(Tag::kGenerates) || t.has(Tag::kSupports) || t.has(Tag::kPresides);
}

// ---- 長生十二宮

// Where each element's 長生 falls; 水 and 土 share 申 (水土同宮).
inline constexpr std::array<BranchIndex, 5> kBirthPlace{
    branchNamed("亥"_big5),  // 木
    branchNamed("寅"_big5),  // 火
    branchNamed("申"_big5),  // 土
    branchNamed("巳"_big5),  // 金
    branchNamed("申"_big5),  // 水
};

constexpr Growth growth(ElementIndex element, BranchIndex at) {
  return static_cast<Growth>(at - kBirthPlace[static_cast<std::size_t>(element.place())]);
}

// ---- The change of a moving line from b1 to b2

using Changes = FlagSet<Change>;

constexpr Changes changes(BranchIndex b1, BranchIndex b2, std::array<BranchIndex, 2> voids,
                          BranchIndex month) {
  const ElementIndex e1 = elementOf(b1), e2 = elementOf(b2);
  Changes c;
  if (rules_detail::kAdvance.holds(b1, b2)) c.add(Change::kAdvancing);
  if (rules_detail::kAdvance.holds(b2, b1)) c.add(Change::kRetreating);
  if (generates(e2, e1)) c.add(Change::kReturnGenerates);
  if (controls(e2, e1)) c.add(Change::kReturnControls);
  if (b2 == voids[0] || b2 == voids[1]) c.add(Change::kToVoid);
  if (clashes(b2, month)) c.add(Change::kToBroken);
  if (growth(e1, b2) == Growth::kTomb) c.add(Change::kToTomb);
  if (growth(e1, b2) == Growth::kCut) c.add(Change::kToCut);
  if (clashes(b2, b1)) c.add(Change::kOppose);
  if (b2 == b1) c.add(Change::kRepeat);
  return c;
}

// ---- 飛伏: the line on the row (飛) and the hidden spirit under it (伏)

constexpr Flying flying(ElementIndex flyingLine, ElementIndex hidden) {
  if (generates(flyingLine, hidden)) return Flying::kFlyingGenerates;
  if (controls(flyingLine, hidden)) return Flying::kFlyingControls;
  if (generates(hidden, flyingLine)) return Flying::kHiddenGenerates;
  if (controls(hidden, flyingLine)) return Flying::kHiddenControls;
  return Flying::kSame;
}

// ---- The hexagram's own branches, top line first (chart rows)

// 六沖卦 and 六合卦: lines 1 and 4, 2 and 5, 3 and 6 all clash, or all combine.
constexpr bool sixClash(const std::array<BranchIndex, 6>& rows) {
  return clashes(rows[5], rows[2]) && clashes(rows[4], rows[1]) && clashes(rows[3], rows[0]);
}
constexpr bool sixCombine(const std::array<BranchIndex, 6>& rows) {
  return combines(rows[5], rows[2]) && combines(rows[4], rows[1]) && combines(rows[3], rows[0]);
}

// 卦身: from 子 when the self line is yang, from 午 when yin, counted up from line 1 to the self
// line (陽世從子、陰世從午).
constexpr BranchIndex body(int selfLine, bool selfYang) {
  return BranchIndex(selfYang ? 0 : 6) + (selfLine - 1);
}

}  // namespace shiheng

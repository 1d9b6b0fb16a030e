// Tags that 《增刪卜易》 gives a line or a pair of lines beyond what the month and the day do to
// it: true and false breaks, combinations, the scattering clash, tombs, and how two parties stand
// to each other. Pure functions over what the reading knows.
#pragma once

#include <cstdint>
#include <optional>

#include "reading/rules.h"
#include "vocabulary/cycle.h"
#include "vocabulary/flag_set.h"
#include "vocabulary/names.h"

namespace shiheng {

// ---- 月破章

// A month-broken line is broken to the end (到底破, true) only when it is still and neither the
// day nor a moving line generates it or shares its element: 「目下雖破，出月則不破 … 惟靜而不動
// 又無日辰動爻生助者則到底而破矣」. Any other break is false; none when it is not broken.
enum class BreakKind : std::uint8_t { kTrue, kFalse };

constexpr std::optional<BreakKind> breakKind(bool monthBroken, bool moves, bool dayHelps,
                                             bool movingHelps) {
  if (!monthBroken) return std::nullopt;
  return !moves && !dayHelps && !movingHelps ? BreakKind::kTrue : BreakKind::kFalse;
}

// ---- 六合章

using Combinations = FlagSet<Combination>;

// 「爻靜或與日月動爻合者得合而起 … 爻動或與日月 … 合者謂之動逢合而絆住 … 爻動與動爻相合 …
// 與我和好 … 爻動化出之爻回頭相合者，謂之化扶」. Two still lines do not combine.
struct CombinedBy {
  bool month = false, day = false;
  bool movingLine = false;   // another line that moves openly
  bool changedLine = false;  // the line's own changed line
};

constexpr Combinations combinations(bool moves, CombinedBy by) {
  Combinations c;
  if (!moves) {
    if (by.month || by.day || by.movingLine) c.add(Combination::kRisen);
    return c;
  }
  if (by.month || by.day) c.add(Combination::kBound);
  if (by.movingLine) c.add(Combination::kFriends);
  if (by.changedLine) c.add(Combination::kHelped);
  return c;
}

// ---- 動散章

// 「旺相者，沖之不散；有氣者，沖之不散；休囚者，間有沖散」: a moving line that the day clashes
// is scattered (沖散) only when 休囚死 and nothing helps it: no moving line generates or shares
// its element and it does not change into its own generation (回頭生).
constexpr bool scattered(bool moves, bool dayClashes, Strength s, bool helped) {
  return moves && dayClashes && !strong(s) && !helped;
}

// ---- 生旺墓絕章, 隨鬼入墓章

// The branch where an element is entombed, and the branch that clashes the tomb open.
constexpr BranchIndex tombOf(ElementIndex e) {
  return kBirthPlace[static_cast<std::size_t>(e.place())] + 8;
}
constexpr BranchIndex openerOf(BranchIndex tomb) {
  return tomb + 6;
}

// Where a line is entombed (入墓): at the day (墓於日), in moving lines (動爻墓), and whether one
// of those is a moving 官鬼 that entombs 世 (隨鬼入墓). 化墓 is a change of the line
// (Change::kToTomb). A branch is never its own tomb: a 辰 line on a 辰 day presides over the day.
struct Tomb {
  BranchIndex branch;  // the tomb
  bool atDay = false;
  std::uint8_t lines = 0;  // bit n - 1 for line n, a moving line on the tomb
  bool withGhost = false;  // 隨鬼入墓

  BranchIndex opener() const { return openerOf(branch); }
};

// The lines that move openly, as masks (bit n - 1 for line n): those on each branch, and those
// that are 官鬼. A line's tomb is then one lookup, not a walk of the six lines.
struct MovingLines {
  std::array<std::uint8_t, 12> on{};  // by the branch's place
  std::uint8_t ghosts = 0;

  constexpr void add(int line, BranchIndex b, bool ghost) {
    const auto bit = static_cast<std::uint8_t>(1u << (line - 1));
    on[static_cast<std::size_t>(b.place())] |= bit;
    if (ghost) ghosts |= bit;
  }
};

constexpr std::optional<Tomb> tomb(BranchIndex line, int lineNumber, bool holdsSelf,
                                   BranchIndex day, const MovingLines& moving) {
  Tomb t{tombOf(elementOf(line))};
  if (t.branch == line) return std::nullopt;
  t.atDay = day == t.branch;
  t.lines = static_cast<std::uint8_t>(moving.on[static_cast<std::size_t>(t.branch.place())] &
                                      ~(1u << (lineNumber - 1)));
  t.withGhost = holdsSelf && (t.lines & moving.ghosts) != 0;
  if (!t.atDay && t.lines == 0) return std::nullopt;
  return t;
}

// ---- Two parties: 世 and 應, the use god and 世

using Bonds = FlagSet<Bond>;

// How the first party stands to the second by their elements, and whether their branches combine
// or clash.
constexpr Bonds bonds(BranchIndex first, BranchIndex second) {
  const ElementIndex a = elementOf(first), b = elementOf(second);
  Bonds r;
  if (a == b) r.add(Bond::kSame);
  if (generates(a, b)) r.add(Bond::kGenerates);
  if (generates(b, a)) r.add(Bond::kGeneratedBy);
  if (controls(a, b)) r.add(Bond::kControls);
  if (controls(b, a)) r.add(Bond::kControlledBy);
  if (combines(first, second)) r.add(Bond::kCombines);
  if (clashes(first, second)) r.add(Bond::kClashes);
  return r;
}

// A triad's element towards 世 (「必要世爻在局者為美 … 局生世爻為吉，局克世爻為凶」).
constexpr ToSelf toSelf(ElementIndex triad, ElementIndex self, bool selfIsMember) {
  if (selfIsMember) return ToSelf::kMember;
  if (generates(triad, self)) return ToSelf::kGenerates;
  if (controls(triad, self)) return ToSelf::kControls;
  if (generates(self, triad)) return ToSelf::kGeneratedBy;
  if (controls(self, triad)) return ToSelf::kControlledBy;
  return ToSelf::kSame;
}

}  // namespace shiheng

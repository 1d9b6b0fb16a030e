// Whether a 原神 can generate the use god and a 忌神 can harm it (元神忌神衰旺章). A pure function
// over what the reading knows of the line, the month, the day and the lines that move.
#pragma once

#include <cstdint>

#include "reading/rules.h"
#include "vocabulary/flag_set.h"
#include "vocabulary/names.h"

namespace shiheng {

// The facts the rule weighs, of a 原神 or a 忌神 line (a hidden spirit too).
struct AbleFacts {
  Role role = Role::kSource;     // kSource or kTaboo
  bool strong = false;           // 旺 or 相 by the month
  bool presides = false;         // on the month's or the day's own branch
  bool helped = false;           // generated or supported by the month, the day or a moving line
  bool moving = false;           // moves openly, or 暗動
  Changes change{};              // of a line that moves openly
  bool isVoid = false;           // void as the reading judges it (not filled, not 旺不為空)
  bool voidAtAll = false;        // its branch is void, whatever helps it
  bool broken = false;           // 月破
  Growth atDay = Growth::kBath;  // its stage at the day; the default one the rule passes over
  bool tombInMoving = false;     // a moving line holds its tomb branch (動爻墓)
  bool controlled = false;       // controlled by the month, the day or a moving line
  bool clashed = false;          // clashed by the month, the day or a moving line
  // Another line of the role named moves too, towards the same use god.
  bool tabooMoves = false, sourceMoves = false, enemyMoves = false;
};

// The first cases are those of the able lists.
constexpr bool isAbleCase(AbleWhy why) {
  return why < AbleWhy::kWeakStill;
}

using AbleWhys = FlagSet<AbleWhy, std::uint32_t>;

struct Ability {
  bool able = false;
  AbleWhys because;  // every case that holds, able and not
};

// 元神能生用神者有五：元神旺相，或臨日月，或得日月動爻生扶者，一也。元神動，化回頭生，及化進神者，
// 二也。元神長生、帝旺於日辰，三也。元神與忌神同動，四也。元神旺動，臨空、化空，五也。
// 不能生用神者有六：元神休囚不動，或動而休囚，又被傷剋，一也。元神休囚，又逢旬空、月破，二也。
// 元神休囚，動化退神，三也。元神衰而又絕，四也。元神入三墓，五也。元神休囚，動而化絕、化剋、化破、
// 化散，六也。
// 忌神動而剋害用神者有五：忌神旺相，或遇日月動爻生扶，或臨日月，一也。忌神動，化回頭生、化進神，
// 二也。忌神旺動，臨空、化空，三也。忌神長生帝旺於日辰，四也。忌神與仇神同動，五也。
// 忌神不能剋用神者有七：忌神休囚不動，動而休囚，被日月動爻剋，一也。忌神靜，臨空破，二也。忌神入
// 三墓，三也。忌神衰，動化退神，四也。忌神衰而又絕，五也。忌神動，化絕、化剋、化破、化散，六也。
// 忌神與元神同動，七也。
// Able when an able case holds and no other case does; moving together decides alone. 化散 is
// taken as the change into the clashing branch (反吟).
constexpr Ability ability(const AbleFacts& f) {
  Ability r;
  const bool source = f.role == Role::kSource, weak = !f.strong;
  const auto when = [&](bool holds, AbleWhy why) {
    if (holds) r.because.add(why);
  };
  const bool moves = f.moving;
  when(f.strong, AbleWhy::kStrong);
  when(f.presides, AbleWhy::kPresides);
  when(f.helped, AbleWhy::kHelped);
  when(moves && f.change.has(Change::kReturnGenerates), AbleWhy::kReturnGenerates);
  when(moves && f.change.has(Change::kAdvancing), AbleWhy::kAdvancing);
  when(f.atDay == Growth::kBirth, AbleWhy::kBirthAtDay);
  when(f.atDay == Growth::kPeak, AbleWhy::kPeakAtDay);
  when(source && moves && f.tabooMoves, AbleWhy::kWithTaboo);
  when(!source && moves && f.enemyMoves, AbleWhy::kWithEnemy);
  when(f.strong && moves && (f.voidAtAll || f.change.has(Change::kToVoid)),
       AbleWhy::kMovingNotVoid);
  const AbleWhys ableCases = r.because;

  when(weak && !moves, AbleWhy::kWeakStill);
  when(weak && moves && (f.controlled || (source && f.clashed)), AbleWhy::kWeakHarmed);
  when((source ? weak : !moves) && (f.isVoid || f.broken), AbleWhy::kVoidOrBroken);
  when(f.atDay == Growth::kTomb || f.tombInMoving || f.change.has(Change::kToTomb), AbleWhy::kTomb);
  when(weak && f.change.has(Change::kRetreating), AbleWhy::kWeakRetreating);
  when(weak && f.atDay == Growth::kCut, AbleWhy::kWeakCut);
  when(
      (!source || weak) && (f.change.has(Change::kToCut) || f.change.has(Change::kReturnControls) ||
                            f.change.has(Change::kToBroken) || f.change.has(Change::kOppose)),
      AbleWhy::kChangesBadly);
  when(!source && moves && f.sourceMoves, AbleWhy::kWithSource);

  if (r.because.has(AbleWhy::kWithTaboo)) {
    r.able = true;
  } else if (r.because.has(AbleWhy::kWithSource)) {
    r.able = false;
  } else {
    r.able = !ableCases.empty() && r.because == ableCases;
  }
  return r;
}

}  // namespace shiheng

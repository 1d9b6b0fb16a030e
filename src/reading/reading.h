// The reading of a chart: what the month and the day do to every line, how each moving line
// changes, the hexagrams' clash and harmony, the body, the stars and the pillar boundaries near
// the moment. A value computed once by makeReading; the renderers print it and compute nothing.
#pragma once

#include <array>
#include <boost/container/static_vector.hpp>
#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <optional>
#include <vector>

#include "chart/chart.h"
#include "reading/able.h"
#include "reading/book_tags.h"
#include "reading/hidden_out.h"
#include "reading/near_boundaries.h"
#include "reading/plum_blossom.h"
#include "reading/rules.h"
#include "reading/spirits.h"
#include "reading/text_choice.h"
#include "reading/timing.h"
#include "reading/triads.h"
#include "vocabulary/cycle.h"

namespace shiheng {

struct LineReading {
  BranchIndex branch;
  ElementIndex element;
  bool isVoid = false;
  Strength strength{};
  Tags month, day;
  Growth growth{};
  bool monthBroken = false;
  bool dayBroken = false;     // still primary lines only
  bool hiddenMoving = false;  // still primary lines only
  // 沖空: a still primary line, void and not month-broken, that the day clashes; the clash fills
  // the void, and the line is neither 日破 nor 暗動.
  bool voidFilled = false;
  // Of a void line: 真空, else a false void (旺不為空: 旺 or 相 by the month, moving openly, or
  // generated, supported or presided over by the day or generated or supported by a moving line).
  // Month-broken, it is always true.
  bool trueVoid = false;
  std::optional<BreakKind> breakKind;  // of a month-broken line
  Combinations combination;            // primary lines only
  bool scattered = false;              // 沖散: primary moving lines only
  std::optional<Tomb> tomb;            // 入墓 at the day or in a moving line
  Spirits spirits;                     // the stars on the line's branch
  std::optional<Role> role;            // towards the use god; primary lines and hidden spirits only
  std::optional<Ability> able;         // of a 原神 or a 忌神: whether it can act on the use god
};

struct RowReading {
  LineReading primary;
  LineReading changed;
  bool moving = false;
  Changes change;                     // empty for a still row
  std::optional<LineReading> hidden;  // the hidden spirit (伏神) on the row
  Flying flying{};                    // the row's line against its hidden spirit
  HiddenOut out;                      // whether the hidden spirit comes out
};

// A 原神 or 忌神 line, or hidden spirit, and whether it can act.
struct RoleLine {
  int line = 0;
  bool hidden = false;
  bool able = false;
};

// The 原神 or the 忌神, kept in place: a line and a hidden spirit on each row at most.
using RoleLines = boost::container::static_vector<RoleLine, 12>;

// The use god (用神) that --use names, and the facts around it.
struct UseGodReading {
  UseWho who{};
  std::optional<int> line;  // 1 at the bottom; a hidden spirit's is the line it hides under
  bool hidden = false;      // the relative is absent: the use god is its hidden spirit
  std::optional<BranchIndex> branch;  // its branch: the line's, or the month's or the day's
  std::vector<int> candidates;        // the lines that carry the relative, bottom first
  UseRule rule{};
  std::vector<int> timing;  // the other candidates that are void or broken
  // An absent relative elsewhere: a changed line (kChanged, its line), the month or the day.
  std::vector<TriadBranch> alsoAt;
  ElementIndex element;
  std::vector<int> generatedBy, controlledBy;    // the lines moving openly that do so, bottom first
  bool sourceMoves = false, tabooMoves = false;  // a 原神 or a 忌神 moves openly
  bool enemyMoves = false;                       // a 仇神 moves openly
  RoleLines sources, taboos;                     // the 原神 and 忌神, bottom first
  bool rootless = false;  // month-broken and controlled by the day: no 原神 can raise it
  // 應期: the branches the timing rules point to, each with its next day, month and year.
  std::vector<WhenBranch> when;
};

// When a void branch that a line holds fills, is clashed and ends: the first day after the
// chart's of its branch (填實), of the branch that clashes it (沖空), and the next 甲 day (出空);
// each with its date when the chart has a moment.
struct VoidTiming {
  BranchIndex branch;
  WhenDay fill;
  std::optional<WhenDay> clash;  // none once the decade's clashing day has passed
  WhenDay leave;
};

// 世 towards 應, and the use god towards 世 (none when there is no use god or it holds 世).
struct SelfOther {
  Bonds response;
  std::optional<Bonds> useGod;
};

struct HexagramReading {
  bool clash = false;    // 六沖卦
  bool harmony = false;  // 六合卦
};

struct Reading {
  std::array<BranchIndex, 2> voids;
  BranchIndex monthBranch, dayBranch;
  std::array<RowReading, 6> rows;  // by chart row, top line first
  HexagramReading primary, changed;
  BranchIndex body;                                   // 卦身
  boost::container::static_vector<int, 6> bodyLines;  // the primary lines carrying it, bottom first
  SpiritBranches spirits;
  int marginMinutes = kDefaultMarginMinutes;
  std::vector<NearBoundary> nearBoundaries;
  // Between 23:00 and 24:00: the day pillar of the schools that start the day at 23:00.
  std::optional<StemBranch> dayFromElevenPm;

  std::optional<UseGodReading> useGod;  // with --use
  Triads triads;
  std::optional<Movement> movement;
  std::optional<ClashHarmonyChange> clashHarmonyChange;
  std::optional<Change> innerChange, outerChange;  // the trigrams' 反吟 and 伏吟
  boost::container::static_vector<VoidTiming, 2> voidTiming;
  SelfOther selfOther;

  TextChoice text;                         // which of the classic's words to read
  std::optional<PlumBlossom> plumBlossom;  // 體用, for a cast with one moving line
};

// The day `days` after the chart's day pillar: its stem-branch, and its date when the chart has a
// moment.
WhenDay dayAfter(const DatedMoment& dated, int days);

Reading makeReading(const Chart& chart, int marginMinutes = kDefaultMarginMinutes,
                    std::optional<UseWho> use = std::nullopt);

}  // namespace shiheng

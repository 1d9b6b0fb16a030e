// Whether an outcome came when the reading said (應期): which of the branches that the timing
// lists the day, the month and the year of its date held, by which rules; and the tally of many
// outcomes, to see which rules have come true for a practitioner.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "reading/timing.h"
#include "vocabulary/cycle.h"
#include "vocabulary/names.h"

namespace shiheng {

// The pillars of an outcome's date that are checked, the nearest first.
enum class OutcomeUnit : std::uint8_t { kDay, kMonth, kYear };
inline constexpr int kOutcomeUnitCount = 3;

struct HeldBranch {
  StemBranch pillar;    // the date's pillar
  TimingCauses causes;  // the rules that list its branch, in the chapter's order;
                        // empty when the timing does not list it
};

// By OutcomeUnit.
using TimingCheck = std::array<HeldBranch, kOutcomeUnitCount>;

TimingCheck checkTiming(const std::vector<WhenBranch>& when, StemBranch day, StemBranch month,
                        StemBranch year);

struct TimingTally {
  int checked = 0;  // outcomes with a date, of readings that list a timing
  std::array<int, kOutcomeUnitCount> listed{};  // that held a listed branch, by unit
  // By rule and unit: the outcomes whose pillar held a branch that the rule lists (once however
  // many lines the rule reads there).
  std::array<std::array<int, kOutcomeUnitCount>, kTimingRuleCount> byRule{};
  int none = 0;  // that held no listed branch in any unit

  void add(const TimingCheck& check);
};

}  // namespace shiheng

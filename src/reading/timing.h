// When it comes (應期): the branches that the chart points to for the use god, each with the rules
// (and lines) that point to it, and the next day, month and year that hold it.
#pragma once

#include <array>
#include <boost/container/static_vector.hpp>
#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

#include "calendar/local_time.h"
#include "calendar/solar_term_table.h"
#include "reading/rules.h"
#include "vocabulary/cycle.h"
#include "vocabulary/names.h"

namespace shiheng {

// The rules' names in JSON, as the README lists them: TimingRule's enumerators without the k.
inline constexpr std::array<std::string_view, kTimingRuleCount> kTimingRuleKeys{
    "stillValueClash",      "movingCombineValue",  "prosperousTombClash", "weakGenerateProsper",
    "tombClashed",          "combinedClashed",     "brokenFilled",        "voidFilledClashed",
    "controllerControlled", "controllerGenerated", "advancing",           "retreating",
    "changedLine",          "sourceValue",         "sourceClashed",       "hiddenSpirit",
    "triadMissing",         "triadCompleting"};

// A rule that names a branch, and the line it reads (1 at the bottom; 0 for none, as for the
// month or the day).
struct TimingCause {
  TimingRule rule{};
  int line = 0;
  friend constexpr bool operator==(const TimingCause&, const TimingCause&) = default;
};

// The next day, month and year that hold a branch, counted from the cast (the cast's own day,
// month and year count as 0). The civil dates are known only for a chart of a dated moment.
struct WhenDay {
  int inDays = 0;  // [0:59]
  StemBranch stemBranch;
  std::optional<boost::gregorian::date> date;
};
struct WhenMonth {
  int inMonths = 0;                            // [0:11]
  std::optional<StemBranch> stemBranch;        // none when the year's stem is not known
  std::optional<boost::gregorian::date> from;  // the day of its 節
};
struct WhenYear {
  int inYears = 0;  // [0:11]
  StemBranch stemBranch;
  std::optional<boost::gregorian::date> from;  // the day of its 立春
};

// The causes of one branch, kept in place: a list on the heap for each branch cost half of
// gathering them. A cause is listed once; five rules read several lines (the controllers, the
// 原神 and the waiting members, each of lines 0 to 6), the hidden spirit's two, the others one.
inline constexpr std::size_t kMaxTimingCauses = 5 * 7 + 2 + (kTimingRuleCount - 6);
using TimingCauses = boost::container::static_vector<TimingCause, kMaxTimingCauses>;

struct WhenBranch {
  BranchIndex branch;
  TimingCauses causes;  // in the chapter's order
  WhenDay day;
  WhenMonth month;
  std::optional<WhenYear> year;  // none when the chart does not know the year
};

// ---- The rules (《增刪卜易·各門類應期總注章》), on what the reading knows of the use god

// A line that a rule reads besides the use god: its branch and its line (0 for the day).
struct TimingLine {
  BranchIndex branch;
  int line = 0;
  bool moving = false;  // moves openly or is stirred by the day (暗動)
};

// Lines kept in place, at most `n`: the facts are gathered anew for every reading.
template <std::size_t n>
using TimingLines = boost::container::static_vector<TimingLine, n>;

// What the rules weigh. For a hidden use god, its own branch and the line it hides under; for a
// month or day use god, that branch and line 0.
struct TimingFacts {
  BranchIndex branch;
  int line = 0;
  bool moving = false;                 // moves openly
  std::optional<BranchIndex> changed;  // its changed line's branch, when it moves
  Changes change{};                    // when it moves
  Strength strength{};                 // by the month
  Tags month, day;                     // what the month and the day do to it
  Growth atDay{};                      // its stage at the day
  bool joined = false;                 // another line of its element moves
  bool movingHelps = false;            // a moving line generates it or shares its element
  bool combined = false;               // by the month, the day or a moving line, or 化合
  std::optional<BranchIndex> tomb;     // entombed at the day, in a moving line, or 化墓
  bool monthBroken = false;
  BranchIndex monthBranch;
  bool isVoid = false;
  StemBranch dayPillar;                     // whose decade the void is of
  TimingLines<7> controllers;               // the day and the moving lines that control it
  bool selfVoid = false, selfWeak = false;  // 世: void (not filled), 休囚死 by the month
  TimingLines<6> sources;                   // the 原神 lines
  std::optional<TimingLine> flying;         // the flying line of a hidden use god
  // Of waiting triads that hold or generate it, one a triad at most.
  boost::container::static_vector<BranchIndex, 4> triadMissing;
  TimingLines<12> triadCompleting;  // the day that completes such a full triad, and the member
                                    // that waits; three members wait at most in each of four
};

// A branch that a rule names, and the line the rule reads.
struct NamedBranch {
  BranchIndex branch;
  int line = 0;
  friend constexpr bool operator==(const NamedBranch&, const NamedBranch&) = default;
};

// The branches a rule names, kept in place: the reading makes a list for every rule, and a list
// on the heap for each would cost more than the rules. The most a rule names is six controllers'
// clashes and controllers (大象吉而受克), each of up to five branches. The places are left
// unwritten until named: most rules name nothing, and clearing the room for 36 would cost more
// than the rule.
class NamedBranches {
 public:
  static constexpr std::size_t kCapacity = 36;

  class Iterator {
   public:
    using value_type = NamedBranch;
    Iterator(const NamedBranches& in, std::size_t at) : in_(&in), at_(at) {}
    NamedBranch operator*() const { return (*in_)[at_]; }
    Iterator& operator++() {
      ++at_;
      return *this;
    }
    friend bool operator==(const Iterator&, const Iterator&) = default;

   private:
    const NamedBranches* in_;
    std::size_t at_;
  };

  NamedBranches() = default;
  NamedBranches(std::initializer_list<NamedBranch> named) {
    for (const NamedBranch& n : named) push_back(n);
  }
  void push_back(NamedBranch n) {
    if (size_ == kCapacity) return;
    branches_[size_] = static_cast<std::uint8_t>(n.branch.place());
    lines_[size_] = static_cast<std::uint8_t>(n.line);  // [0:6]
    ++size_;
  }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  NamedBranch operator[](std::size_t i) const { return {BranchIndex(branches_[i]), lines_[i]}; }
  Iterator begin() const { return {*this, 0}; }
  Iterator end() const { return {*this, size_}; }
  NamedBranch front() const { return (*this)[0]; }
  NamedBranch back() const { return (*this)[size_ - 1]; }

 private:
  std::array<std::uint8_t, kCapacity> branches_, lines_;  // the first size_ only
  std::size_t size_ = 0;
};

// The branches each rule names, none where it does not apply; one function per rule, in the
// chapter's order.
NamedBranches stillValueClash(const TimingFacts& f);
NamedBranches movingCombineValue(const TimingFacts& f);
NamedBranches prosperousTombClash(const TimingFacts& f);
NamedBranches weakGenerateProsper(const TimingFacts& f);
NamedBranches tombClashed(const TimingFacts& f);
NamedBranches combinedClashed(const TimingFacts& f);
NamedBranches brokenFilled(const TimingFacts& f);
NamedBranches voidFilledClashed(const TimingFacts& f);
NamedBranches controllerControlled(const TimingFacts& f);
NamedBranches controllerGenerated(const TimingFacts& f);
NamedBranches advancing(const TimingFacts& f);
NamedBranches retreating(const TimingFacts& f);
NamedBranches changedLine(const TimingFacts& f);
NamedBranches sourceValue(const TimingFacts& f);
NamedBranches sourceClashed(const TimingFacts& f);
NamedBranches hiddenSpirit(const TimingFacts& f);
NamedBranches triadMissing(const TimingFacts& f);
NamedBranches triadCompleting(const TimingFacts& f);

// Every branch the rules name, once, with all its causes in the chapter's order: the branches
// that more rules name first, then by the first rule that names them, then as that rule names
// them. The days, months and years are left to whenDates.
std::vector<WhenBranch> whenBranches(const TimingFacts& f);

// ---- Branches made dates

// The pillars the counts run from, as far as the chart knows them. The month's stem-branch
// needs the year's stem.
struct TimingPillars {
  StemBranch day;
  BranchIndex month;
  std::optional<StemBranch> monthPillar;
  std::optional<StemBranch> year;
};

// The next day, month and year of each branch, counted from the pillars, without civil dates.
void countWhen(std::vector<WhenBranch>& when, const TimingPillars& pillars);

// The 節 (as DatedMoment::monthTerms holds them) of a later Gregorian year, from its data file;
// none when the file is missing or broken.
using LaterTerms = std::function<std::optional<std::vector<TermTime>>(int year)>;

// The 節 of the data file of `year` in `places`, in time order; none when it cannot serve.
std::optional<std::vector<TermTime>> monthTermsOfYear(int year, const DataPlaces& places);

// The date of a term `years` after the instant `known` of the same term, on the wall clock of the
// process's zone, when the mean tropical year places it on one date with an hour to spare either
// way; none when it falls that close to midnight, where only its data file can tell.
std::optional<boost::gregorian::date> estimatedTermDate(Instant known, int years,
                                                        const WallClock& clock = WallClock());

// The civil dates of counted branches: the day from `castDay` (the day pillar's date); the month
// from the 節 that begins it and the year from its 立春. A term in `monthTerms` (the 節 of the
// moment's year and the year before) gives its date; a later one is estimated from the same term
// there, and read from `later` only when the estimate falls too close to midnight, once a year.
// Reading a data file costs as much as the rest of the chart, and a timing can name a dozen
// years. A date that no file gives is left unknown.
void dateWhen(std::vector<WhenBranch>& when, boost::gregorian::date castDay, Instant moment,
              int utcOffsetSeconds, const std::vector<TermTime>& monthTerms,
              const LaterTerms& later, const WallClock& clock = WallClock());

}  // namespace shiheng

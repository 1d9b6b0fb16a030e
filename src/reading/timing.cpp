#include "reading/timing.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <map>
#include <string>
#include <utility>

#include "calendar/sexagenary_calendar.h"
#include "calendar/solar_term_names.h"
#include "reading/book_tags.h"
#include "reading/summary.h"

namespace shiheng {
namespace {

// 六合: the one branch that combines with `b` (子丑 寅亥 卯戌 辰酉 巳申 午未).
constexpr BranchIndex partnerOf(BranchIndex b) {
  return BranchIndex(1 - b.place());
}

// The branches of an element in the order of the months, from 寅: 亥子, 辰未戌丑.
void addBranchesOf(NamedBranches& out, ElementIndex e, int line) {
  for (int b = 2; b < 14; ++b)
    if (elementOf(BranchIndex(b)) == e) out.push_back({BranchIndex(b), line});
}

bool helped(const TimingFacts& f) {
  return helps(f.month) || helps(f.day) || f.movingHelps;
}

}  // namespace

// 「靜而逢值逢沖」
NamedBranches stillValueClash(const TimingFacts& f) {
  if (f.moving) return {};
  return {{f.branch, f.line}, {f.branch + 6, f.line}};
}

// 「動而逢合逢值」
NamedBranches movingCombineValue(const TimingFacts& f) {
  if (!f.moving) return {};
  return {{partnerOf(f.branch), f.line}, {f.branch, f.line}};
}

// 「太旺者逢墓逢沖」: 旺 by the month and, besides, on the day's branch or its element, generated
// by the day, or joined by a moving line of its element. A branch is never its own tomb.
NamedBranches prosperousTombClash(const TimingFacts& f) {
  const bool more = f.day.has(Tag::kPresides) || f.day.has(Tag::kSupports) ||
                    f.day.has(Tag::kGenerates) || f.joined;
  if (f.strength != Strength::kProsperous || !more) return {};
  NamedBranches out;
  if (const BranchIndex tomb = tombOf(elementOf(f.branch)); tomb != f.branch)
    out.push_back({tomb, f.line});
  out.push_back({f.branch + 6, f.line});
  return out;
}

// 「衰絕者遇生遇旺」: 休囚死 by the month, or 絕 at the day.
NamedBranches weakGenerateProsper(const TimingFacts& f) {
  if (strong(f.strength) && f.atDay != Growth::kCut) return {};
  NamedBranches out;
  const ElementIndex e = elementOf(f.branch);
  addBranchesOf(out, e - 1, f.line);
  addBranchesOf(out, e, f.line);
  return out;
}

// 「入三墓俱喜衝開」: 三墓 are 「用爻入日墓、入動墓，動而化墓」 (各門類題頭總注章).
NamedBranches tombClashed(const TimingFacts& f) {
  if (!f.tomb) return {};
  return {{openerOf(*f.tomb), f.line}};
}

// 「遇六合亦宜相擊」: the clash of the use god and the clash of its partner.
NamedBranches combinedClashed(const TimingFacts& f) {
  if (!f.combined) return {};
  return {{f.branch + 6, f.line}, {partnerOf(f.branch) + 6, f.line}};
}

// 「月破喜填」: 實破 on its own branch, 合破 on its partner's, and 出破 the next month.
NamedBranches brokenFilled(const TimingFacts& f) {
  if (!f.monthBroken) return {};
  return {{f.branch, f.line}, {partnerOf(f.branch), f.line}, {f.monthBranch + 1, f.line}};
}

// 「旬空最愛填沖」: 填實, 沖空 within the decade, and 出空 on the next 甲 day.
NamedBranches voidFilledClashed(const TimingFacts& f) {
  if (!f.isVoid) return {};
  const VoidDays d = voidDays(f.dayPillar, f.branch);
  NamedBranches out{{f.branch, f.line}};
  if (d.clash) out.push_back({f.branch + 6, f.line});
  out.push_back({f.dayPillar.branch + d.leave, f.line});
  return out;
}

// 「大象吉而受克，須待克神受克」: helped by the month, the day or a moving line, yet controlled by
// the day or a moving line; the branches that clash the controller and those that control it.
NamedBranches controllerControlled(const TimingFacts& f) {
  if (!helped(f)) return {};
  NamedBranches out;
  for (const TimingLine& c : f.controllers) {
    out.push_back({c.branch + 6, c.line});
    addBranchesOf(out, elementOf(c.branch) - 2, c.line);
  }
  return out;
}

// 「大象凶而受克，須防克者逢生」: not helped and controlled; the branches of the controller's
// element and of the element that generates it.
NamedBranches controllerGenerated(const TimingFacts& f) {
  if (helped(f)) return {};
  NamedBranches out;
  for (const TimingLine& c : f.controllers) {
    addBranchesOf(out, elementOf(c.branch), c.line);
    addBranchesOf(out, elementOf(c.branch) - 1, c.line);
  }
  return out;
}

// 「化進神，逢值逢合」: 申化酉 waits for 申 and 巳.
NamedBranches advancing(const TimingFacts& f) {
  if (!f.moving || !f.change.has(Change::kAdvancing)) return {};
  return {{f.branch, f.line}, {partnerOf(f.branch), f.line}};
}

// 「化退神，忌值忌沖」: 酉化申 fears 申 and 寅.
NamedBranches retreating(const TimingFacts& f) {
  if (!f.moving || !f.changed || !f.change.has(Change::kRetreating)) return {};
  return {{*f.changed, f.line}, {*f.changed + 6, f.line}};
}

// 「問有應於變爻動爻」
NamedBranches changedLine(const TimingFacts& f) {
  if (!f.moving || !f.changed) return {};
  return {{*f.changed, f.line}};
}

// 「世空元動，須待元神逢值」
NamedBranches sourceValue(const TimingFacts& f) {
  NamedBranches out;
  if (f.selfVoid)
    for (const TimingLine& s : f.sources)
      if (s.moving) out.push_back({s.branch, s.line});
  return out;
}

// 「世衰元靜，必然是元氣逢沖」
NamedBranches sourceClashed(const TimingFacts& f) {
  NamedBranches out;
  if (f.selfWeak)
    for (const TimingLine& s : f.sources)
      if (!s.moving) out.push_back({s.branch + 6, s.line});
  return out;
}

// 飛伏神章: a hidden use god comes out on its own branch, or when its flying line is clashed away.
NamedBranches hiddenSpirit(const TimingFacts& f) {
  if (!f.flying) return {};
  return {{f.branch, f.line}, {f.flying->branch + 6, f.flying->line}};
}

// 三合章's 虛一待用: the branch a waiting triad lacks.
NamedBranches triadMissing(const TimingFacts& f) {
  NamedBranches out;
  for (const BranchIndex b : f.triadMissing) out.push_back({b, 0});
  return out;
}

// 「三合局中若有一空破者，待填滿之日月成之。有一爻入墓者待衝開之日成之」
NamedBranches triadCompleting(const TimingFacts& f) {
  NamedBranches out;
  for (const TimingLine& t : f.triadCompleting) out.push_back({t.branch, t.line});
  return out;
}

namespace {

using Rule = NamedBranches (*)(const TimingFacts&);
// In the chapter's order, as TimingRule lists them; outside whenBranches, so that the table is not
// built anew on every call.
constexpr std::array<Rule, kTimingRuleCount> kRules{
    stillValueClash,      movingCombineValue,  prosperousTombClash, weakGenerateProsper,
    tombClashed,          combinedClashed,     brokenFilled,        voidFilledClashed,
    controllerControlled, controllerGenerated, advancing,           retreating,
    changedLine,          sourceValue,         sourceClashed,       hiddenSpirit,
    triadMissing,         triadCompleting,
};

}  // namespace

std::vector<WhenBranch> whenBranches(const TimingFacts& f) {
  // Gathered by the branch's place, each with the count of rules that name it: a list searched
  // for each branch named, then sorted, cost more than the rules. Each is built where it is
  // gathered and copied out once: a new one made in the list would be cleared whole first.
  std::array<WhenBranch, 12> byPlace;
  std::array<int, 12> rules{};
  std::array<BranchIndex, 12> named;  // in the order first named
  std::size_t count = 0;
  for (std::size_t r = 0; r < kRules.size(); ++r) {
    const auto rule = static_cast<TimingRule>(r);
    for (const NamedBranch& n : kRules[r](f)) {
      const auto b = static_cast<std::size_t>(n.branch.place());
      TimingCauses& at = byPlace[b].causes;
      if (at.empty()) {
        named[count++] = n.branch;
        byPlace[b].branch = n.branch;
      }
      const TimingCause cause{rule, n.line};
      if (std::find(at.begin(), at.end(), cause) != at.end()) continue;
      // The rules run in order, so a rule new to the branch is one unlike its last cause's.
      if (at.empty() || at.back().rule != rule) ++rules[b];
      at.push_back(cause);
    }
  }
  // The branches that more rules name first, then as first named: an insertion sort, stable, of
  // at most twelve.
  const auto rulesOf = [&](BranchIndex b) { return rules[static_cast<std::size_t>(b.place())]; };
  for (std::size_t i = 1; i < count; ++i)
    for (std::size_t j = i; j > 0 && rulesOf(named[j - 1]) < rulesOf(named[j]); --j)
      std::swap(named[j - 1], named[j]);
  std::vector<WhenBranch> when;
  when.reserve(count);
  for (std::size_t i = 0; i < count; ++i)
    when.push_back(byPlace[static_cast<std::size_t>(named[i].place())]);
  return when;
}

void countWhen(std::vector<WhenBranch>& when, const TimingPillars& p) {
  for (WhenBranch& w : when) {
    w.day.inDays = w.branch - p.day.branch;
    w.day.stemBranch = p.day + w.day.inDays;
    w.month.inMonths = w.branch - p.month;
    w.month.stemBranch = std::nullopt;
    if (p.monthPillar) w.month.stemBranch = *p.monthPillar + w.month.inMonths;
    w.year.reset();
    if (p.year) {
      const int years = w.branch - p.year->branch;
      w.year = WhenYear{years, *p.year + years, std::nullopt};
    }
  }
}

std::optional<std::vector<TermTime>> monthTermsOfYear(int year, const DataPlaces& places) {
  SolarTermTable table;
  try {
    table = loadSolarTermTable(year, places);
  } catch (const std::exception&) {
    // A missing or broken later year leaves its dates unknown; the chart stands without them.
    return std::nullopt;
  }
  std::vector<TermTime> terms;
  for (std::size_t k = 0; k < jieQi.size(); k += 2) {
    const auto term = table.find(std::string(jieQi[k]));
    if (term == table.end()) return std::nullopt;
    terms.push_back({k, term->second});
  }
  return terms;
}

namespace {

constexpr std::size_t kSpringTerm = 2;  // 立春 in jieQi

// The civil date on which an instant falls, on the wall clock of the process's zone as the
// pillars are read, else at the cast's UTC offset.
boost::gregorian::date dateOf(const WallClock& clock, Instant at, int utcOffsetSeconds) {
  if (const auto date = clock.dateAt(at)) return *date;
  return dateAtOffset(at, utcOffsetSeconds).value();  // the data files' terms lie within its years
}

BranchIndex branchOfTerm(std::size_t term) {
  return BranchIndex(monthNumberOfTerm(term) - 1);
}

// The mean tropical year, 365.24219 days.
constexpr std::chrono::seconds kTropicalYear{31'556'925};
// How far from the estimate the term may fall: the bundled files stray from the mean year by at
// most 37 minutes over twelve years.
constexpr std::chrono::seconds kEstimateMargin = std::chrono::hours(1);

}  // namespace

std::optional<boost::gregorian::date> estimatedTermDate(Instant known, int years,
                                                        const WallClock& clock) {
  const Instant estimate = known + years * kTropicalYear;
  const auto before = clock.dateAt(estimate - kEstimateMargin);
  const auto after = clock.dateAt(estimate + kEstimateMargin);
  if (!before || !after || *before != *after) return std::nullopt;
  return before;
}

void dateWhen(std::vector<WhenBranch>& when, boost::gregorian::date castDay, Instant moment,
              int utcOffsetSeconds, const std::vector<TermTime>& monthTerms,
              const LaterTerms& later, const WallClock& clock) {
  std::map<int, std::optional<std::vector<TermTime>>> loaded;
  // The dates of the terms of the list, each found once: the wall clock is asked for each.
  std::array<std::optional<boost::gregorian::date>, 24> known{};
  const auto knownDate = [&](std::size_t i) {
    if (i >= known.size()) return dateOf(clock, monthTerms[i].at, utcOffsetSeconds);
    if (!known[i]) known[i] = dateOf(clock, monthTerms[i].at, utcOffsetSeconds);
    return *known[i];
  };
  // The date of the term `years` after the list's term `i`, the same term: by the mean year where
  // that is sure, else from its year's file, read once.
  const auto laterDate = [&](std::size_t i, int years) -> std::optional<boost::gregorian::date> {
    const TermTime& t = monthTerms[i];
    if (const auto sure = estimatedTermDate(t.at, years, clock)) return sure;
    const int year = static_cast<int>(knownDate(i).year()) + years;
    auto at = loaded.find(year);
    if (at == loaded.end()) at = loaded.emplace(year, later ? later(year) : std::nullopt).first;
    if (at->second)
      for (const TermTime& l : *at->second)
        if (l.term == t.term) return dateOf(clock, l.at, utcOffsetSeconds);
    return std::nullopt;
  };
  // The month and the year the moment is in: the last 節 and the last 立春 reached.
  std::optional<std::size_t> month, spring;
  for (std::size_t i = 0; i < monthTerms.size() && monthTerms[i].at <= moment; ++i) {
    month = i;
    if (monthTerms[i].term == kSpringTerm) spring = i;
  }
  constexpr std::size_t kYear = 12;  // 節 in a year; the list runs on without a gap
  for (WhenBranch& w : when) {
    w.day.date = castDay + boost::gregorian::days(w.day.inDays);
    if (month) {
      // The month inMonths later begins at the 節 as many places on in the list, or a year after
      // the one twelve places back.
      const std::size_t k = *month + static_cast<std::size_t>(w.month.inMonths);
      const std::size_t i = k < monthTerms.size() ? k : k - kYear;
      if (i < monthTerms.size() && branchOfTerm(monthTerms[i].term) == w.branch)
        w.month.from = i == k ? knownDate(i) : laterDate(i, 1);
    }
    if (spring && w.year) {
      const auto years = static_cast<std::size_t>(w.year->inYears);
      const std::size_t i = *spring + years * kYear;
      if (i < monthTerms.size() && monthTerms[i].term == kSpringTerm)
        w.year->from = knownDate(i);
      else
        w.year->from = laterDate(*spring, w.year->inYears);
    }
  }
}

}  // namespace shiheng

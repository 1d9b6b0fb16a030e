#include "reading/reading.h"

#include <algorithm>
#include <bit>
#include <span>

#include "reading/summary.h"
#include "reading/use_god.h"

namespace shiheng {
namespace {

struct Context {
  std::array<BranchIndex, 2> voids;
  BranchIndex month, day;
  SpiritBranches spirits;
  SpiritsByBranch spiritsOn = spiritsByBranch(spirits);
};

// The chart's day pillar and its date, found once: every day counted from the cast needs both.
struct CastDay {
  StemBranch pillar;
  std::optional<boost::gregorian::date> date;

  explicit CastDay(const DatedMoment& dated)
      : pillar(pillarOf(dated.pillars, Pillar::kDay)), date(dayPillarDate(dated)) {}

  WhenDay after(int days) const {
    WhenDay d{days, pillar + days, std::nullopt};
    if (date) d.date = *date + boost::gregorian::days(days);
    return d;
  }
};

// Into `r`, a line not yet read, in place: the reading holds fifteen lines or more, each else built
// and then copied.
void readLine(const Context& c, BranchIndex branch, LineReading& r) {
  r.branch = branch;
  r.element = elementOf(branch);
  r.isVoid = branch == c.voids[0] || branch == c.voids[1];
  r.strength = strength(elementOf(c.month), r.element);
  r.month = tags(c.month, branch);
  r.day = tags(c.day, branch);
  r.growth = growth(r.element, c.day);
  r.monthBroken = clashes(branch, c.month);
  r.spirits = c.spiritsOn[static_cast<std::size_t>(branch.place())];
}

std::array<BranchIndex, 6> branchesOf(const std::array<StemBranch, 6>& lines) {
  std::array<BranchIndex, 6> branches;
  for (std::size_t row = 0; row < lines.size(); ++row) branches[row] = lines[row].branch;
  return branches;
}

HexagramReading readHexagram(const std::array<StemBranch, 6>& lines) {
  const auto branches = branchesOf(lines);
  return {sixClash(branches), sixCombine(branches)};
}

// 旺不為空: a void line is false when strong by the month, moving openly, or helped by the day or
// a moving line (「有日建動爻生扶者不為空」); a month-broken one is always true.
bool trueVoid(const LineReading& l, bool moving, bool movingHelps) {
  if (l.monthBroken) return true;
  return !(strong(l.strength) || moving || helps(l.day) || movingHelps);
}

std::size_t rowOf(int line) {
  return static_cast<std::size_t>(6 - line);
}

// Moves openly or is stirred by the day (暗動).
bool stirs(const RowReading& rr) {
  return rr.moving || rr.primary.hiddenMoving;
}

// Chart rows as bits, bit `row`. The rules ask of every line what the other lines that move do to
// it, and most casts move one or two: those rows are found once and walked by their bits.
struct Rows {
  unsigned bits = 0;

  Rows without(std::size_t row) const { return {bits & ~(1u << row)}; }
  // Whether `holds(row)` for any row of the set.
  template <class Holds>
  bool any(Holds holds) const {
    for (unsigned rest = bits; rest != 0; rest &= rest - 1)
      if (holds(static_cast<std::size_t>(std::countr_zero(rest)))) return true;
    return false;
  }
  template <class Visit>
  void forEach(Visit visit) const {
    for (unsigned rest = bits; rest != 0; rest &= rest - 1)
      visit(static_cast<std::size_t>(std::countr_zero(rest)));
  }
};

// The rows that move openly, and those that also stir (暗動); and by element, the rows moving
// openly that generate it or share it, asked of every line, its changed line and its hidden spirit.
struct MovingRows {
  Rows open, stirring;
  std::array<Rows, 5> helping;
};

MovingRows movingRows(const Reading& r) {
  MovingRows m;
  for (std::size_t row = 0; row < r.rows.size(); ++row) {
    if (r.rows[row].moving) m.open.bits |= 1u << row;
    if (stirs(r.rows[row])) m.stirring.bits |= 1u << row;
  }
  m.open.forEach([&](std::size_t row) {
    const ElementIndex moved = r.rows[row].primary.element;
    for (int e = 0; e < ElementIndex::kSize; ++e) {
      const ElementIndex helped(e);
      if (moved == helped || generates(moved, helped))
        m.helping[static_cast<std::size_t>(e)].bits |= 1u << row;
    }
  });
  return m;
}

// 兩現章's 被傷: clashed by the day, or clashed or controlled by another line that moves.
bool harmed(const Reading& r, const MovingRows& moving, std::size_t row) {
  const LineReading& l = r.rows[row].primary;
  if (l.day.has(Tag::kClashes)) return true;
  return moving.stirring.without(row).any([&](std::size_t other) {
    const LineReading& m = r.rows[other].primary;
    return clashes(m.branch, l.branch) || controls(m.element, l.element);
  });
}

// What 元神忌神衰旺章 weighs of `l`, a 原神 or 忌神 (`role`) of a use god of element `use`: the
// primary line of row `own`, or a hidden spirit (own 6).
Ability abilityOf(const Reading& r, const MovingRows& moving, const LineReading& l, std::size_t own,
                  ElementIndex use, Role role) {
  AbleFacts f;
  f.role = role;
  f.strong = strong(l.strength);
  f.presides = l.month.has(Tag::kPresides) || l.day.has(Tag::kPresides);
  const auto generatesOrSupports = [](Tags t) {
    return t.has(Tag::kGenerates) || t.has(Tag::kSupports);
  };
  f.helped = generatesOrSupports(l.month) || generatesOrSupports(l.day);
  if (own < 6) {
    f.moving = stirs(r.rows[own]);
    f.change = r.rows[own].change;
  }
  f.isVoid = l.isVoid && l.trueVoid && !l.voidFilled;
  f.voidAtAll = l.isVoid;
  f.broken = l.monthBroken;
  f.atDay = l.growth;
  f.controlled = l.month.has(Tag::kControls) || l.day.has(Tag::kControls);
  f.clashed = l.monthBroken || l.day.has(Tag::kClashes);
  moving.stirring.without(own).forEach([&](std::size_t row) {
    const LineReading& m = r.rows[row].primary;
    f.helped = f.helped || generates(m.element, l.element) || m.element == l.element;
    f.tombInMoving = f.tombInMoving || growth(l.element, m.branch) == Growth::kTomb;
    f.controlled = f.controlled || controls(m.element, l.element);
    f.clashed = f.clashed || clashes(m.branch, l.branch);
    const auto other = roleOf(use, m.element);
    f.tabooMoves = f.tabooMoves || other == Role::kTaboo;
    f.sourceMoves = f.sourceMoves || other == Role::kSource;
    f.enemyMoves = f.enemyMoves || other == Role::kEnemy;
  });
  return ability(f);
}

// Roles towards the use god's element, whether each 原神 and 忌神 can act, and the use god's own
// line or hidden spirit marked.
void readRoles(Reading& r, const MovingRows& moving, UseGodReading& u) {
  // Each line and hidden spirit, bottom first.
  for (int line = 1; line <= 6; ++line) {
    const std::size_t row = rowOf(line);
    RowReading& rr = r.rows[row];
    // The line, its row (6 for a hidden spirit).
    const auto read = [&](LineReading& l, std::size_t own, bool hidden) {
      l.role = roleOf(u.element, l.element);
      if (l.role != Role::kSource && l.role != Role::kTaboo) return;
      l.able = abilityOf(r, moving, l, own, u.element, *l.role);
      (l.role == Role::kSource ? u.sources : u.taboos).push_back({line, hidden, l.able->able});
    };
    read(rr.primary, row, false);
    if (rr.hidden) read(*rr.hidden, std::size_t{6}, true);
  }
  if (!u.line) return;
  RowReading& at = r.rows[rowOf(*u.line)];
  LineReading& use = u.hidden ? *at.hidden : at.primary;
  use.role = Role::kUse;
  // 月破章: 「如枯根朽木，逢生生之不起」; broken and controlled by the day, it has no root.
  u.rootless = use.monthBroken && use.day.has(Tag::kControls);
}

UseGodReading readUseGod(const Chart& chart, const Reading& r, const MovingRows& moving,
                         UseWho who) {
  UseGodReading u;
  u.who = who;
  if (who == UseWho::kSelf || who == UseWho::kResponse) {
    const bool self = who == UseWho::kSelf;
    u.line = self ? chart.primary.shiYing.self : chart.primary.shiYing.response;
    u.candidates = {*u.line};
    u.rule = self ? UseRule::kSelf : UseRule::kResponse;
  } else {
    const auto relative = static_cast<Relative>(who);
    std::array<UseCandidate, 6> candidates;  // the first `count`
    std::size_t count = 0;
    for (int line = 1; line <= 6; ++line) {
      const std::size_t row = rowOf(line);
      if (chart.primaryKin[row] != relative) continue;
      const LineReading& l = r.rows[row].primary;
      candidates[count++] = {.line = line,
                             .strong = strong(l.strength),
                             .moving = stirs(r.rows[row]),
                             .broken = l.monthBroken,
                             .isVoid = l.isVoid && !l.voidFilled,
                             .harmed = harmed(r, moving, row),
                             .self = line == chart.primary.shiYing.self,
                             .response = line == chart.primary.shiYing.response};
      u.candidates.push_back(line);
    }
    if (count > 0) {
      const UseChoice choice = chooseUseLine(std::span(candidates.data(), count));
      u.line = choice.line;
      u.rule = choice.rule;
      u.timing = choice.timing;
    } else {
      const auto is = [&](BranchIndex b) {
        return kinOf(chart.primary.palaceElement, elementOf(b)) == relative;
      };
      std::optional<int> hiddenLine;
      for (int line = 1; line <= 6 && !hiddenLine; ++line)
        if (chart.hidden[rowOf(line)] == relative) hiddenLine = line;
      u.rule = absentUseGod(is(r.monthBranch), is(r.dayBranch), hiddenLine.has_value());
      if (u.rule == UseRule::kMonth) u.branch = r.monthBranch;
      if (u.rule == UseRule::kDay) u.branch = r.dayBranch;
      if (u.rule == UseRule::kHidden) {
        u.line = hiddenLine;
        u.hidden = true;
        u.branch = r.rows[rowOf(*u.line)].hidden->branch;
      }
      // Where else it shows, which some schools take too.
      for (int line = 1; line <= 6; ++line) {
        const std::size_t row = rowOf(line);
        if (r.rows[row].moving && chart.changedKin[row] == relative)
          u.alsoAt.push_back({chart.changedLines[row].branch, TriadSource::kChanged, line});
      }
      if (u.rule == UseRule::kMonth && is(r.dayBranch))
        u.alsoAt.push_back({r.dayBranch, TriadSource::kDay, 0});
    }
  }
  if (u.line && !u.hidden) u.branch = r.rows[rowOf(*u.line)].primary.branch;
  if (!u.branch) return u;
  u.element = elementOf(*u.branch);
  for (int line = 1; line <= 6; ++line) {
    const RowReading& rr = r.rows[rowOf(line)];
    if (!rr.moving || (line == u.line && !u.hidden)) continue;
    if (generates(rr.primary.element, u.element)) u.generatedBy.push_back(line);
    if (controls(rr.primary.element, u.element)) u.controlledBy.push_back(line);
    const auto role = roleOf(u.element, rr.primary.element);
    u.sourceMoves = u.sourceMoves || role == Role::kSource;
    u.tabooMoves = u.tabooMoves || role == Role::kTaboo;
    u.enemyMoves = u.enemyMoves || role == Role::kEnemy;
  }
  return u;
}

HiddenOut readHiddenOut(const Reading& r, const MovingRows& moving, const RowReading& rr) {
  const LineReading& h = *rr.hidden;
  const LineReading& f = rr.primary;
  HiddenFacts facts;
  facts.strength = h.strength;
  facts.month = h.month;
  facts.day = h.day;
  facts.isVoid = h.isVoid;
  facts.monthBroken = h.monthBroken;
  facts.atDay = h.growth;
  facts.atMonth = growth(h.element, r.monthBranch);
  facts.atFlying = growth(h.element, f.branch);
  facts.flying = rr.flying;
  facts.flyingStrength = f.strength;
  facts.flyingVoid = f.isVoid && !f.voidFilled;
  facts.flyingBroken = f.monthBroken;
  facts.flyingAtDay = f.growth;
  facts.flyingAtMonth = growth(f.element, r.monthBranch);
  const auto struck = [](Tags t) {
    return t.has(Tag::kClashes) || t.has(Tag::kControls) || t.has(Tag::kFillsVoid);
  };
  facts.flyingStruck = struck(f.month) || struck(f.day);
  moving.open.forEach([&](std::size_t row) {
    const LineReading& l = r.rows[row].primary;
    if (&r.rows[row] != &rr && (clashes(l.branch, f.branch) || controls(l.element, f.element)))
      facts.flyingStruck = true;
    // 「動爻生」 counts a moving line that can act on the spirit (元神忌神衰旺章).
    if (generates(l.element, h.element) &&
        abilityOf(r, moving, l, row, h.element, Role::kSource).able)
      facts.movingGenerates = true;
    if (l.element == h.element) facts.movingSupports = true;
  });
  return hiddenOut(facts);
}

// The branches that can supply a triad, kept in place: at most two a line, the month and the day.
struct TriadSources {
  std::array<TriadBranch, 14> all;
  std::size_t count = 0;

  void push_back(TriadBranch b) { all[count++] = b; }
  std::span<const TriadBranch> span() const { return {all.data(), count}; }
};

TriadSources triadSources(const Chart& chart, const Reading& r) {
  // In the order preferred when several supply one branch.
  TriadSources sources;
  const auto add = [&](TriadSource from, auto pick) {
    for (int line = 1; line <= 6; ++line)
      if (const auto b = pick(r.rows[rowOf(line)], rowOf(line)))
        sources.push_back({*b, from, line});
  };
  using Branch = std::optional<BranchIndex>;
  add(TriadSource::kMoving, [](const RowReading& rr, std::size_t) {
    return rr.moving ? Branch(rr.primary.branch) : Branch();
  });
  add(TriadSource::kHiddenMoving, [](const RowReading& rr, std::size_t) {
    return rr.primary.hiddenMoving ? Branch(rr.primary.branch) : Branch();
  });
  add(TriadSource::kChanged, [&](const RowReading& rr, std::size_t row) {
    return rr.moving ? Branch(chart.changedLines[row].branch) : Branch();
  });
  add(TriadSource::kStill, [](const RowReading& rr, std::size_t) {
    return !rr.moving && !rr.primary.hiddenMoving ? Branch(rr.primary.branch) : Branch();
  });
  sources.push_back({r.monthBranch, TriadSource::kMonth, 0});
  sources.push_back({r.dayBranch, TriadSource::kDay, 0});
  return sources;
}

// ---- The book's further tags: true and false breaks and voids, combinations, 沖散, tombs

// A line that moves openly, on another row, generates the element or shares it.
bool movingHelps(const MovingRows& moving, std::size_t row, ElementIndex e) {
  return moving.helping[static_cast<std::size_t>(e.place())].without(row).bits != 0;
}

bool combinedByMoving(const Reading& r, const MovingRows& moving, std::size_t row) {
  return moving.open.without(row).any([&](std::size_t other) {
    return combines(r.rows[other].primary.branch, r.rows[row].primary.branch);
  });
}

void readBookTags(const Chart& chart, const MovingRows& rows, Reading& r) {
  MovingLines moving;
  for (int line = 1; line <= 6; ++line) {
    const std::size_t row = rowOf(line);
    if (!r.rows[row].moving) continue;
    moving.add(line, r.rows[row].primary.branch, chart.primaryKin[row] == Relative::kOfficial);
  }
  const int self = chart.primary.shiYing.self;
  for (int line = 1; line <= 6; ++line) {
    const std::size_t row = rowOf(line);
    RowReading& rr = r.rows[row];
    // A changed line or a hidden spirit does not move of itself.
    const auto read = [&](LineReading& l, bool moves, bool holdsSelf) {
      const bool helped = movingHelps(rows, row, l.element);
      l.trueVoid = l.isVoid && trueVoid(l, moves, helped);
      // A day that clashes the line does not help it, though 丑未 and 辰戌 share their element.
      const bool dayHelps = helps(l.day) && !l.day.has(Tag::kClashes);
      l.breakKind = breakKind(l.monthBroken, moves, dayHelps, helped);
      l.tomb = tomb(l.branch, line, holdsSelf, r.dayBranch, moving);
      return helped;
    };
    LineReading& p = rr.primary;
    const bool helped = read(p, rr.moving, line == self);
    read(rr.changed, false, false);
    if (rr.hidden) read(*rr.hidden, false, false);
    p.combination = combinations(rr.moving, {p.month.has(Tag::kCombines), p.day.has(Tag::kCombines),
                                             combinedByMoving(r, rows, row),
                                             rr.moving && combines(rr.changed.branch, p.branch)});
    p.scattered = scattered(rr.moving, p.day.has(Tag::kClashes), p.strength,
                            helped || rr.change.has(Change::kReturnGenerates));
  }
}

// Each triad towards the use god (用神入局 when it is a member) and 世, and what its members wait
// for.
void readTriadTies(const Chart& chart, const CastDay& castDay, Reading& r) {
  const int self = chart.primary.shiYing.self;
  const ElementIndex selfElement = r.rows[rowOf(self)].primary.element;
  const int useLine = r.useGod && r.useGod->line && !r.useGod->hidden ? *r.useGod->line : 0;
  for (Triad& t : r.triads) {
    bool selfIn = false, useIn = false;
    for (const TriadBranch& b : t.branches) {
      if (b.line == 0) continue;
      const bool changed = b.from == TriadSource::kChanged;
      selfIn = selfIn || (!changed && b.line == self);
      useIn = useIn || (!changed && b.line == useLine);
      if (!t.full) continue;
      const RowReading& rr = r.rows[rowOf(b.line)];
      const LineReading& l = changed ? rr.changed : rr.primary;
      // A void member waits though its void be false: 在旬內者，畢竟為空 (月將章). The triad's own
      // 墓 member does not entomb its 帝旺 member: the three join as one.
      std::optional<BranchIndex> tomb;
      if (l.tomb && std::none_of(t.branches.begin(), t.branches.end(),
                                 [&](const TriadBranch& m) { return m.branch == l.tomb->branch; }))
        tomb = l.tomb->branch;
      const auto w = memberWait(l.branch, l.isVoid && !l.voidFilled, l.monthBroken, tomb);
      // On the day that ends it the member waits no more: 臨日 is not void, 實破之日則不破.
      if (const int steps = w ? w->day - r.dayBranch : 0; steps > 0)
        t.waits.push_back({l.branch, w->because, castDay.after(steps)});
    }
    t.toSelf = toSelf(t.element, selfElement, selfIn);
    if (useIn) t.toUseGod = ToUseGod::kMember;
  }
}

// What the timing rules weigh of the use god: its line, its hidden spirit, or the month's or the
// day's branch.
TimingFacts timingFacts(const Chart& chart, const Context& c, const MovingRows& moving,
                        const Reading& r) {
  const UseGodReading& u = *r.useGod;
  TimingFacts f;
  f.branch = *u.branch;
  f.line = u.line.value_or(0);
  const ElementIndex e = u.element;
  const std::size_t row = u.line ? rowOf(*u.line) : 6;
  LineReading l;
  if (u.line && !u.hidden) {
    const RowReading& rr = r.rows[row];
    l = rr.primary;
    f.moving = rr.moving;
    if (rr.moving) {
      f.changed = rr.changed.branch;
      f.change = rr.change;
    }
    f.combined = !l.combination.empty();
  } else {
    if (u.hidden)
      l = *r.rows[row].hidden;
    else
      readLine(c, f.branch, l);
    f.combined = l.month.has(Tag::kCombines) || l.day.has(Tag::kCombines);
    for (const RowReading& rr : r.rows)
      f.combined = f.combined || (rr.moving && combines(rr.primary.branch, f.branch));
    if (u.hidden) {
      const RowReading& rr = r.rows[row];
      f.flying = TimingLine{rr.primary.branch, *u.line, stirs(rr)};
    } else {
      // The month's or the day's branch, entombed at the day or in a moving line.
      const BranchIndex tomb = tombOf(e);
      bool entombed = tomb != f.branch && r.dayBranch == tomb;
      for (const RowReading& rr : r.rows)
        entombed = entombed || (tomb != f.branch && rr.moving && rr.primary.branch == tomb);
      if (entombed) l.tomb = Tomb{tomb};
    }
  }
  f.strength = l.strength;
  f.month = l.month;
  f.day = l.day;
  f.atDay = l.growth;
  f.monthBroken = l.monthBroken;
  f.monthBranch = r.monthBranch;
  f.isVoid = l.isVoid;
  f.dayPillar = pillarOf(chart.dated.pillars, Pillar::kDay);
  if (l.tomb)
    f.tomb = l.tomb->branch;
  else if (f.change.has(Change::kToTomb))
    f.tomb = tombOf(e);
  f.movingHelps = movingHelps(moving, row, e);
  f.joined = moving.open.without(row).any(
      [&](std::size_t other) { return r.rows[other].primary.element == e; });
  if (l.day.has(Tag::kControls)) f.controllers.push_back({r.dayBranch, 0, false});
  for (const int line : u.controlledBy)
    f.controllers.push_back({r.rows[rowOf(line)].primary.branch, line, true});

  const RowReading& self = r.rows[rowOf(chart.primary.shiYing.self)];
  f.selfVoid = self.primary.isVoid && !self.primary.voidFilled;
  f.selfWeak = !strong(self.primary.strength);
  for (const RoleLine& s : u.sources)
    if (!s.hidden) {
      const RowReading& rr = r.rows[rowOf(s.line)];
      f.sources.push_back({rr.primary.branch, s.line, stirs(rr)});
    }

  for (const Triad& t : r.triads) {
    if (t.toUseGod != ToUseGod::kMember && t.toUseGod != ToUseGod::kGenerates) continue;
    if (t.missing) f.triadMissing.push_back(*t.missing);
    for (const TriadWaitFor& w : t.waits) {
      int line = 0;
      for (const TriadBranch& b : t.branches)
        if (b.branch == w.branch) line = b.line;
      f.triadCompleting.push_back({r.dayBranch + w.day.inDays, line, false});
    }
  }
  return f;
}

void readTiming(const Chart& chart, const Context& c, const CastDay& castDay,
                const MovingRows& moving, const WallClock& wall, Reading& r) {
  UseGodReading& u = *r.useGod;
  u.when = whenBranches(timingFacts(chart, c, moving, r));
  const DatedMoment& d = chart.dated;
  countWhen(u.when, {pillarOf(d.pillars, Pillar::kDay), pillarOf(d.pillars, Pillar::kMonth).branch,
                     knownPillar(d, Pillar::kMonth), knownPillar(d, Pillar::kYear)});
  // The pillars alone give no civil dates.
  if (!d.moment) return;
  LaterTerms later;
  if (d.dataPlaces)
    later = [&places = *d.dataPlaces](int year) { return monthTermsOfYear(year, places); };
  dateWhen(u.when, *castDay.date, instantAtOffset(*d.moment, d.utcOffsetSeconds),
           d.utcOffsetSeconds, d.monthTerms, later, wall);
}

// 世 towards 應, and the use god towards 世 unless it holds 世.
void readSelfOther(const Chart& chart, Reading& r) {
  const ShiYing& sy = chart.primary.shiYing;
  const BranchIndex self = r.rows[rowOf(sy.self)].primary.branch;
  r.selfOther.response = bonds(self, r.rows[rowOf(sy.response)].primary.branch);
  if (!r.useGod || !r.useGod->branch) return;
  const UseGodReading& u = *r.useGod;
  if (u.line && !u.hidden && *u.line == sy.self) return;
  // The use god's own branch: its line's, its hidden spirit's, or the month's or the day's.
  r.selfOther.useGod = bonds(*u.branch, self);
}

TrigramIndex innerTrigram(LinePattern p) {
  return trigramOf((p.yang(5) ? 4u : 0u) | (p.yang(4) ? 2u : 0u) | (p.yang(3) ? 1u : 0u));
}
TrigramIndex outerTrigram(LinePattern p) {
  return trigramOf((p.yang(2) ? 4u : 0u) | (p.yang(1) ? 2u : 0u) | (p.yang(0) ? 1u : 0u));
}

void readSummary(const Chart& chart, const CastDay& castDay, Reading& r) {
  int moving = 0;
  for (const RowReading& rr : r.rows) moving += rr.moving;
  r.movement = movement(moving);
  r.clashHarmonyChange = clashHarmonyChange(moving > 0, r.primary.clash, r.primary.harmony,
                                            r.changed.clash, r.changed.harmony);
  r.innerChange =
      trigramChange(innerTrigram(chart.primary.pattern), innerTrigram(chart.changed.pattern));
  r.outerChange =
      trigramChange(outerTrigram(chart.primary.pattern), outerTrigram(chart.changed.pattern));

  // The void branches that a line holds.
  for (const BranchIndex v : r.voids) {
    const bool held = std::any_of(r.rows.begin(), r.rows.end(), [&](const RowReading& rr) {
      return rr.primary.branch == v || (rr.moving && rr.changed.branch == v) ||
             (rr.hidden && rr.hidden->branch == v);
    });
    if (!held) continue;
    const VoidDays d = voidDays(castDay.pillar, v);
    std::optional<WhenDay> clash;
    if (d.clash) clash = castDay.after(*d.clash);
    r.voidTiming.push_back({v, castDay.after(d.fill), clash, castDay.after(d.leave)});
  }
}

}  // namespace

WhenDay dayAfter(const DatedMoment& dated, int days) {
  return CastDay(dated).after(days);
}

Reading makeReading(const Chart& chart, int marginMinutes, std::optional<UseWho> use) {
  const StemBranch day = pillarOf(chart.dated.pillars, Pillar::kDay);
  const BranchIndex month = pillarOf(chart.dated.pillars, Pillar::kMonth).branch;
  const Context c{voidBranches(day), month, day.branch, spirits(day, month)};

  Reading r;
  r.voids = c.voids;
  r.monthBranch = c.month;
  r.dayBranch = c.day;
  r.spirits = c.spirits;
  for (std::size_t row = 0; row < 6; ++row) {
    RowReading& rr = r.rows[row];
    const BranchIndex b1 = chart.primaryLines[row].branch, b2 = chart.changedLines[row].branch;
    readLine(c, b1, rr.primary);
    readLine(c, b2, rr.changed);
    rr.moving = chart.cast.lines[row].moving();
    if (rr.moving) {
      rr.change = changes(b1, b2, c.voids, c.month);
    } else if (clashes(c.day, b1) && rr.primary.isVoid && !rr.primary.monthBroken) {
      // 空逢沖而有用: the day's clash fills the void of a still line that is not broken.
      rr.primary.voidFilled = true;
      rr.primary.day.remove(Tag::kClashes);
      rr.primary.day.add(Tag::kFillsVoid);
    } else if (clashes(c.day, b1)) {
      // A still line that the day clashes: stirred when the month makes it strong, else broken. A
      // month-broken line has no strength from the month (暗動章: 靜爻旺相日辰沖之為暗動，靜爻休囚
      // 日辰沖之為破), though 丑未 and 辰戌 share their element.
      rr.primary.hiddenMoving = strong(rr.primary.strength) && !rr.primary.monthBroken;
      rr.primary.dayBroken = !rr.primary.hiddenMoving;
    }
    if (chart.hidden[row]) {
      readLine(c, chart.pureLines[row].branch, rr.hidden.emplace());
      rr.flying = flying(rr.primary.element, rr.hidden->element);
    }
  }
  const MovingRows moving = movingRows(r);
  readBookTags(chart, moving, r);
  for (RowReading& rr : r.rows)
    if (rr.hidden) rr.out = readHiddenOut(r, moving, rr);

  r.primary = readHexagram(chart.primaryLines);
  r.changed = readHexagram(chart.changedLines);

  const int self = chart.primary.shiYing.self;
  r.body = body(self, chart.primary.pattern.yang(6 - self));
  for (int line = 1; line <= 6; ++line)
    if (chart.primaryLines[static_cast<std::size_t>(6 - line)].branch == r.body)
      r.bodyLines.push_back(line);

  r.marginMinutes = marginMinutes;
  const WallClock wall;  // TZ looked up once for the boundaries and the timing's dates
  // Pillars given without a moment have no boundaries near and no hour of the clock.
  if (const auto& moment = chart.dated.moment) {
    r.nearBoundaries = nearBoundaries(
        chart.dated.monthTerms, instantAtOffset(*moment, chart.dated.utcOffsetSeconds),
        chart.dated.pillars, marginMinutes, chart.dated.dayFromElevenPm ? 23 : 0, wall);
    if (!chart.dated.dayFromElevenPm && moment->time_of_day().hours() == 23)
      r.dayFromElevenPm = day + 1;
  }

  const CastDay castDay(chart.dated);
  readSummary(chart, castDay, r);
  if (use) {
    r.useGod = readUseGod(chart, r, moving, *use);
    if (r.useGod->branch) readRoles(r, moving, *r.useGod);
  }
  r.triads = triads(triadSources(chart, r).span());
  if (r.useGod && r.useGod->branch)
    for (Triad& t : r.triads) t.toUseGod = toUseGod(r.useGod->element, t.element);
  readTriadTies(chart, castDay, r);
  readSelfOther(chart, r);
  if (r.useGod && r.useGod->branch) readTiming(chart, c, castDay, moving, wall, r);

  unsigned lines = 0;  // bit line - 1
  for (int line = 1; line <= 6; ++line)
    if (chart.cast.lines[rowOf(line)].moving()) lines |= 1u << (line - 1);
  r.text = chooseText(chart.primary.hexagram, chart.changed.hexagram, lines);
  if (std::has_single_bit(lines))
    r.plumBlossom =
        plumBlossom(chart.primary.pattern, std::countr_zero(lines) + 1, elementOf(r.monthBranch));
  return r;
}

}  // namespace shiheng

#include "reading/reading.h"

namespace shiheng {
namespace {

struct Context {
  std::array<BranchIndex, 2> voids;
  BranchIndex month, day;
  SpiritBranches spirits;
};

LineReading readLine(const Context& c, BranchIndex branch) {
  LineReading r;
  r.branch = branch;
  r.element = elementOf(branch);
  r.isVoid = branch == c.voids[0] || branch == c.voids[1];
  r.strength = strength(elementOf(c.month), r.element);
  r.month = tags(c.month, branch);
  r.day = tags(c.day, branch);
  r.growth = growth(r.element, c.day);
  r.monthBroken = clashes(branch, c.month);
  r.spirits = spiritsOn(c.spirits, branch);
  return r;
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

}  // namespace

Reading makeReading(const Chart& chart, int marginMinutes) {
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
    rr.primary = readLine(c, b1);
    rr.changed = readLine(c, b2);
    rr.moving = chart.cast.lines[row].moving();
    if (rr.moving) {
      rr.change = changes(b1, b2, c.voids, c.month);
    } else if (clashes(c.day, b1)) {
      // A still line that the day clashes: stirred when the month makes it strong, else broken.
      const Strength s = rr.primary.strength;
      const bool strong = s == Strength::kProsperous || s == Strength::kAssisted;
      rr.primary.hiddenMoving = strong;
      rr.primary.dayBroken = !strong;
    }
    if (chart.hidden[row]) {
      rr.hidden = readLine(c, chart.pureLines[row].branch);
      rr.flying = flying(rr.primary.element, rr.hidden->element);
    }
  }

  r.primary = readHexagram(chart.primaryLines);
  r.changed = readHexagram(chart.changedLines);

  const int self = chart.primary.shiYing.self;
  r.body = body(self, chart.primary.pattern.yang(6 - self));
  for (int line = 1; line <= 6; ++line)
    if (chart.primaryLines[static_cast<std::size_t>(6 - line)].branch == r.body)
      r.bodyLines.push_back(line);

  r.marginMinutes = marginMinutes;
  r.nearBoundaries = nearBoundaries(
      chart.dated.monthTerms, instantAtOffset(chart.dated.moment, chart.dated.utcOffsetSeconds),
      chart.dated.pillars, marginMinutes, chart.dated.dayFromElevenPm ? 23 : 0);
  if (!chart.dated.dayFromElevenPm && chart.dated.moment.time_of_day().hours() == 23)
    r.dayFromElevenPm = day + 1;
  return r;
}

}  // namespace shiheng

#include "reading/triads.h"

#include <algorithm>

namespace shiheng {
namespace {

bool moving(const TriadBranch& b) {
  return b.from == TriadSource::kMoving || b.from == TriadSource::kHiddenMoving;
}

// Two sources that cannot count together: one line twice (a line and its own changed line).
bool conflict(const TriadBranch& a, const TriadBranch& b) {
  return a.line != 0 && a.line == b.line;
}

int stillCount(std::span<const TriadBranch* const> picked) {
  int n = 0;
  for (const TriadBranch* b : picked) n += b->from == TriadSource::kStill;
  return n;
}

int movingCount(std::span<const TriadBranch* const> picked) {
  int n = 0;
  for (const TriadBranch* b : picked) n += moving(*b);
  return n;
}

// The branches that some source supplies.
BranchSet supplied(std::span<const TriadBranch> sources) {
  BranchSet s;
  for (const TriadBranch& b : sources) s.add(b.branch);
  return s;
}

int suppliedOf(const TriadBranches& t, BranchSet supplied) {
  int n = 0;
  for (const BranchIndex b : t.branches) n += supplied.has(b);
  return n;
}

// The sources are searched in their order of preference, in place: gathering those of each
// branch first would cost more than the rest of the reading. A triad found is added to `out`
// where it is made, not made apart and copied.
bool addFullTriad(const TriadBranches& t, std::span<const TriadBranch> sources, Triads& out) {
  for (const TriadBranch& x : sources) {
    if (x.branch != t.branches[0]) continue;
    for (const TriadBranch& y : sources) {
      if (y.branch != t.branches[1]) continue;
      for (const TriadBranch& z : sources) {
        if (z.branch != t.branches[2]) continue;
        const std::array<const TriadBranch*, 3> picked{&x, &y, &z};
        if (stillCount(picked) > 1 || movingCount(picked) < 2) continue;
        Triad& full = out.emplace_back();
        full.element = t.element;
        full.full = true;
        full.branches = {x, y, z};
        return true;
      }
    }
  }
  return false;
}

void addWaitingTriad(const TriadBranches& t, std::span<const TriadBranch> sources,
                     BranchSet supplied, Triads& out) {
  for (std::size_t missing = 0; missing < 3; ++missing) {
    const BranchIndex gone = t.branches[missing];
    if (supplied.has(gone)) continue;
    const BranchIndex first = t.branches[(missing + 1) % 3], second = t.branches[(missing + 2) % 3];
    for (const TriadBranch& x : sources) {
      if (x.branch != first) continue;
      for (const TriadBranch& y : sources) {
        if (y.branch != second) continue;
        const std::array<const TriadBranch*, 2> picked{&x, &y};
        if (conflict(x, y) || stillCount(picked) > 1 || movingCount(picked) < 1) continue;
        Triad& waiting = out.emplace_back();
        waiting.element = t.element;
        waiting.missing = gone;
        waiting.branches = {x, y};
        // In the triad's own order, 長生 帝旺 墓.
        if (missing == 1) std::swap(waiting.branches[0], waiting.branches[1]);
        return;
      }
    }
  }
}

}  // namespace

Triads triads(std::span<const TriadBranch> sources) {
  Triads out;
  // Only a triad of which all three branches are supplied can be full, and only one of which two
  // are can wait: the others are passed over without a search.
  const BranchSet all = supplied(sources);
  for (const TriadBranches& t : kTriads) {
    const int present = suppliedOf(t, all);
    if (present == 3 && addFullTriad(t, sources, out)) continue;
    if (present == 2) addWaitingTriad(t, sources, all, out);
  }
  return out;
}

}  // namespace shiheng

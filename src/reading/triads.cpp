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
// branch first would cost more than the rest of the reading.
std::optional<Triad> fullTriad(const TriadBranches& t, std::span<const TriadBranch> sources) {
  for (const TriadBranch& x : sources) {
    if (x.branch != t.branches[0]) continue;
    for (const TriadBranch& y : sources) {
      if (y.branch != t.branches[1]) continue;
      for (const TriadBranch& z : sources) {
        if (z.branch != t.branches[2]) continue;
        const std::array<const TriadBranch*, 3> picked{&x, &y, &z};
        if (stillCount(picked) > 1 || movingCount(picked) < 2) continue;
        return Triad{t.element, true, std::nullopt, {x, y, z}, std::nullopt, std::nullopt, {}};
      }
    }
  }
  return std::nullopt;
}

std::optional<Triad> waitingTriad(const TriadBranches& t, std::span<const TriadBranch> sources,
                                  BranchSet supplied) {
  for (std::size_t missing = 0; missing < 3; ++missing) {
    const BranchIndex gone = t.branches[missing];
    if (supplied.has(gone)) continue;
    for (const TriadBranch& x : sources) {
      if (x.branch != t.branches[(missing + 1) % 3]) continue;
      for (const TriadBranch& y : sources) {
        if (y.branch != t.branches[(missing + 2) % 3]) continue;
        const std::array<const TriadBranch*, 2> picked{&x, &y};
        if (conflict(x, y) || stillCount(picked) > 1 || movingCount(picked) < 1) continue;
        // In the triad's own order, 長生 帝旺 墓.
        Triad waiting{t.element, false, gone, {x, y}, std::nullopt, std::nullopt, {}};
        if (missing == 1) std::swap(waiting.branches[0], waiting.branches[1]);
        return waiting;
      }
    }
  }
  return std::nullopt;
}

}  // namespace

Triads triads(std::span<const TriadBranch> sources) {
  Triads out;
  // Only a triad of which all three branches are supplied can be full, and only one of which two
  // are can wait: the others are passed over without a search.
  const BranchSet all = supplied(sources);
  for (const TriadBranches& t : kTriads) {
    const int present = suppliedOf(t, all);
    std::optional<Triad> full;
    if (present == 3) full = fullTriad(t, sources);
    if (full)
      out.push_back(std::move(*full));
    else if (auto waiting = present == 2 ? waitingTriad(t, sources, all) : std::nullopt)
      out.push_back(std::move(*waiting));
  }
  return out;
}

}  // namespace shiheng

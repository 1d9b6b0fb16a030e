// When it comes (應期): the branches that the chart points to for the use god, each with the rules
// (and lines) that point to it, and the next day, month and year that hold it.
#pragma once

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <optional>
#include <vector>

#include "vocabulary/cycle.h"
#include "vocabulary/names.h"

namespace shiheng {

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

struct WhenBranch {
  BranchIndex branch;
  std::vector<TimingCause> causes;  // in the chapter's order
  WhenDay day;
  WhenMonth month;
  WhenYear year;
};

}  // namespace shiheng

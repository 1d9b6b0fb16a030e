#include "reading/timing_check.h"

#include <algorithm>

namespace shiheng {

TimingCheck checkTiming(const std::vector<WhenBranch>& when, StemBranch day, StemBranch month,
                        StemBranch year) {
  TimingCheck check{HeldBranch{day, {}}, HeldBranch{month, {}}, HeldBranch{year, {}}};
  for (HeldBranch& held : check) {
    // The timing lists a branch once, with all the rules that name it.
    const auto listed = std::find_if(when.begin(), when.end(), [&](const WhenBranch& w) {
      return w.branch == held.pillar.branch;
    });
    if (listed != when.end()) held.causes = listed->causes;
  }
  return check;
}

void TimingTally::add(const TimingCheck& check) {
  ++checked;
  bool any = false;
  for (std::size_t unit = 0; unit < check.size(); ++unit) {
    const TimingCauses& causes = check[unit].causes;
    if (causes.empty()) continue;
    any = true;
    ++listed[unit];
    std::array<bool, kTimingRuleCount> counted{};
    for (const TimingCause& cause : causes) {
      const auto rule = static_cast<std::size_t>(cause.rule);
      if (!counted[rule]) ++byRule[rule][unit];
      counted[rule] = true;
    }
  }
  if (!any) ++none;
}

}  // namespace shiheng

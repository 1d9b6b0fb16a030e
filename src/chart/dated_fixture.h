// Test data: a dated moment of the 甲辰 year on the clock of Taipei, with the pillars given by
// their Big5 names.
#pragma once

#include <boost/date_time/posix_time/posix_time.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chart/chart.h"
#include "vocabulary/big5.h"

namespace shiheng::testing {

inline DatedMoment datedIn2024(const char* moment, std::string_view month, std::string_view day,
                               std::string_view hour, std::vector<shiheng::TermTime> terms = {}) {
  return {boost::posix_time::time_from_string(moment),
          {stemBranchOf("甲辰"_big5), stemBranchOf(month), stemBranchOf(day), stemBranchOf(hour)},
          8 * 3600,
          "Asia/Taipei",
          std::move(terms)};
}

}  // namespace shiheng::testing

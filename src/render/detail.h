// The detail view: the chart, then its reading, in Big5 with aligned columns.
#pragma once

#include <ostream>

#include "chart/chart.h"
#include "reading/reading.h"

namespace shiheng {

// Lines 2 to 11 of the chart as printChart prints them, then the reading: the head lines (the
// lunar date when the chart has one), a table of the lines (with rows for the changed lines and
// the hidden spirits), the body, the six-clash and six-harmony, the stars, the boundaries near
// the moment and the conventions.
// With `conventions`, the school's choices follow; else one line names the option that shows them.
void printDetail(std::ostream& out, const Chart& chart, const Reading& reading,
                 bool conventions = false);

// The reading alone, as printDetail prints it after the chart: from the blank line that follows
// the chart to the end.
void printReading(std::ostream& out, const Chart& chart, const Reading& reading,
                  bool conventions = false);

}  // namespace shiheng

// The chart as one self-contained web page: the picture, the reading as a table, and the JSON for
// tools. No script runs and nothing is fetched.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "chart/chart.h"
#include "reading/reading.h"
#include "vocabulary/words.h"

namespace shiheng {

// `json` is the chart's JSON document, carried in a <script type="application/json"> block with
// every '<' written \u003c, so that no text in it can close the block. The reading is always
// there; with `conventions`, the school's choices too. It reads on a phone of 360 px without
// scrolling sideways.
std::string chartHtml(const Chart& chart, const Reading& reading, Script script,
                      std::optional<std::string_view> question, std::string_view json,
                      bool conventions = false);

}  // namespace shiheng

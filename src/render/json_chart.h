// The chart as one JSON document, for other programs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "chart/chart.h"
#include "reading/reading.h"
#include "vocabulary/words.h"

namespace shiheng {

// UTF-8 JSON of everything the chart shows, a little more, and its reading; the question (UTF-8)
// first when one was asked, as it was typed. The names are in `script`; the Simplified one says
// so in a "script" member, and the members' names stay the same.
std::string chartJson(const Chart& chart, const Reading& reading,
                      std::optional<std::string_view> question = std::nullopt,
                      Script script = Script::traditional);

}  // namespace shiheng

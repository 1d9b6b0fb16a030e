// The chart as one JSON document, for other programs.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "driver/cast.h"
#include "driver/chart.h"

namespace shiheng {

// The two branches left out of the day pillar's ten-day week (旬空), in Big5.
std::array<std::string_view, 2> voidBranches(std::string_view dayPillar);

// UTF-8 JSON of everything the chart shows, and a little more.
std::string chartJson(const DatedMoment& dated, const RollYao& cast);

}  // namespace shiheng

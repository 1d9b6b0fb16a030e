// The chart as a picture: one self-contained SVG document, its text real text in the chosen
// script, the lines drawn as bars.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "chart/chart.h"
#include "reading/reading.h"
#include "vocabulary/words.h"

namespace shiheng {

// How the picture draws the lines, so that a reader of the pixels knows what to look for.
inline constexpr std::string_view kPrimaryBarColour = "#1f2a44";
inline constexpr std::string_view kChangedBarColour = "#6b7280";
inline constexpr std::string_view kMovingMarkColour = "#c62828";

// The title, the question (UTF-8, as typed) when one was asked, the date with its pillars and the
// lunar date, both headings and the six rows with bars; with `detail`, the reading under it as
// the detail view writes it. No script, no external resource: every character drawn goes through
// markupText.
// With `text`, the classic's passages it chose come between the chart and the reading.
std::string chartSvg(const Chart& chart, Script script,
                     std::optional<std::string_view> question = std::nullopt,
                     const Reading* detail = nullptr, const TextChoice* text = nullptr);

// "蓍衡排盤：天風姤 → 澤風大過", the title of the picture and of the page, in UTF-8 of `script`.
std::string chartTitle(const Chart& chart, Script script);

// The reading's lines as the detail view writes them under the chart, in UTF-8 of `script`.
std::string readingText(const Chart& chart, const Reading& reading, Script script);

}  // namespace shiheng

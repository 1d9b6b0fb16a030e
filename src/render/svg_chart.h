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
// the detail view writes it, and with `conventions` the school's choices after it; with `passages`,
// the classic's passages it chose come between the chart and the reading. A still cast draws no
// changed hexagram. No fixed size: a viewBox, so that the picture takes its box's width. No
// script, no external resource: every character drawn goes through markupText.
std::string chartSvg(const Chart& chart, Script script,
                     std::optional<std::string_view> question = std::nullopt,
                     const Reading* detail = nullptr, bool conventions = false,
                     const TextChoice* passages = nullptr);

// "蓍衡排盤：天風姤 → 澤風大過", the title of the picture and of the page, in UTF-8 of `script`;
// "蓍衡排盤：乾為天" for a still cast.
std::string chartTitle(const Chart& chart, Script script);

// The reading's lines as the detail view writes them under the chart, in UTF-8 of `script`; with
// `conventions`, the school's choices at the end.
std::string readingText(const Chart& chart, const Reading& reading, Script script,
                        bool conventions = false);

}  // namespace shiheng

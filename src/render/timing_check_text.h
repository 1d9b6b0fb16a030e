// The printed forms of outcomes checked against the timing (應期): under an outcome of
// `journal show`, and the table of `journal stats`. Big5, within 80 columns.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "reading/timing_check.h"
#include "vocabulary/names.h"
#include "vocabulary/words.h"

namespace shiheng {

// The chapter's words for each timing rule, by TimingRule (各門類應期總注章; 伏神 from 飛伏神章,
// 虛一待用 and 三合 from 三合章): the journal names each rule in full.
inline constexpr std::array<Words, kTimingRuleCount> kTimingRuleWords = {
    "靜而逢值逢沖"_words,
    "動而逢合逢值"_words,
    "太旺者逢墓逢沖"_words,
    "衰絕者遇生遇旺"_words,
    "入三墓俱喜衝開"_words,
    "遇六合亦宜相擊"_words,
    "月破喜填"_words,
    "旬空最愛填沖"_words,
    "大象吉而受克，須待克神受克"_words,
    "大象凶而受克，須防克者逢生"_words,
    "化進神，逢值逢合"_words,
    "化退神，忌值忌沖"_words,
    "問有應於變爻動爻"_words,
    "世空元動，須待元神逢值"_words,
    "世衰元靜，必然是元氣逢沖"_words,
    "伏神"_words,
    "虛一待用"_words,
    "三合成局"_words,
};
inline constexpr std::array<std::string_view, kOutcomeUnitCount> kOutcomeUnitKeys = {"day", "month",
                                                                                     "year"};

// The lines under an outcome that came on `cameOn` ("2024-03-05" or "2024-03-05T14:30"): the
// date, then for the day, the month and the year the pillar and the rules that listed its branch,
// with their lines, wrapped under the first.
std::string outcomeCheckText(std::string_view cameOn, const TimingCheck& check);

struct OutcomeCounts {
  int dated = 0;          // outcomes with a date
  int checked = 0;        // of them, checked against a timing
  int withoutUseGod = 0;  // of charts saved without a use god
  int unchecked = 0;      // that could not be checked
};

// How many there are, then a table of how many held a listed branch, by unit, and by each rule
// that did, and how many held none.
std::string tallyText(const OutcomeCounts& counts, const TimingTally& tally);

}  // namespace shiheng

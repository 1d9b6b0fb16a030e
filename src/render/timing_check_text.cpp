#include "render/timing_check_text.h"

#include <algorithm>
#include <vector>

#include "render/reading_text.h"
#include "vocabulary/big5.h"

namespace shiheng {
namespace {

// Lines are measured in bytes: a Big5 character is two bytes and two columns wide.
constexpr std::size_t kColumns = 80;

constexpr std::array<std::string_view, kOutcomeUnitCount> kUnitWords = {"日"_big5, "月"_big5,
                                                                        "年"_big5};

// "靜而逢值逢沖（二爻）"
std::string causeWords(const TimingCause& c) {
  std::string w(kTimingRuleWords[static_cast<std::size_t>(c.rule)].big5);
  if (c.line != 0) w.append("（"_big5).append(lineWords(c.line).big5).append("）"_big5);
  return w;
}

}  // namespace

std::string outcomeCheckText(std::string_view cameOn, const TimingCheck& check) {
  std::string text;
  text.append("    應於 "_big5).append(cameOn.substr(0, 10));
  if (cameOn.size() > 10) text.append(" ").append(cameOn.substr(11));
  text += "\n";
  for (std::size_t unit = 0; unit < check.size(); ++unit) {
    const HeldBranch& held = check[unit];
    std::string line(6, ' ');
    line.append(kUnitWords[unit]).append(" ").append(stemBranchText(held.pillar, Form::big5));
    line.append("  ");
    if (held.causes.empty()) {
      text.append(line).append("不在所列的應期"_big5).append("\n");
      continue;
    }
    line.append(big5Name(held.pillar.branch)).append("："_big5);
    const std::size_t indent = line.size();
    for (std::size_t i = 0; i < held.causes.size(); ++i) {
      const std::string piece =
          causeWords(held.causes[i]) +
          (i + 1 < held.causes.size() ? std::string("、"_big5) : std::string());
      if (line.size() > indent && line.size() + piece.size() > kColumns) {
        text.append(line).append("\n");
        line.assign(indent, ' ');
      }
      line += piece;
    }
    text.append(line).append("\n");
  }
  return text;
}

std::string tallyText(const OutcomeCounts& counts, const TimingTally& tally) {
  // Appended piece by piece: clang 14 crashes on a Big5 literal in this string's initializer.
  std::string text;
  text.append("有日期的結果 "_big5)
      .append(std::to_string(counts.dated))
      .append(" 則，核對應期 "_big5)
      .append(std::to_string(counts.checked))
      .append(" 則"_big5);
  if (counts.withoutUseGod > 0)
    text += std::string("，存下時沒有用神 "_big5) + std::to_string(counts.withoutUseGod) +
            std::string(" 則"_big5);
  if (counts.unchecked > 0)
    text += std::string("，無法核對 "_big5) + std::to_string(counts.unchecked) +
            std::string(" 則"_big5);
  text += std::string("。\n"_big5);
  if (tally.checked == 0) return text;

  // The longest rule's words, indented, then a column of six for each unit.
  constexpr std::size_t kLabel = 30;
  const auto row = [&](std::string label, const std::array<int, kOutcomeUnitCount>& n,
                       std::size_t columns) {
    label.resize(std::max(label.size(), kLabel), ' ');
    for (std::size_t u = 0; u < columns; ++u) {
      const std::string number = std::to_string(n[u]);
      label += std::string(number.size() < 6 ? 6 - number.size() : 0, ' ') + number;
    }
    return label + "\n";
  };
  text.append("\n").append(kLabel, ' ');
  for (const std::string_view unit : kUnitWords) text.append("    ").append(unit);
  text.append("\n").append(
      row(std::string("落在所列的應期"_big5), tally.listed, kOutcomeUnitCount));
  for (std::size_t r = 0; r < tally.byRule.size(); ++r)
    if (tally.byRule[r] != std::array<int, kOutcomeUnitCount>{})
      text += row(std::string("  ").append(kTimingRuleWords[r].big5), tally.byRule[r],
                  kOutcomeUnitCount);
  return text + row(std::string("日月年都不在所列的應期"_big5), {tally.none}, 1);
}

}  // namespace shiheng

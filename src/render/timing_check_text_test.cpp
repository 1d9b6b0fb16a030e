#include "render/timing_check_text.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "vocabulary/big5.h"

namespace shiheng {
namespace {

using enum TimingRule;

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(TimingCheckTextTest, EachPillarWithTheRulesOfItsBranchWrappedWithinEightyColumns) {
  const TimingCauses many = {
      {kStillValueClash, 2},     {kControllerControlled, 5}, {kSourceClashed, 3},
      {kControllerGenerated, 0}, {kHiddenSpirit, 2},         {kTriadMissing, 0},
  };
  const TimingCheck check = {HeldBranch{stemBranchOf("甲寅"_big5), many},
                             HeldBranch{stemBranchOf("丙寅"_big5), {{kHiddenSpirit, 2}}},
                             HeldBranch{stemBranchOf("甲辰"_big5), {}}};
  const std::string text = toUtf8(outcomeCheckText("2024-02-20T15:30", check));
  const std::vector<std::string> lines = linesOf(text);
  ASSERT_GE(lines.size(), 6u) << text;
  EXPECT_EQ(lines[0], "    應於 2024-02-20 15:30");
  EXPECT_EQ(lines[1],
            "      日 甲寅  寅：靜而逢值逢沖（二爻）、大象吉而受克，須待克神受克（五爻）、");
  // Continued under the first rule, each rule whole.
  EXPECT_EQ(lines[2], "                   世衰元靜，必然是元氣逢沖（三爻）、");
  EXPECT_EQ(lines[3], "                   大象凶而受克，須防克者逢生、伏神（二爻）、虛一待用");
  EXPECT_EQ(lines[4], "      月 丙寅  寅：伏神（二爻）");
  EXPECT_EQ(lines[5], "      年 甲辰  不在所列的應期");
  EXPECT_EQ(lines.size(), 6u) << text;
  for (const std::string& line : linesOf(outcomeCheckText("2024-02-20T15:30", check)))
    EXPECT_LE(line.size(), 80u) << toUtf8(line);  // Big5: a byte a column
}

TEST(TimingCheckTextTest, TheTallyLinesUpItsColumnsForEveryRule) {
  TimingTally tally;
  tally.checked = 999;
  tally.listed = {999, 999, 999};
  for (auto& counts : tally.byRule) counts = {999, 99, 9};
  tally.none = 999;
  const std::string big5 = tallyText({1200, 999, 100, 101}, tally);
  const std::vector<std::string> lines = linesOf(big5);
  ASSERT_EQ(lines.size(), 2u + 2u + kTimingRuleCount + 1u) << toUtf8(big5);
  EXPECT_EQ(toUtf8(lines[0]),
            "有日期的結果 1200 則，核對應期 999 則，存下時沒有用神 100 則，無法核對 101 則。");
  // Every row of numbers ends where the heading's last unit does.
  const std::size_t width = lines[2].size();
  for (std::size_t i = 2; i + 1 < lines.size(); ++i) {
    SCOPED_TRACE(toUtf8(lines[i]));
    EXPECT_EQ(lines[i].size(), width);
  }
  for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << toUtf8(line);
  // Without a checked outcome, the counts alone.
  EXPECT_EQ(toUtf8(tallyText({2, 0, 2, 0}, {})),
            "有日期的結果 2 則，核對應期 0 則，存下時沒有用神 2 則。\n");
}

}  // namespace
}  // namespace shiheng

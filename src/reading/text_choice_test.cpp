#include "reading/text_choice.h"

#include <gtest/gtest.h>

namespace shiheng {
namespace {

constexpr HexagramIndex kGou{43};    // 天風姤
constexpr HexagramIndex kDaGuo{27};  // 澤風大過
constexpr HexagramIndex kFu{23};     // 地雷復

Passage judgment(HexagramIndex h, bool leading = false) {
  return {h, Passage::kJudgment, leading};
}
Passage line(HexagramIndex h, int n, bool leading = false) {
  return {h, n, leading};
}

// 朱熹《易學啟蒙·考變占》, case by case on made-up pairs of hexagrams: which passages, in the
// book's order, and which one leads.
TEST(TextChoiceTest, ByTheNumberOfMovingLines) {
  struct Case {
    const char* rule;
    HexagramIndex primary, changed;
    unsigned moving;  // bit n - 1 for line n
    TextChoice expected;
  };
  const Case cases[] = {
      {"六爻皆不變：本卦彖辭", kGou, kGou, 0, {TextRule::kNoneMoves, {judgment(kGou, true)}, 1}},
      {"一爻變：本卦變爻辭",
       kGou,
       kDaGuo,
       0b000001,
       {TextRule::kOneMoves, {line(kGou, 1, true)}, 1}},
      {"一爻變，上爻", kGou, kDaGuo, 0b100000, {TextRule::kOneMoves, {line(kGou, 6, true)}, 1}},
      {"二爻變：本卦二變爻辭，以上爻為主",
       kGou,
       kDaGuo,
       0b010010,
       {TextRule::kTwoMove, {line(kGou, 2), line(kGou, 5, true)}, 2}},
      {"三爻變：本卦及之卦彖辭，本卦為貞",
       kGou,
       kDaGuo,
       0b100101,
       {TextRule::kThreeMove, {judgment(kGou, true), judgment(kDaGuo)}, 2}},
      {"四爻變：之卦二不變爻，以下爻為主",
       kGou,
       kDaGuo,
       0b011011,
       {TextRule::kFourMove, {line(kDaGuo, 3, true), line(kDaGuo, 6)}, 2}},
      {"五爻變：之卦不變爻",
       kGou,
       kDaGuo,
       0b111101,
       {TextRule::kFiveMove, {line(kDaGuo, 2, true)}, 1}},
      {"六爻變：餘卦占之卦彖辭",
       kGou,
       kFu,
       0b111111,
       {TextRule::kAllMove, {judgment(kFu, true)}, 1}},
      {"六爻變：乾占用九",
       kQian,
       kKun,
       0b111111,
       {TextRule::kAllMoveUse, {Passage{kQian, Passage::kAllLines, true}}, 1}},
      {"六爻變：坤占用六",
       kKun,
       kQian,
       0b111111,
       {TextRule::kAllMoveUse, {Passage{kKun, Passage::kAllLines, true}}, 1}},
      {"乾一爻變不占用九",
       kQian,
       HexagramIndex(43),
       0b000001,
       {TextRule::kOneMoves, {line(kQian, 1, true)}, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    const TextChoice got = chooseText(c.primary, c.changed, c.moving);
    EXPECT_EQ(got.rule, c.expected.rule);
    ASSERT_EQ(got.count, c.expected.count);
    for (std::size_t i = 0; i < got.count; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(got.passages[i].hexagram, c.expected.passages[i].hexagram);
      EXPECT_EQ(got.passages[i].line, c.expected.passages[i].line);
      EXPECT_EQ(got.passages[i].leading, c.expected.passages[i].leading);
    }
  }
}

}  // namespace
}  // namespace shiheng

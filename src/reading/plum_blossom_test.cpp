#include "reading/plum_blossom.h"

#include <gtest/gtest.h>

#include "chart/cast.h"

namespace shiheng {
namespace {

// 乾 0, 兌 1, 離 2, 震 3, 巽 4, 坎 5, 艮 6, 坤 7; 木 0, 火 1, 土 2, 金 3, 水 4.
constexpr TrigramIndex kQianT{0}, kDui{1}, kLi{2}, kZhen{3}, kXun{4}, kKan{5}, kGen{6}, kKunT{7};
constexpr ElementIndex kWood{0}, kFire{1}, kEarth{2}, kMetal{3};

TEST(PlumBlossomTest, TrigramElementsAreThePalaces) {
  // 乾兌金，離火，震巽木，坎水，艮坤土: the same elements as the trigram table's.
  const TrigramTable trigrams = buildTrigramTable();
  for (int t = 0; t < 8; ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(big5Name(elementOf(TrigramIndex(t))),
              trigrams.records[static_cast<std::size_t>(t)].element);
  }
}

TEST(PlumBlossomTest, UseToBody) {
  struct Case {
    const char* relation;
    ElementIndex body, use;
    ToBody expected;
  };
  const Case cases[] = {
      {"木生火：用生體", kFire, kWood, ToBody::kGenerates},
      {"火剋金：體剋用", kFire, kMetal, ToBody::kBodyControls},
      {"比和", kMetal, kMetal, ToBody::kSame},
      {"土生金：體生用", kEarth, kMetal, ToBody::kBodyGenerates},
      {"木剋土：用剋體", kEarth, kWood, ToBody::kControls},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.relation);
    EXPECT_EQ(toBody(c.body, c.use), c.expected);
  }
}

// A cast made from the numbers of 梅花易數, read as the run reads it.
PlumBlossom readCast(const RollYao& values, ElementIndex month) {
  const CastLines cast = makeCastLines(values);
  int moving = 0;
  for (std::size_t row = 0; row < 6; ++row)
    if (cast.lines[row].moving()) moving = 6 - static_cast<int>(row);
  return plumBlossom(cast.primaryPattern(), moving, month);
}

TEST(PlumBlossomTest, TimeAndNumberCasts) {
  struct Case {
    const char* cast;
    RollYao values;
    ElementIndex month;
    PlumBlossom expected;
  };
  const Case cases[] = {
      // 2024-03-01 10:30: 甲辰 5 + 正月 1 + 廿一 21 = 27, 離 above; + 巳 6 = 33, 乾 below, the
      // third
      // line moves: 火天大有. 體 離火 in a 寅 month (木生火): 相. 用 乾金: 體剋用; 互 兌 over 乾,
      // both
      // 金; 乾 changes into 兌, 金.
      {"時間起卦 2024-03-01 10:30：火天大有三爻動",
       castFromTime(5, 1, 21, 6),
       kWood,
       {kLi,
        kQianT,
        ToBody::kBodyControls,
        {kDui, kQianT},
        {ToBody::kBodyControls, ToBody::kBodyControls},
        kDui,
        ToBody::kBodyControls,
        Strength::kAssisted}},
      // 3 離 over 5 巽, 8 mod 6 = 2: 火風鼎, the second line. 體 離火, 用 巽木: 用生體; 互 兌 over
      // 乾, 金: 體剋; 巽 changes into 艮, 土: 體生. In a 申 month (金) 火 controls the month: 囚.
      {"--numbers 3 5：火風鼎二爻動",
       castFromNumbers(3, 5, std::nullopt),
       kMetal,
       {kLi,
        kXun,
        ToBody::kGenerates,
        {kDui, kQianT},
        {ToBody::kBodyControls, ToBody::kBodyControls},
        kGen,
        ToBody::kBodyGenerates,
        Strength::kConfined}},
      // 1 乾 over 8 坤, the fifth line: 天地否. 體 坤土, 用 乾金: 體生用; 互 巽木 剋體 over 艮土
      // 比和; 乾 changes into 離, 火: 生體. In a 辰 month (土): 旺.
      {"--numbers 1 8 5：天地否五爻動",
       castFromNumbers(1, 8, 5),
       kEarth,
       {kKunT,
        kQianT,
        ToBody::kBodyGenerates,
        {kXun, kGen},
        {ToBody::kControls, ToBody::kSame},
        kLi,
        ToBody::kGenerates,
        Strength::kProsperous}},
      // 4 震 over 8 坤, 12 mod 6 = 0 is 6: 雷地豫, the top line. 體 坤土, 用 震木: 用剋體. In a 寅
      // month 木 controls 土: 死. 互 坎水 體剋 over 艮土 比和; 震 changes into 離: 生體.
      {"--numbers 4 8：雷地豫上爻動",
       castFromNumbers(4, 8, std::nullopt),
       kWood,
       {kKunT,
        kZhen,
        ToBody::kControls,
        {kKan, kGen},
        {ToBody::kBodyControls, ToBody::kSame},
        kLi,
        ToBody::kGenerates,
        Strength::kDead}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cast);
    const PlumBlossom got = readCast(c.values, c.month);
    EXPECT_EQ(got.body, c.expected.body);
    EXPECT_EQ(got.use, c.expected.use);
    EXPECT_EQ(got.relation, c.expected.relation);
    EXPECT_EQ(got.nuclear, c.expected.nuclear);
    EXPECT_EQ(got.nuclearRelation, c.expected.nuclearRelation);
    EXPECT_EQ(got.changed, c.expected.changed);
    EXPECT_EQ(got.changedRelation, c.expected.changedRelation);
    EXPECT_EQ(got.bodyStrength, c.expected.bodyStrength);
  }
}

}  // namespace
}  // namespace shiheng

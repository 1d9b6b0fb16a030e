#include "reading/spirits.h"

#include <gtest/gtest.h>

#include <string>

#include "vocabulary/big5.h"
#include "vocabulary/names.h"

namespace shiheng {
namespace {

std::string names(BranchSet set) {
  std::string text;
  for (int b = 0; b < 12; ++b)
    if (set.has(BranchIndex(b))) text += toUtf8(big5Name(BranchIndex(b)));
  return text;
}

BranchIndex branch(std::string_view big5) {
  for (int b = 0; b < 12; ++b)
    if (big5Name(BranchIndex(b)) == big5) return BranchIndex(b);
  ADD_FAILURE() << "no branch " << toUtf8(big5);
  return {};
}

std::string spirit(const SpiritBranches& all, Spirit s) {
  return names(all[static_cast<std::size_t>(s)]);
}

TEST(SpiritsTest, ByTheDayStem) {
  // 貴人 as the verse gives it: 甲戊庚牛羊，乙己鼠猴鄉，丙丁豬雞位，壬癸兔蛇藏，六辛逢虎馬
  // (牛丑 羊未 鼠子 猴申 豬亥 雞酉 兔卯 蛇巳 虎寅 馬午), listed in cycle order from 子.
  struct Case {
    std::string_view day;
    const char *noble, *salary, *blade, *scholar;
  };
  const Case cases[] = {
      {"甲子"_big5, "丑未", "寅", "卯", "巳"}, {"乙丑"_big5, "子申", "卯", "辰", "午"},
      {"丙寅"_big5, "酉亥", "巳", "午", "申"}, {"丁卯"_big5, "酉亥", "午", "未", "酉"},
      {"戊辰"_big5, "丑未", "巳", "午", "申"}, {"己巳"_big5, "子申", "午", "未", "酉"},
      {"庚午"_big5, "丑未", "申", "酉", "亥"}, {"辛未"_big5, "寅午", "酉", "戌", "子"},
      {"壬申"_big5, "卯巳", "亥", "子", "寅"}, {"癸酉"_big5, "卯巳", "子", "丑", "卯"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(toUtf8(c.day));
    const SpiritBranches s = spirits(stemBranchOf(c.day), branchNamed("寅"_big5));
    EXPECT_EQ(spirit(s, Spirit::kNoble), c.noble);
    EXPECT_EQ(spirit(s, Spirit::kSalary), c.salary);
    EXPECT_EQ(spirit(s, Spirit::kBlade), c.blade);
    EXPECT_EQ(spirit(s, Spirit::kScholar), c.scholar);
  }
}

TEST(SpiritsTest, ByTheDayBranchTriad) {
  // 申子辰馬在寅, 桃花在酉, 華蓋在辰, 將星在子, 劫煞在巳, 災煞在午; and so round the triads.
  struct Case {
    std::string_view triad;
    const char *horse, *peach, *canopy, *general, *robbery, *disaster;
  };
  const Case cases[] = {
      {"申子辰"_big5, "寅", "酉", "辰", "子", "巳", "午"},
      {"寅午戌"_big5, "申", "卯", "戌", "午", "亥", "子"},
      {"巳酉丑"_big5, "亥", "午", "丑", "酉", "寅", "卯"},
      {"亥卯未"_big5, "巳", "子", "未", "卯", "申", "酉"},
  };
  for (const Case& c : cases)
    for (std::size_t i = 0; i < c.triad.size(); i += 2) {
      SCOPED_TRACE(toUtf8(c.triad.substr(i, 2)));
      // Any stem: these rules read the branch alone.
      const SpiritBranches s =
          spirits({StemIndex(3), branch(c.triad.substr(i, 2))}, branchNamed("寅"_big5));
      EXPECT_EQ(spirit(s, Spirit::kPostHorse), c.horse);
      EXPECT_EQ(spirit(s, Spirit::kPeach), c.peach);
      EXPECT_EQ(spirit(s, Spirit::kCanopy), c.canopy);
      EXPECT_EQ(spirit(s, Spirit::kGeneral), c.general);
      EXPECT_EQ(spirit(s, Spirit::kRobbery), c.robbery);
      EXPECT_EQ(spirit(s, Spirit::kDisaster), c.disaster);
    }
}

TEST(SpiritsTest, HealerIsTheBranchBeforeTheMonth) {
  const auto healer = [](std::string_view month) {
    return spirit(spirits(stemBranchOf("甲子"_big5), branch(month)), Spirit::kHealer);
  };
  EXPECT_EQ(healer("寅"_big5), "丑");
  EXPECT_EQ(healer("子"_big5), "亥");
  EXPECT_EQ(healer("亥"_big5), "戌");
}

TEST(SpiritsTest, TheStarsOnABranch) {
  // 甲子 day in the 寅 month: 丑 holds 貴人 and 天醫, 寅 the 祿神 and 驛馬.
  const SpiritBranches all = spirits(stemBranchOf("甲子"_big5), branchNamed("寅"_big5));
  const auto on = [&](BranchIndex b) {
    std::string text;
    spiritsOn(all, b).forEach([&](Spirit s) { text += name(s, Script::traditional); });
    return text;
  };
  EXPECT_EQ(on(branchNamed("丑"_big5)), "貴人天醫");
  EXPECT_EQ(on(branchNamed("寅"_big5)), "祿神驛馬");
  EXPECT_EQ(on(branchNamed("申"_big5)), "");
}

TEST(SpiritsTest, TheStarsOfEveryBranchAtOnceAreThoseOnEachBranch) {
  // Every day of the sixty and every month: the table the reading takes holds what spiritsOn says.
  for (int day = 0; day < 60; ++day)
    for (int month = 0; month < 12; ++month) {
      const StemBranch d{StemIndex(day), BranchIndex(day)};
      const SpiritBranches all = spirits(d, BranchIndex(month));
      const SpiritsByBranch table = spiritsByBranch(all);
      for (int b = 0; b < 12; ++b) {
        SCOPED_TRACE(testing::Message() << "day " << day << " month " << month << " branch " << b);
        EXPECT_EQ(table[static_cast<std::size_t>(b)], spiritsOn(all, BranchIndex(b)));
      }
    }
}

}  // namespace
}  // namespace shiheng

#include "reading/use_god.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shiheng {
namespace {

TEST(UseGodTest, LineChoiceWhenTheRelativeShowsTwice) {
  // 兩現章: 「舍其休囚，用其旺相，舍其靜爻，而用動爻，舍其月破，而用不破，舍其旬空，用其不空，
  // 舍其被傷，用其不傷。此古法也」; then 世, 應 and the lower line. Each rule decides once, where
  // the ones before it see no difference; the void or broken twin is kept for the timing.
  const UseCandidate plain2{.line = 2}, plain5{.line = 5};
  struct Case {
    const char* rule;
    std::vector<UseCandidate> candidates;
    int line;
    UseRule decided;
    std::vector<int> timing;
  };
  const Case cases[] = {
      {"獨現：空破亦是用神，無他爻可列", {{.line = 5, .isVoid = true}}, 5, UseRule::kOnly, {}},
      {"舍其休囚，用其旺相：旺相者雖靜、雖持世者在",
       {{.line = 2, .moving = true, .self = true}, {.line = 5, .strong = true}},
       5,
       UseRule::kStrong,
       {}},
      {"舍其靜爻，而用動爻（暗動亦動）",
       {{.line = 2, .strong = true}, {.line = 5, .strong = true, .moving = true}},
       5,
       UseRule::kMoving,
       {}},
      {"舍其月破，而用不破；破者為應期之候",
       {{.line = 2, .broken = true}, {.line = 5, .isVoid = true}},
       5,
       UseRule::kNotBroken,
       {2}},
      {"舍其旬空，用其不空", {plain2, {.line = 5, .isVoid = true}}, 2, UseRule::kNotVoid, {5}},
      {"舍其被傷，用其不傷", {{.line = 2, .harmed = true}, plain5}, 5, UseRule::kUnharmed, {}},
      {"書所不言：持世者為先", {plain2, {.line = 5, .self = true}}, 5, UseRule::kSelf, {}},
      {"書所不言：持應者次之", {{.line = 2, .response = true}, plain5}, 2, UseRule::kResponse, {}},
      {"不能分，取下爻", {plain2, plain5}, 2, UseRule::kLower, {}},
      {"三現：兩旺動者再論空，餘下兩爻取下",
       {{.line = 1, .strong = true, .moving = true},
        {.line = 3, .strong = true, .moving = true, .isVoid = true},
        {.line = 4, .strong = true},
        {.line = 6, .strong = true, .moving = true}},
       1,
       UseRule::kLower,
       {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    const UseChoice choice = chooseUseLine(c.candidates);
    EXPECT_EQ(choice.line, c.line);
    EXPECT_EQ(choice.rule, c.decided);
    EXPECT_EQ(choice.timing, c.timing);
  }
}

TEST(UseGodTest, AbsentRelativeFromTheMonthOrTheDayFirst) {
  // 飛伏神章: 「如於寅卯月占者，則以日月為用神，倘非寅卯月，須在宮首卦…尋之」.
  struct Case {
    bool month, day, hidden;
    UseRule rule;
  };
  const Case cases[] = {
      {true, true, true, UseRule::kMonth},    {false, true, true, UseRule::kDay},
      {false, false, true, UseRule::kHidden}, {false, false, false, UseRule::kAbsent},
      {true, false, false, UseRule::kMonth},
  };
  for (const Case& c : cases)
    EXPECT_EQ(absentUseGod(c.month, c.day, c.hidden), c.rule) << c.month << c.day << c.hidden;
}

TEST(UseGodTest, RolesByElement) {
  // 生用神者為原神，剋用神者為忌神，生忌神者為仇神; the use god's own element and the one it
  // generates (閒神) have none. Elements: 木 0 火 1 土 2 金 3 水 4.
  const ElementIndex wood(0), fire(1), earth(2), metal(3), water(4);
  EXPECT_EQ(roleOf(wood, water), Role::kSource);  // 水生木
  EXPECT_EQ(roleOf(wood, metal), Role::kTaboo);   // 金剋木
  EXPECT_EQ(roleOf(wood, earth), Role::kEnemy);   // 土生金
  EXPECT_EQ(roleOf(wood, wood), std::nullopt);
  EXPECT_EQ(roleOf(wood, fire), std::nullopt);     // 木生火: 閒神
  EXPECT_EQ(roleOf(metal, earth), Role::kSource);  // 妻財 of a 火 palace is 金: 土生金
  EXPECT_EQ(roleOf(metal, fire), Role::kTaboo);
  EXPECT_EQ(roleOf(metal, wood), Role::kEnemy);
  EXPECT_EQ(toUseGod(water, metal), ToUseGod::kGenerates);
  EXPECT_EQ(toUseGod(water, earth), ToUseGod::kControls);
  EXPECT_EQ(toUseGod(water, wood), ToUseGod::kGeneratedBy);
  EXPECT_EQ(toUseGod(water, fire), ToUseGod::kControlledBy);
  EXPECT_EQ(toUseGod(water, water), ToUseGod::kSame);
}

}  // namespace
}  // namespace shiheng

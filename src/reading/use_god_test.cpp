#include "reading/use_god.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shiheng {
namespace {

TEST(UseGodTest, LineChoiceWhenTheRelativeShowsTwice) {
  // Each tie-break decides once; the ones before it see no difference between the lines.
  const UseCandidate plain2{.line = 2}, plain5{.line = 5};
  struct Case {
    const char* rule;
    std::vector<UseCandidate> candidates;
    int line;
    UseRule decided;
    std::vector<int> timing;
  };
  const Case cases[] = {
      {"獨現", {plain5}, 5, UseRule::kOnly, {}},
      {"動爻為先：取動不取靜",
       {plain2, {.line = 5, .moving = true, .presides = true}},
       5,
       UseRule::kMoving,
       {}},
      {"臨月臨日者為先", {{.line = 2, .presides = true}, plain5}, 2, UseRule::kPresiding, {}},
      {"持世者為先", {plain2, {.line = 5, .self = true}}, 5, UseRule::kSelf, {}},
      {"持應者次之", {{.line = 2, .response = true}, plain5}, 2, UseRule::kResponse, {}},
      {"空破者讓不空不破者；空破者為應期之候",
       {{.line = 2, .voidOrBroken = true}, plain5},
       5,
       UseRule::kNotVoidOrBroken,
       {2}},
      {"受日沖或動爻沖者讓之", {{.line = 2, .harmed = true}, plain5}, 5, UseRule::kUnharmed, {}},
      {"不能分，取下爻", {plain2, plain5}, 2, UseRule::kLower, {}},
      {"三現：兩動者再論空破，餘下兩爻取下",
       {{.line = 1, .moving = true},
        {.line = 3, .moving = true, .voidOrBroken = true},
        plain5,
        {.line = 6, .moving = true}},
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

#include "reading/able.h"

#include <gtest/gtest.h>

#include <string>

namespace shiheng {
namespace {

std::string because(AbleWhys set) {
  std::string text;
  set.forEach([&](AbleWhy why) {
    if (!text.empty()) text += "、";
    text += name(why, Script::traditional);
  });
  return text;
}

Changes change(Change c) {
  Changes set;
  set.add(c);
  return set;
}

TEST(AbleTest, SourceAndTabooByTheChapter) {
  // 元神忌神衰旺章, each case by its line of the chapter. `able` holds when an able case holds and
  // no other does; moving together decides alone; every case that holds is named.
  constexpr Role S = Role::kSource, T = Role::kTaboo;
  struct Case {
    const char* quote;
    AbleFacts facts;
    bool able;
    const char* because;
  };
  const Case cases[] = {
      {"元神旺相…一也", {.role = S, .strong = true}, true, "旺相"},
      {"元神休囚不動：得日生亦不能生", {.role = S, .helped = true}, false, "得生扶、休囚不動"},
      {"元神動，化回頭生，及化進神者，二也",
       {.role = S, .moving = true, .change = change(Change::kReturnGenerates)},
       true,
       "化回頭生"},
      {"元神長生、帝旺於日辰，三也",
       {.role = S, .strong = true, .atDay = Growth::kBirth},
       true,
       "旺相、長生於日"},
      {"元神與忌神同動，四也：衰而化退亦能生",
       {.role = S, .moving = true, .change = change(Change::kRetreating), .tabooMoves = true},
       true,
       "與忌神同動、衰化退神"},
      {"元神旺動，臨空、化空，五也",
       {.role = S, .strong = true, .moving = true, .voidAtAll = true},
       true,
       "旺相、旺動不為空"},
      {"或動而休囚，又被傷剋：日沖亦傷",
       {.role = S, .moving = true, .clashed = true},
       false,
       "動而休囚受傷"},
      {"元神休囚，又逢旬空、月破，二也",
       {.role = S, .isVoid = true, .voidAtAll = true},
       false,
       "休囚不動、臨空破"},
      {"元神入三墓，五也：旺相亦然",
       {.role = S, .strong = true, .tombInMoving = true},
       false,
       "旺相、入墓"},
      {"元神衰而又絕，四也", {.role = S, .atDay = Growth::kCut}, false, "休囚不動、衰而絕"},
      {"元神休囚，動而化絕、化剋、化破、化散，六也",
       {.role = S, .moving = true, .change = change(Change::kOppose)},
       false,
       "化絕剋破散"},
      {"旺相者化剋，元神不在六者之列",
       {.role = S, .strong = true, .moving = true, .change = change(Change::kReturnControls)},
       true,
       "旺相"},
      {"忌神動，化絕、化剋、化破、化散，六也：旺相亦然",
       {.role = T, .strong = true, .moving = true, .change = change(Change::kReturnControls)},
       false,
       "旺相、化絕剋破散"},
      {"忌神靜，臨空破，二也", {.role = T, .strong = true, .broken = true}, false, "旺相、臨空破"},
      {"忌神與仇神同動，五也", {.role = T, .moving = true, .enemyMoves = true}, true, "與仇神同動"},
      {"忌神與元神同動，七也：旺相、與仇神同動亦不能剋",
       {.role = T, .strong = true, .moving = true, .sourceMoves = true, .enemyMoves = true},
       false,
       "旺相、與仇神同動、與原神同動"},
      {"動而休囚，被日月動爻剋，一也",
       {.role = T, .moving = true, .change = change(Change::kAdvancing), .controlled = true},
       false,
       "化進神、動而休囚受傷"},
      {"忌神被沖而不被剋者，不在此列",
       {.role = T, .moving = true, .change = change(Change::kAdvancing), .clashed = true},
       true,
       "化進神"},
      {"兩者皆不合：無力可言", {.role = T, .moving = true}, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quote);
    const Ability a = ability(c.facts);
    EXPECT_EQ(a.able, c.able);
    EXPECT_EQ(because(a.because), c.because);
  }
}

}  // namespace
}  // namespace shiheng

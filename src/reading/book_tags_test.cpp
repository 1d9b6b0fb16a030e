#include "reading/book_tags.h"

#include <gtest/gtest.h>

#include <string>

namespace shiheng {
namespace {

BranchIndex branch(std::string_view utf8) {
  for (int b = 0; b < 12; ++b)
    if (name(BranchIndex(b), Script::traditional) == utf8) return BranchIndex(b);
  ADD_FAILURE() << "no branch " << utf8;
  return {};
}

template <class E>
std::string joined(FlagSet<E> set) {
  std::string text;
  set.forEach([&](E e) { text += name(e, Script::traditional); });
  return text.empty() ? "-" : text;
}

// 月破章: 「目下雖破，出月則不破，今日雖破，實破之日則不破，合之日則不破 … 惟靜而不動又無日辰
// 動爻生助者則到底而破矣」.
TEST(BookTagsTest, TrueAndFalseBreaks) {
  struct Case {
    const char* rule;
    bool broken, moves, dayHelps, movingHelps;
    std::optional<BreakKind> kind;
  };
  const Case cases[] = {
      {"不破", false, false, false, false, std::nullopt},
      {"靜而不動，無日辰動爻生助：到底而破", true, false, false, false, BreakKind::kTrue},
      {"動而逢破：神兆機於動", true, true, false, false, BreakKind::kFalse},
      {"日辰生助", true, false, true, false, BreakKind::kFalse},
      {"動爻生助", true, false, false, true, BreakKind::kFalse},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    EXPECT_EQ(breakKind(c.broken, c.moves, c.dayHelps, c.movingHelps), c.kind);
  }
}

// 六合章: 「爻靜或與日月動爻合者得合而起 … 爻動或與日月 … 合者謂之動逢合而絆住 … 爻動與動爻相合
// … 與我和好 … 爻動化出之爻回頭相合者，謂之化扶」.
TEST(BookTagsTest, Combinations) {
  struct Case {
    const char* rule;
    bool moves;
    CombinedBy by;
    const char* names;
  };
  const Case cases[] = {
      {"靜爻逢月合：合起", false, {.month = true}, "合起"},
      {"靜爻逢日合：合起", false, {.day = true}, "合起"},
      {"靜爻逢動爻合：合起", false, {.movingLine = true}, "合起"},
      {"靜爻無合", false, {}, "-"},
      {"動爻逢日合：合絆", true, {.day = true}, "合絆"},
      {"動爻逢月合：合絆", true, {.month = true}, "合絆"},
      {"動爻與動爻相合：合好", true, {.movingLine = true}, "合好"},
      {"動爻化出之爻回頭相合：化扶", true, {.changedLine = true}, "化扶"},
      {"逢日合又化扶，兩者皆論", true, {.day = true, .changedLine = true}, "合絆化扶"},
      {"動爻無合", true, {}, "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    EXPECT_EQ(joined(combinations(c.moves, c.by)), c.names);
  }
}

// 動散章: 「旺相者，沖之不散；有氣者，沖之不散；休囚者，間有沖散」.
TEST(BookTagsTest, ScatteredByTheDay) {
  struct Case {
    const char* rule;
    bool moves, dayClashes;
    Strength strength;
    bool helped;
    bool scattered;
  };
  const Case cases[] = {
      {"休囚動爻逢日沖，無生扶：沖散", true, true, Strength::kConfined, false, true},
      {"死亦散", true, true, Strength::kDead, false, true},
      {"旺相者沖之不散", true, true, Strength::kProsperous, false, false},
      {"相亦不散", true, true, Strength::kAssisted, false, false},
      {"有氣者沖之不散", true, true, Strength::kResting, true, false},
      {"不逢日沖", true, false, Strength::kDead, false, false},
      {"靜爻逢日沖為暗動或日破，不言散", false, true, Strength::kDead, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    EXPECT_EQ(scattered(c.moves, c.dayClashes, c.strength, c.helped), c.scattered);
  }
}

// 生旺墓絕章 and 隨鬼入墓章: a line is entombed in the day (墓於日) or in a moving line (動爻墓);
// 世 in a moving 官鬼 is 隨鬼入墓; the clash of the tomb opens it.
TEST(BookTagsTest, Tombs) {
  MovingLines moving;
  moving.add(3, branch("辰"), true);   // a moving 辰 on 三爻, 官鬼
  moving.add(5, branch("未"), false);  // a moving 未 on 五爻
  struct Case {
    const char* rule;
    const char* line;
    int lineNumber;
    bool holdsSelf;
    const char* day;
    const char* tomb;  // "辰 日 3 隨鬼 開戌", or "-"
  };
  const Case cases[] = {
      {"火墓於戌日", "午", 1, false, "戌", "戌 日 開辰"},
      {"水墓於動爻辰", "子", 2, false, "寅", "辰 3 開戌"},
      {"世爻水墓於動官鬼：隨鬼入墓", "子", 2, true, "寅", "辰 3 隨鬼 開戌"},
      {"墓於日又墓於動爻", "亥", 4, false, "辰", "辰 日 3 開戌"},
      {"木墓於動爻未", "寅", 1, false, "子", "未 5 開丑"},
      {"三爻之伏神或變爻不墓於本爻之動辰", "子", 3, false, "寅", "-"},
      {"不墓於己", "辰", 3, false, "寅", "-"},
      {"土墓於辰，辰日臨之非墓", "辰", 6, false, "辰", "-"},
      {"金墓於丑，無丑", "酉", 6, false, "子", "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    const auto t = tomb(branch(c.line), c.lineNumber, c.holdsSelf, branch(c.day), moving);
    std::string text = "-";
    if (t) {
      text = std::string(name(t->branch, Script::traditional));
      if (t->atDay) text += " 日";
      for (int n = 1; n <= 6; ++n)
        if (t->lines & (1u << (n - 1))) text += " " + std::to_string(n);
      if (t->withGhost) text += " 隨鬼";
      text += " 開" + std::string(name(t->opener(), Script::traditional));
    }
    EXPECT_EQ(text, c.tomb);
  }
}

// 世 and 應, the use god and 世: the elements' generation and control, which way, and the
// branches' 合 and 沖.
TEST(BookTagsTest, BondsBetweenTwoParties) {
  struct Case {
    const char* first;
    const char* second;
    const char* bonds;
  };
  const Case cases[] = {
      {"午", "未", "生相合"},    // 火生土, 午未合
      {"子", "丑", "剋相合"},    // 丑土剋子水: the second controls the first
      {"寅", "申", "剋相沖"},    // 申金剋寅木
      {"辰", "戌", "比和相沖"},  // both 土
      {"酉", "酉", "比和"},     {"亥", "卯", "生"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + c.second);
    EXPECT_EQ(joined(bonds(branch(c.first), branch(c.second))), c.bonds);
  }
  // Which way: 午 generates 未; 丑 controls 子; 亥 generates 卯, 卯 is generated by 亥.
  EXPECT_TRUE(bonds(branch("午"), branch("未")).has(Bond::kGenerates));
  EXPECT_TRUE(bonds(branch("子"), branch("丑")).has(Bond::kControlledBy));
  EXPECT_TRUE(bonds(branch("寅"), branch("申")).has(Bond::kControlledBy));
  EXPECT_TRUE(bonds(branch("卯"), branch("亥")).has(Bond::kGeneratedBy));
  EXPECT_TRUE(bonds(branch("申"), branch("寅")).has(Bond::kControls));
}

// 六合章: 「必要世爻在局者為美 … 局生世爻為吉，局克世爻為凶」.
TEST(BookTagsTest, TriadTowardsSelf) {
  const ElementIndex wood(0), fire(1), earth(2), metal(3), water(4);
  EXPECT_EQ(toSelf(fire, earth, true), ToSelf::kMember);
  EXPECT_EQ(toSelf(fire, earth, false), ToSelf::kGenerates);
  EXPECT_EQ(toSelf(metal, wood, false), ToSelf::kControls);
  EXPECT_EQ(toSelf(water, metal, false), ToSelf::kGeneratedBy);
  EXPECT_EQ(toSelf(wood, metal, false), ToSelf::kControlledBy);
  EXPECT_EQ(toSelf(water, water, false), ToSelf::kSame);
}

}  // namespace
}  // namespace shiheng

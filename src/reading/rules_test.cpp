/*
 * Checks each rule in reading/rules.h against tables written as the classics write them, in
 * two-byte Big5 names that the helpers turn into cycle indexes at run time. Pair relations, the
 * change tags and the growth stages are checked over every ordered pair or every branch, so an
 * unlisted pair that holds also fails. Sets of tags are compared as the concatenated names of
 * their flags, so expected strings must follow the order in which FlagSet::forEach visits them.
 * The hexagram tests take branches from each record's najia and its self line from shiYing.
 */
#include "reading/rules.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "chart/chart.h"
#include "hexagram/hexagram.h"
#include "vocabulary/big5.h"
#include "vocabulary/cycle.h"
#include "vocabulary/names.h"

namespace shiheng {
namespace {

// Test tables name branches and elements as the classics do; these read them at run time.
BranchIndex branch(std::string_view big5) {
  // Scans all twelve names. On no match, ADD_FAILURE records a non-fatal failure and the default
  // index comes back, so the test runs on and its later checks compare against that default.
  for (int b = 0; b < 12; ++b)
    if (big5Name(BranchIndex(b)) == big5) return BranchIndex(b);
  ADD_FAILURE() << "no branch " << toUtf8(big5);
  return {};
}
ElementIndex element(std::string_view big5) {
  for (int e = 0; e < 5; ++e)
    if (big5Name(ElementIndex(e)) == big5) return ElementIndex(e);
  ADD_FAILURE() << "no element " << toUtf8(big5);
  return {};
}
// "子丑 寅亥": pairs of branch names.
std::vector<std::pair<BranchIndex, BranchIndex>> pairs(std::string_view big5) {
  std::vector<std::pair<BranchIndex, BranchIndex>> list;
  // Each pair is two two-byte names and then a space, hence the stride of 5; the bound `i + 4 <=
  // size` lets the last pair end the string without a space. "子丑 寅亥" is 9 bytes and yields pairs
  // at bytes 0 and 5.
  for (std::size_t i = 0; i + 4 <= big5.size(); i += 5)
    list.emplace_back(branch(big5.substr(i, 2)), branch(big5.substr(i + 2, 2)));
  return list;
}
template <class E>
std::string joined(FlagSet<E> set) {
  std::string text;
  // Joins the flag names in forEach order, so expected strings such as "生刑害" must list them in
  // that order.
  set.forEach([&](E e) { text += big5Name(e); });
  return text;
}
std::string pairName(BranchIndex a, BranchIndex b) {
  return toUtf8(big5Name(a)) + toUtf8(big5Name(b));
}

// Index arithmetic wraps: 11 + 1 is 0, and the difference of two indexes is a count of steps mod
// 12, so 1 − 3 gives 10, not −2.
static_assert(BranchIndex(11) + 1 == BranchIndex(0) && BranchIndex(0) - 1 == BranchIndex(11));
static_assert(BranchIndex(1) - BranchIndex(3) == 10 && StemIndex(-1) == StemIndex(9));
// Adding to a StemBranch moves stem and branch together, so 癸亥 (9, 11) plus one wraps both to the
// default value, 甲子.
static_assert(StemBranch{StemIndex(9), BranchIndex(11)} + 1 == StemBranch{});  // 癸亥, 甲子
static_assert(elementOf(branchNamed("辰"_big5)) == elementNamed("土"_big5));
static_assert(generates(elementNamed("水"_big5), elementNamed("木"_big5)));
static_assert(controls(elementNamed("金"_big5), elementNamed("木"_big5)));

TEST(RulesTest, VoidPairsOfTheSixDecades) {
  struct Decade {
    std::string_view first;  // the 甲 day that opens it
    std::string_view voids;
  };
  const Decade decades[] = {
      {"甲子"_big5, "戌亥"_big5}, {"甲戌"_big5, "申酉"_big5}, {"甲申"_big5, "午未"_big5},
      {"甲午"_big5, "辰巳"_big5}, {"甲辰"_big5, "寅卯"_big5}, {"甲寅"_big5, "子丑"_big5},
  };
  for (const Decade& d : decades) {
    for (int k = 0; k < 10; ++k) {
      // A decade is the ten days from its 甲 day; k = 9 from 甲子 reaches 癸酉, and all ten share the
      // voids 戌亥.
      const StemBranch day = stemBranchOf(d.first) + k;
      const std::string name = std::string(big5Name(day.stem)) + std::string(big5Name(day.branch));
      SCOPED_TRACE(toUtf8(name));
      const auto voids = voidBranches(day);
      // The two void names are joined as voids[0] then voids[1], so the order they are returned in
      // is checked too.
      EXPECT_EQ(std::string(big5Name(voids[0])) + std::string(big5Name(voids[1])), d.voids);
    }
  }
}

TEST(RulesTest, StrengthBySeason) {
  // 春木旺 火相 水休 金囚 土死, and so on round the seasons; 辰戌丑未 months are 土.
  struct Season {
    std::string_view months;
    std::string_view prosperous, assisted, resting, confined, dead;
  };
  const Season seasons[] = {
      {"寅卯"_big5, "木"_big5, "火"_big5, "水"_big5, "金"_big5, "土"_big5},
      {"巳午"_big5, "火"_big5, "土"_big5, "木"_big5, "水"_big5, "金"_big5},
      {"申酉"_big5, "金"_big5, "水"_big5, "土"_big5, "火"_big5, "木"_big5},
      {"亥子"_big5, "水"_big5, "木"_big5, "金"_big5, "土"_big5, "火"_big5},
      {"辰戌丑未"_big5, "土"_big5, "金"_big5, "火"_big5, "木"_big5, "水"_big5},
  };
  for (const Season& s : seasons)
    for (std::size_t m = 0; m < s.months.size(); m += 2) {
      const ElementIndex month = elementOf(branch(s.months.substr(m, 2)));
      SCOPED_TRACE(toUtf8(s.months.substr(m, 2)));
      // strength indexes its table by the steps from the month's element to the line's: a 寅 month
      // is 木, 火 is one step on, and step 1 is kAssisted, which is 春火相.
      EXPECT_EQ(strength(month, element(s.prosperous)), Strength::kProsperous);
      EXPECT_EQ(strength(month, element(s.assisted)), Strength::kAssisted);
      EXPECT_EQ(strength(month, element(s.resting)), Strength::kResting);
      EXPECT_EQ(strength(month, element(s.confined)), Strength::kConfined);
      EXPECT_EQ(strength(month, element(s.dead)), Strength::kDead);
    }
}

// Each pair relation holds for exactly the classical pairs, in either order.
TEST(RulesTest, BranchPairsAreTheClassicalOnes) {
  struct Relation {
    const char* what;
    bool (*holds)(BranchIndex, BranchIndex);
    std::string_view classical;
  };
  const Relation relations[] = {
      {"六合", combines, "子丑 寅亥 卯戌 辰酉 巳申 午未"_big5},
      {"六沖", clashes, "子午 丑未 寅申 卯酉 辰戌 巳亥"_big5},
      {"六害", harms, "子未 丑午 寅巳 卯辰 申亥 酉戌"_big5},
      // 寅刑巳、巳刑申、申刑寅；丑刑戌、戌刑未、未刑丑；子卯相刑；辰午酉亥自刑.
      {"三刑", punishes, "寅巳 巳申 申寅 丑戌 戌未 未丑 子卯 辰辰 午午 酉酉 亥亥"_big5},
  };
  for (const Relation& r : relations) {
    SCOPED_TRACE(r.what);
    const auto listed = pairs(r.classical);
    for (int a = 0; a < 12; ++a)
      for (int b = 0; b < 12; ++b) {
        // A listed pair counts in either order, so each relation must be symmetric; the 刑 list
        // names one direction and the self pairs such as 辰辰 cover the diagonal.
        bool expected = false;
        for (const auto& [x, y] : listed)
          expected = expected || (x == BranchIndex(a) && y == BranchIndex(b)) ||
                     (x == BranchIndex(b) && y == BranchIndex(a));
        EXPECT_EQ(r.holds(BranchIndex(a), BranchIndex(b)), expected)
            << pairName(BranchIndex(a), BranchIndex(b));
      }
  }
}

TEST(RulesTest, MonthAndDayTags) {
  struct Case {
    std::string_view by, line, tags;
  };
  // Traced, 寅→巳 is 木 generating 火 (生), a listed 刑 pair, and places 2 + 5 = 7 (害); 卯→子 gets only 刑,
  // since the 子's 水 generates 卯's 木, not the other way.
  const Case cases[] = {
      {"寅"_big5, "戌"_big5, "剋"_big5},
      {"寅"_big5, "申"_big5, "沖刑"_big5},
      {"巳"_big5, "申"_big5, "剋合刑"_big5},
      {"寅"_big5, "巳"_big5, "生刑害"_big5},
      // 爻與日月同也: the month's or day's own branch is 臨, never 扶, and 辰 is not 自刑 by its
      // own month (自刑 needs two lines).
      {"辰"_big5, "辰"_big5, "臨"_big5},
      {"寅"_big5, "寅"_big5, "臨"_big5},
      {"卯"_big5, "寅"_big5, "扶"_big5},
      {"子"_big5, "午"_big5, "剋沖"_big5},
      {"未"_big5, "丑"_big5, "扶沖刑"_big5},
      {"子"_big5, "丑"_big5, "合"_big5},
      {"午"_big5, "丑"_big5, "生害"_big5},
      {"子"_big5, "卯"_big5, "生刑"_big5},
      {"卯"_big5, "子"_big5, "刑"_big5},
      {"亥"_big5, "寅"_big5, "生合"_big5},
      {"酉"_big5, "戌"_big5, "害"_big5},
      {"子"_big5, "戌"_big5, ""_big5},
      {"戌"_big5, "子"_big5, "剋"_big5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(toUtf8(c.by) + toUtf8(c.line));
    // An empty expected string means no tag at all, as for 子 and 戌.
    EXPECT_EQ(toUtf8(joined(tags(branch(c.by), branch(c.line)))), toUtf8(c.tags));
  }
}

TEST(RulesTest, GrowthStages) {
  // 木長生在亥, and the twelve stages follow branch by branch.
  const std::string_view wood = "亥子丑寅卯辰巳午未申酉戌"_big5;
  for (int stage = 0; stage < 12; ++stage) {
    // Each name is two bytes; stage k must come out as Growth value k, since growth counts steps
    // from the birth branch: 木 is born at 亥 (11), and 子 (0) is 0 − 11 = 1 step on.
    const auto at = static_cast<std::size_t>(2 * stage);
    EXPECT_EQ(growth(element("木"_big5), branch(wood.substr(at, 2))), static_cast<Growth>(stage))
        << toUtf8(wood.substr(at, 2));
  }
  struct Case {
    std::string_view element, birth, peak, tomb, cut;
  };
  const Case cases[] = {
      {"木"_big5, "亥"_big5, "卯"_big5, "未"_big5, "申"_big5},
      {"火"_big5, "寅"_big5, "午"_big5, "戌"_big5, "亥"_big5},
      {"金"_big5, "巳"_big5, "酉"_big5, "丑"_big5, "寅"_big5},
      {"水"_big5, "申"_big5, "子"_big5, "辰"_big5, "巳"_big5},
      {"土"_big5, "申"_big5, "子"_big5, "辰"_big5, "巳"_big5},  // 水土同宮
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(toUtf8(c.element));
    const ElementIndex e = element(c.element);
    EXPECT_EQ(growth(e, branch(c.birth)), Growth::kBirth);
    EXPECT_EQ(growth(e, branch(c.peak)), Growth::kPeak);
    EXPECT_EQ(growth(e, branch(c.tomb)), Growth::kTomb);
    EXPECT_EQ(growth(e, branch(c.cut)), Growth::kCut);
  }
}

TEST(RulesTest, AdvancingAndRetreatingAreTheClassicalPairs) {
  const auto advancing = pairs("亥子 寅卯 巳午 申酉 丑辰 辰未 未戌 戌丑"_big5);
  // Voids and month are fixed here; only the advancing and retreating flags are checked, and
  // neither reads them.
  const std::array<BranchIndex, 2> noVoid{branch("戌"_big5), branch("亥"_big5)};
  for (int a = 0; a < 12; ++a)
    for (int b = 0; b < 12; ++b) {
      const BranchIndex b1(a), b2(b);
      bool forward = false, backward = false;
      for (const auto& [x, y] : advancing) {
        forward = forward || (x == b1 && y == b2);
        // A retreat is an advance read backward: 未→戌 advances, so 戌→未 retreats.
        backward = backward || (x == b2 && y == b1);
      }
      const Changes c = changes(b1, b2, noVoid, branch("辰"_big5));
      EXPECT_EQ(c.has(Change::kAdvancing), forward) << pairName(b1, b2);
      EXPECT_EQ(c.has(Change::kRetreating), backward) << pairName(b1, b2);
    }
}

TEST(RulesTest, ChangeTags) {
  struct Case {
    std::string_view from, to, voids, month, tags;
  };
  const Case cases[] = {
      {"戌"_big5, "未"_big5, "戌亥"_big5, "寅"_big5, "退神"_big5},
      {"亥"_big5, "子"_big5, "申酉"_big5, "寅"_big5, "進神"_big5},
      {"寅"_big5, "申"_big5, "子丑"_big5, "卯"_big5, "回頭剋化絕反吟"_big5},
      {"午"_big5, "亥"_big5, "戌亥"_big5, "巳"_big5, "回頭剋化空化破化絕"_big5},
      {"卯"_big5, "子"_big5, "戌亥"_big5, "午"_big5, "回頭生化破"_big5},
      {"寅"_big5, "未"_big5, "戌亥"_big5, "午"_big5, "化墓"_big5},
      {"酉"_big5, "丑"_big5, "辰巳"_big5, "午"_big5, "回頭生化墓"_big5},
      {"子"_big5, "辰"_big5, "辰巳"_big5, "戌"_big5, "回頭剋化空化破化墓"_big5},
      {"寅"_big5, "寅"_big5, "子丑"_big5, "子"_big5, "伏吟"_big5},
      {"辰"_big5, "辰"_big5, "寅卯"_big5, "子"_big5, "化墓伏吟"_big5},
      {"丑"_big5, "未"_big5, "寅卯"_big5, "子"_big5, "反吟"_big5},  // 丑 advances to 辰, not 未
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(toUtf8(c.from) + "→" + toUtf8(c.to));
    // Splits the two void names, two bytes each.
    const std::array<BranchIndex, 2> voids{branch(c.voids.substr(0, 2)),
                                           branch(c.voids.substr(2, 2))};
    EXPECT_EQ(toUtf8(joined(changes(branch(c.from), branch(c.to), voids, branch(c.month)))),
              toUtf8(c.tags));
  }
}

TEST(RulesTest, FlyingAndHidden) {
  struct Case {
    std::string_view flyingLine, hidden;
    Flying expected;
  };
  const Case cases[] = {
      {"水"_big5, "木"_big5, Flying::kFlyingGenerates},
      {"金"_big5, "木"_big5, Flying::kFlyingControls},
      {"木"_big5, "水"_big5, Flying::kHiddenGenerates},
      {"木"_big5, "金"_big5, Flying::kHiddenControls},
      {"土"_big5, "土"_big5, Flying::kSame},
  };
  // flying tries generation before control and falls back to kSame only when neither element
  // generates or controls the other.
  for (const Case& c : cases)
    EXPECT_EQ(flying(element(c.flyingLine), element(c.hidden)), c.expected)
        << toUtf8(c.flyingLine) << toUtf8(c.hidden);
}

// From each hexagram's own Najia, the classical ten six-clash and eight six-harmony hexagrams.
TEST(RulesTest, SixClashAndSixHarmonyHexagrams) {
  std::vector<std::string> clash, harmony;
  for (const Hexagram& h : buildHexagramTable().records) {
    std::array<BranchIndex, 6> rows;
    const SixStemBranches lines =
        najia(TrigramIndex(h.upper().number - 1), TrigramIndex(h.lower().number - 1));
    for (std::size_t row = 0; row < 6; ++row) rows[row] = lines[row].branch;
    if (sixClash(rows)) clash.push_back(toUtf8(h.name()));
    if (sixCombine(rows)) harmony.push_back(toUtf8(h.name()));
  }
  // In the order of the table of hexagrams.
  EXPECT_EQ(clash, (std::vector<std::string>{"乾為天", "坤為地", "天雷無妄", "坎為水", "離為火",
                                             "雷天大壯", "震為雷", "艮為山", "巽為風", "兌為澤"}));
  EXPECT_EQ(harmony, (std::vector<std::string>{"地天泰", "天地否", "雷地豫", "山火賁", "地雷復",
                                               "澤水困", "火山旅", "水澤節"}));
}

TEST(RulesTest, BodyCountsFromZiOrWuToTheSelfLine) {
  struct Case {
    std::string_view hexagram, body;
  };
  const Case cases[] = {
      {"天風姤"_big5, "午"_big5},    // self on line 1, yin: 午
      {"乾為天"_big5, "巳"_big5},    // self on line 6, yang: 子 丑 寅 卯 辰 巳
      {"坤為地"_big5, "亥"_big5},    // self on line 6, yin: 午 未 申 酉 戌 亥
      {"地天泰"_big5, "寅"_big5},    // self on line 3, yang
      {"天地否"_big5, "申"_big5},    // self on line 3, yin
      {"火天大有"_big5, "寅"_big5},  // self on line 3, yang
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(toUtf8(c.hexagram));
    for (const Hexagram& h : buildHexagramTable().records) {
      if (h.name() != c.hexagram) continue;
      const int self = h.shiYing().self;
      // Line number self counts from the bottom and rows from the top, so row 6 − self is the self
      // line; for 地天泰, self 3 is yang and body counts 子 + 2 = 寅.
      EXPECT_EQ(body(self, h.pattern().yang(6 - self)), branch(c.body));
    }
  }
}

}  // namespace
}  // namespace shiheng

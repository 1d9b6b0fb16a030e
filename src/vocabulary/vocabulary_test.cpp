#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "vocabulary/branch.h"
#include "vocabulary/cycle.h"
#include "vocabulary/element.h"
#include "vocabulary/stem.h"

namespace shiheng {
namespace {

constexpr StemTable kStems = buildStemTable();
constexpr BranchTable kBranches = buildBranchTable();
constexpr ElementTable kElements = buildElementTable();

// Stems five apart and branches six apart share their pre-heaven number; the literal tables
// must keep that series.
static_assert([] {
  for (std::uint32_t n = 1; n <= 5; ++n)
    if (kStems.byNumber(n).preHeavenNumber != kStems.byNumber(n + 5).preHeavenNumber ||
        kStems.byNumber(n).element == kStems.byNumber(n + 5).element)
      return false;
  for (std::uint32_t n = 1; n <= 6; ++n)
    if (kBranches.byNumber(n).preHeavenNumber != kBranches.byNumber(n + 6).preHeavenNumber)
      return false;
  for (std::uint32_t n = 1; n <= 12; ++n)
    if (kBranches.byNumber(n).number != static_cast<std::int32_t>(n) ||
        kBranches.byNumber(n).yinYang != (n % 2 ? "陽"_big5 : "陰"_big5))
      return false;
  return true;
}());

// Places wrap around the cycle whatever the sign and size of the steps, as the remainder taken in
// wide integers says.
template <class Index>
void expectWrapsAsTheRemainder() {
  constexpr long long n = Index::kSize;
  const auto onCycle = [](long long x) { return static_cast<int>((x % n + n) % n); };
  std::vector<int> steps{std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                         -1'000'003, 1'000'003};
  for (int s = static_cast<int>(-3 * n) - 1; s <= 3 * n + 1; ++s) steps.push_back(s);
  for (const int s : steps) {
    SCOPED_TRACE(testing::Message() << "cycle of " << n << ", steps " << s);
    EXPECT_EQ(Index(s).place(), onCycle(s));
    for (int p = 0; p < n; ++p) {
      const Index at(p);
      EXPECT_EQ((at + s).place(), onCycle(p + static_cast<long long>(s)));
      EXPECT_EQ((at - s).place(), onCycle(p - static_cast<long long>(s)));
      EXPECT_EQ(Index(s) - at, onCycle(static_cast<long long>(s) - p));
    }
  }
}

TEST(CycleIndexTest, ArithmeticWrapsAroundEachCycle) {
  expectWrapsAsTheRemainder<StemIndex>();
  expectWrapsAsTheRemainder<BranchIndex>();
  expectWrapsAsTheRemainder<ElementIndex>();
}

TEST(StemTableTest, LooksUpByNameAndNumber) {
  EXPECT_EQ(kStems.byName("丙"_big5), (Stem{3, "丙"_big5, "陽"_big5, "火"_big5, 7}));
  EXPECT_EQ(kStems.byName("癸"_big5), (Stem{10, "癸"_big5, "陰"_big5, "水"_big5, 5}));
  EXPECT_EQ(kStems.byNumber(1).name, "甲"_big5);
  EXPECT_EQ(kStems.byNumber(10).name, "癸"_big5);
}

TEST(BranchTableTest, LooksUpByNameAndNumber) {
  EXPECT_EQ(kBranches.byName("子"_big5),
            (Branch{1, "子"_big5, "陽"_big5, "水"_big5, 9, "仲"_big5}));
  EXPECT_EQ(kBranches.byName("亥"_big5),
            (Branch{12, "亥"_big5, "陰"_big5, "水"_big5, 4, "孟"_big5}));
  EXPECT_EQ(kBranches.byName("戌"_big5).seasonRank, "季"_big5);
  EXPECT_EQ(kBranches.byNumber(12).name, "亥"_big5);
}

TEST(VocabularyTest, NamesThatAreNotRecordsFallBackToTheFirstRecord) {
  for (std::string_view name : {""_big5, "乙未"_big5, "乙 "_big5, "甲子"_big5,
                                std::string_view("乙")}) {  // the last in UTF-8
    SCOPED_TRACE(toUtf8(name));
    EXPECT_EQ(kStems.byName(name), kStems.records[0]);
  }
  for (std::string_view name : {""_big5, "甲子"_big5, "甲"_big5, "子 "_big5}) {
    SCOPED_TRACE(toUtf8(name));
    EXPECT_EQ(kBranches.byName(name).element, "水"_big5);
  }
  for (std::string_view name : {""_big5, "陽"_big5}) EXPECT_EQ(kElements.byName(name).number, 1);
}

TEST(VocabularyTest, NumbersOutsideTheTableThrowRangeErrors) {
  for (std::uint32_t n : {0u, 11u}) {
    try {
      kStems.byNumber(n);
      ADD_FAILURE() << n;
    } catch (const std::out_of_range& e) {
      EXPECT_STREQ(e.what(), "array<>: index out of range");
    }
  }
  EXPECT_THROW(kBranches.byNumber(0), std::out_of_range);
  EXPECT_THROW(kBranches.byNumber(13), std::out_of_range);
  EXPECT_NO_THROW(kBranches.byNumber(12));
}

TEST(ElementTableTest, RelationFollowsTheGeneratingAndControllingCycles) {
  // The whole relation: first element down the side, second across 木 火 土 金 水.
  constexpr std::string_view kNames[] = {"木"_big5, "火"_big5, "土"_big5, "金"_big5, "水"_big5};
  const std::string_view same = "同我"_big5, genMe = "生我"_big5, ctlMe = "剋我"_big5,
                         iCtl = "我剋"_big5, iGen = "我生"_big5;
  const std::string_view kExpected[5][5] = {
      {same, iGen, iCtl, ctlMe, genMe},  // 木
      {genMe, same, iGen, iCtl, ctlMe},  // 火
      {ctlMe, genMe, same, iGen, iCtl},  // 土
      {iCtl, ctlMe, genMe, same, iGen},  // 金
      {iGen, iCtl, ctlMe, genMe, same},  // 水
  };
  for (int a = 0; a < 5; ++a)
    for (int b = 0; b < 5; ++b) {
      SCOPED_TRACE(toUtf8(kNames[a]) + toUtf8(kNames[b]));
      EXPECT_EQ(ElementTable::relation(kElements.byName(kNames[a]), kElements.byName(kNames[b])),
                kExpected[a][b]);
    }
  const Element earth = kElements.byName("土"_big5);
  EXPECT_EQ(earth.birthNumber, 5);
  EXPECT_EQ(earth.completionNumber, 10);
  EXPECT_EQ(ElementTable::relation({9, "", 0, 0}, earth), "");  // not a record of the table
}

}  // namespace
}  // namespace shiheng

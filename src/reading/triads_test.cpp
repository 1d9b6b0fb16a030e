#include "reading/triads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shiheng {
namespace {

constexpr TriadSource kMoving = TriadSource::kMoving, kHidden = TriadSource::kHiddenMoving,
                      kChanged = TriadSource::kChanged, kStill = TriadSource::kStill,
                      kMonth = TriadSource::kMonth, kDay = TriadSource::kDay;

TriadBranch at(std::string_view branch, TriadSource from, int line = 0) {
  for (int b = 0; b < 12; ++b)
    if (name(BranchIndex(b), Script::traditional) == branch) return {BranchIndex(b), from, line};
  ADD_FAILURE() << "no branch " << branch;
  return {};
}

// "水 申動1 子變1 辰月 (缺子)": what a triad shows.
std::string describe(const Triad& t) {
  std::string text(name(t.element, Script::traditional));
  for (const TriadBranch& b : t.branches) {
    text += " " + std::string(name(b.branch, Script::traditional)) +
            std::string(name(b.from, Script::traditional));
    if (b.line) text += std::to_string(b.line);
  }
  if (t.missing) text += " 缺" + std::string(name(*t.missing, Script::traditional));
  return text;
}

TEST(TriadsTest, SourcesAndConditions) {
  struct Case {
    const char* rule;
    std::vector<TriadBranch> sources;
    std::vector<std::string> triads;
  };
  const Case cases[] = {
      {"三爻皆動成局",
       {at("申", kMoving, 1), at("子", kMoving, 3), at("辰", kMoving, 5)},
       {"水 申動1 子動3 辰動5"}},
      {"暗動亦動",
       {at("亥", kHidden, 2), at("卯", kMoving, 4), at("未", kMoving, 6)},
       {"木 亥暗動2 卯動4 未動6"}},
      {"動爻與變爻",
       {at("寅", kMoving, 1), at("午", kMoving, 2), at("戌", kChanged, 4)},
       {"火 寅動1 午動2 戌變4"}},
      {"兩爻動一爻不動亦成合局",
       {at("巳", kMoving, 1), at("酉", kStill, 3), at("丑", kMoving, 5)},
       {"金 巳動1 酉靜3 丑動5"}},
      {"月建補一支",
       {at("申", kMoving, 1), at("子", kMoving, 3), at("辰", kMonth)},
       {"水 申動1 子動3 辰月"}},
      {"日辰補一支",
       {at("申", kDay), at("子", kMoving, 3), at("辰", kMoving, 4)},
       {"水 申日 子動3 辰動4"}},
      {"一爻動與其變爻、月建：只一動爻，不成局",
       {at("申", kMoving, 1), at("子", kChanged, 1), at("辰", kMonth)},
       {}},
      // 六合章: 「內卦初爻、三爻動而變出爻成三合」; the same with the outer 四爻 and 六爻.
      {"內卦初爻、三爻動而變出爻成三合",
       {at("申", kMoving, 1), at("子", kMoving, 3), at("辰", kChanged, 3)},
       {"水 申動1 子動3 辰變3"}},
      {"大有：上爻巳、四爻酉動，酉化丑",
       {at("巳", kMoving, 6), at("酉", kMoving, 4), at("丑", kChanged, 4), at("戌", kChanged, 6)},
       {"金 巳動6 酉動4 丑變4"}},
      {"一明動一暗動亦作兩爻動",
       {at("寅", kHidden, 2), at("午", kMoving, 5), at("戌", kChanged, 5)},
       {"火 寅暗動2 午動5 戌變5"}},
      {"兩靜爻不成局", {at("申", kMoving, 1), at("子", kStill, 3), at("辰", kStill, 4)}, {}},
      {"一動一月一日，動爻不足兩", {at("申", kMoving, 1), at("子", kMonth), at("辰", kDay)}, {}},
      {"虛一待用：缺中神", {at("申", kMoving, 1), at("辰", kStill, 4)}, {"水 申動1 辰靜4 缺子"}},
      {"虛一待用：兩端之外亦論", {at("卯", kMonth), at("未", kMoving, 6)}, {"木 卯月 未動6 缺亥"}},
      {"無動爻不待", {at("卯", kMonth), at("未", kStill, 6)}, {}},
      {"一爻與其變爻不成半合", {at("卯", kMoving, 2), at("未", kChanged, 2)}, {}},
      {"兩局並見，各依其五行",
       {at("寅", kMoving, 1), at("午", kMoving, 2), at("戌", kDay), at("酉", kMoving, 4),
        at("丑", kMonth)},
       {"火 寅動1 午動2 戌日", "金 酉動4 丑月 缺巳"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    std::vector<std::string> found;
    for (const Triad& t : triads(c.sources)) {
      found.push_back(describe(t));
      EXPECT_EQ(t.full, !t.missing);
    }
    EXPECT_EQ(found, c.triads);
  }
}

// 「三合局中若有一空破者，待填滿之日月成之。有一爻入墓者待衝開之日成之」.
TEST(TriadsTest, WhatAMemberWaitsFor) {
  const BranchIndex yin(2), xu(10), chen(4);
  struct Case {
    const char* rule;
    bool isVoid, broken;
    std::optional<BranchIndex> tomb;
    std::optional<TriadWait> because;
    BranchIndex day;
  };
  const Case cases[] = {
      {"空者待填實之日", true, false, std::nullopt, TriadWait::kVoid, yin},
      {"破者待實破之日", false, true, std::nullopt, TriadWait::kBroken, yin},
      {"入墓者待沖開之日：墓在戌，辰日沖開", false, false, xu, TriadWait::kTomb, chen},
      {"無空破墓者不待", false, false, std::nullopt, std::nullopt, yin},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    const auto w = memberWait(yin, c.isVoid, c.broken, c.tomb);
    ASSERT_EQ(w.has_value(), c.because.has_value());
    if (!w) continue;
    EXPECT_EQ(w->because, *c.because);
    EXPECT_EQ(w->day, c.day);
  }
}

}  // namespace
}  // namespace shiheng

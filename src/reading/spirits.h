// The stars (神煞) of the day and the month: for each, the branches it falls on.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <string_view>

#include "reading/rules.h"
#include "vocabulary/big5.h"
#include "vocabulary/cycle.h"
#include "vocabulary/names.h"

namespace shiheng {

using Spirits = FlagSet<Spirit>;
using SpiritBranches = std::array<BranchSet, kSpiritCount>;  // by Spirit

namespace spirits_detail {

// A rule by the day stem, written as the classics list it: stems, then the branches they take.
// "甲戊庚丑未 乙己子申"_big5 gives 丑未 to 甲, 戊 and 庚, and 子申 to 乙 and 己.
consteval std::array<BranchSet, 10> byStem(std::string_view big5) {
  std::array<BranchSet, 10> table{};
  for (std::size_t i = 0; i < big5.size();) {
    std::array<bool, 10> stems{};
    for (; i < big5.size() && big5[i] != ' '; i += 2) {
      const std::string_view name = big5.substr(i, 2);
      bool isStem = false;
      for (const Stem& s : buildStemTable().records) isStem = isStem || s.name == name;
      if (isStem) {
        stems[static_cast<std::size_t>(stemNamed(name).place())] = true;
      } else {
        for (std::size_t s = 0; s < stems.size(); ++s)
          if (stems[s]) table[s].add(branchNamed(name));
      }
    }
    ++i;
  }
  return table;
}

// The four triads (三合局), in the order that the triad rules list their branches.
inline constexpr std::array<BranchSet, 4> kTriads{
    branchesNamed("申子辰"_big5), branchesNamed("寅午戌"_big5), branchesNamed("巳酉丑"_big5),
    branchesNamed("亥卯未"_big5)};

// A rule by the day branch: one branch for each triad, in the order of kTriads.
consteval std::array<BranchIndex, 4> byTriad(std::string_view big5) {
  return {branchNamed(big5.substr(0, 2)), branchNamed(big5.substr(2, 2)),
          branchNamed(big5.substr(4, 2)), branchNamed(big5.substr(6, 2))};
}

// 甲戊庚牛羊，乙己鼠猴鄉，丙丁豬雞位，壬癸兔蛇藏，六辛逢虎馬.
inline constexpr auto kNoble = byStem("甲戊庚丑未 乙己子申 丙丁亥酉 壬癸卯巳 辛午寅"_big5);
inline constexpr auto kSalary = byStem("甲寅 乙卯 丙巳 丁午 戊巳 己午 庚申 辛酉 壬亥 癸子"_big5);
inline constexpr auto kScholar = byStem("甲巳 乙午 丙申 丁酉 戊申 己酉 庚亥 辛子 壬寅 癸卯"_big5);

static_assert(
    [] {
      for (std::size_t s = 0; s < 10; ++s)
        if (std::popcount(kNoble[s].bits) != 2 || std::popcount(kSalary[s].bits) != 1 ||
            std::popcount(kScholar[s].bits) != 1)
          return false;
      return true;
    }(),
    "two 貴人, one 祿神 and one 文昌 for every stem");

inline constexpr auto kPostHorse = byTriad("寅申亥巳"_big5);
inline constexpr auto kPeach = byTriad("酉卯午子"_big5);
inline constexpr auto kCanopy = byTriad("辰戌丑未"_big5);
inline constexpr auto kGeneral = byTriad("子午酉卯"_big5);
inline constexpr auto kRobbery = byTriad("巳亥寅申"_big5);
inline constexpr auto kDisaster = byTriad("午子卯酉"_big5);

static_assert(
    [] {
      std::uint16_t seen = 0;
      for (BranchSet t : kTriads) {
        if ((seen & t.bits) != 0) return false;
        seen = static_cast<std::uint16_t>(seen | t.bits);
      }
      return seen == 0xFFF;
    }(),
    "every branch belongs to one triad");

constexpr std::size_t triadOf(BranchIndex b) {
  for (std::size_t t = 0; t < kTriads.size(); ++t)
    if (kTriads[t].has(b)) return t;
  return 0;  // unreachable: the triads hold every branch
}

constexpr BranchSet only(BranchIndex b) {
  BranchSet s;
  s.add(b);
  return s;
}

}  // namespace spirits_detail

constexpr SpiritBranches spirits(StemBranch day, BranchIndex month) {
  using namespace spirits_detail;
  const auto stem = static_cast<std::size_t>(day.stem.place());
  const std::size_t triad = triadOf(day.branch);
  BranchSet blade;  // 羊刃: the branch after the 祿神, for all ten stems
  for (int b = 0; b < 12; ++b)
    if (kSalary[stem].has(BranchIndex(b))) blade.add(BranchIndex(b + 1));
  return {kNoble[stem],           kSalary[stem],           blade,
          kScholar[stem],         only(kPostHorse[triad]), only(kPeach[triad]),
          only(kCanopy[triad]),   only(kGeneral[triad]),   only(kRobbery[triad]),
          only(kDisaster[triad]), only(month - 1)};  // 天醫: the branch before the month's
}

// The stars that fall on branch `b`.
constexpr Spirits spiritsOn(const SpiritBranches& all, BranchIndex b) {
  Spirits on;
  for (std::size_t s = 0; s < all.size(); ++s)
    if (all[s].has(b)) on.add(static_cast<Spirit>(s));
  return on;
}

// The stars on each branch, by place: spiritsOn for all twelve at once, for a reading that asks
// it of every line.
using SpiritsByBranch = std::array<Spirits, 12>;

constexpr SpiritsByBranch spiritsByBranch(const SpiritBranches& all) {
  SpiritsByBranch on{};
  for (std::size_t s = 0; s < all.size(); ++s)
    for (unsigned rest = all[s].bits; rest != 0; rest &= rest - 1)
      on[static_cast<std::size_t>(std::countr_zero(rest))].add(static_cast<Spirit>(s));
  return on;
}

}  // namespace shiheng

// The hexagram record (卦) and the table of all 64.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "hexagram/trigram.h"
#include "vocabulary/big5.h"
#include "vocabulary/names.h"

namespace shiheng {

// Six lines: bit r holds the line drawn on chart row r, that is line 6 - r, set for yang.
// Row 0 is the top line.
struct LinePattern {
  std::uint8_t bits = 0;  // [0:63]

  constexpr bool yang(int row) const { return (bits >> row & 1) != 0; }

  // Six digits from bit 5 to bit 0: lines 1 to 6, bottom line first.
  constexpr std::string text() const {
    std::string s;
    for (int row = 5; row >= 0; --row) s += yang(row) ? '1' : '0';
    return s;
  }
  static constexpr LinePattern fromText(std::string_view digits) {
    LinePattern p;
    for (char c : digits) p.bits = static_cast<std::uint8_t>((p.bits << 1 | (c == '1')) & 0x3F);
    return p;
  }

  friend constexpr bool operator==(LinePattern, LinePattern) = default;
};

// The set of line numbers (1 bottom .. 6 top) as a pattern.
constexpr LinePattern linesOf(std::initializer_list<int> lineNumbers) {
  LinePattern p;
  for (int line : lineNumbers) p.bits = static_cast<std::uint8_t>(p.bits | 1 << (6 - line));
  return p;
}

// Self (世) and response (應) line numbers, counted from the bottom.
struct ShiYing {
  std::int32_t self;
  std::int32_t response;
  friend constexpr bool operator==(ShiYing, ShiYing) = default;
};

struct GenerationRule {
  std::string_view label;
  ShiYing shiYing;
  LinePattern
      changedFromPure;  // the lines in which the hexagram differs from its palace's pure one
};

// By generation code [0:7].
inline constexpr std::array<GenerationRule, 8> kGenerations{{
    {"本宮卦"_big5, {6, 3}, linesOf({})},
    {"一世卦"_big5, {1, 4}, linesOf({1})},
    {"二世卦"_big5, {2, 5}, linesOf({1, 2})},
    {"三世卦"_big5, {3, 6}, linesOf({1, 2, 3})},
    {"四世卦"_big5, {4, 1}, linesOf({1, 2, 3, 4})},
    {"五世卦"_big5, {5, 2}, linesOf({1, 2, 3, 4, 5})},
    {"遊魂卦"_big5, {4, 1}, linesOf({1, 2, 3, 5})},
    {"歸魂卦"_big5, {3, 6}, linesOf({5})},
}};

class Hexagram {
 public:
  constexpr Hexagram() = default;
  constexpr Hexagram(Trigram lower, Trigram upper, std::int32_t number, std::string_view name,
                     std::string_view palace, std::int32_t generation)
      : lower_(lower),
        upper_(upper),
        number_(number),
        name_(name),
        palace_(palace),
        generation_(generation) {}

  constexpr Trigram lower() const { return lower_; }
  constexpr Trigram upper() const { return upper_; }
  constexpr std::int32_t number() const { return number_; }  // [1:64]
  constexpr std::string_view name() const { return name_; }
  constexpr std::string_view palace() const { return palace_; }      // a trigram name
  constexpr std::int32_t generation() const { return generation_; }  // [0:7]

  constexpr LinePattern pattern() const {
    return {static_cast<std::uint8_t>(lower_.pattern << 3 | upper_.pattern)};
  }
  constexpr ShiYing shiYing() const {
    return validGeneration() ? kGenerations[static_cast<std::size_t>(generation_)].shiYing
                             : ShiYing{};
  }
  constexpr std::string_view generationLabel() const {
    return validGeneration() ? kGenerations[static_cast<std::size_t>(generation_)].label
                             : std::string_view{};
  }

  // The place in the table, and in the vocabulary's names.
  constexpr HexagramIndex index() const { return HexagramIndex(number_ - 1); }

  friend constexpr bool operator==(const Hexagram&, const Hexagram&) = default;

 private:
  constexpr bool validGeneration() const { return generation_ >= 0 && generation_ < 8; }

  Trigram lower_{};
  Trigram upper_{};
  std::int32_t number_ = 0;
  std::string_view name_;
  std::string_view palace_;
  std::int32_t generation_ = 0;
};

struct HexagramRow {
  std::int32_t number;
  std::string_view name;
  std::string_view upper;  // trigram names
  std::string_view lower;
  std::string_view palace;
  std::int32_t generation;
};

// clang-format off
inline constexpr std::array<HexagramRow, 64> kHexagramRows{{
      {1, "乾為天"_big5, "乾"_big5, "乾"_big5, "乾"_big5, 0},
      {2, "坤為地"_big5, "坤"_big5, "坤"_big5, "坤"_big5, 0},
      {3, "水雷屯"_big5, "坎"_big5, "震"_big5, "坎"_big5, 2},
      {4, "山水蒙"_big5, "艮"_big5, "坎"_big5, "離"_big5, 4},
      {5, "水天需"_big5, "坎"_big5, "乾"_big5, "坤"_big5, 6},
      {6, "天水訟"_big5, "乾"_big5, "坎"_big5, "離"_big5, 6},
      {7, "地水師"_big5, "坤"_big5, "坎"_big5, "坎"_big5, 7},
      {8, "水地比"_big5, "坎"_big5, "坤"_big5, "坤"_big5, 7},
      {9, "風天小畜"_big5, "巽"_big5, "乾"_big5, "巽"_big5, 1},
      {10, "天澤履"_big5, "乾"_big5, "兌"_big5, "艮"_big5, 5},
      {11, "地天泰"_big5, "坤"_big5, "乾"_big5, "坤"_big5, 3},
      {12, "天地否"_big5, "乾"_big5, "坤"_big5, "乾"_big5, 3},
      {13, "天火同人"_big5, "乾"_big5, "離"_big5, "離"_big5, 7},
      {14, "火天大有"_big5, "離"_big5, "乾"_big5, "乾"_big5, 7},
      {15, "地山謙"_big5, "坤"_big5, "艮"_big5, "兌"_big5, 5},
      {16, "雷地豫"_big5, "震"_big5, "坤"_big5, "震"_big5, 1},
      {17, "澤雷隨"_big5, "兌"_big5, "震"_big5, "震"_big5, 7},
      {18, "山風蠱"_big5, "艮"_big5, "巽"_big5, "巽"_big5, 7},
      {19, "地澤臨"_big5, "坤"_big5, "兌"_big5, "坤"_big5, 2},
      {20, "風地觀"_big5, "巽"_big5, "坤"_big5, "乾"_big5, 4},
      {21, "火雷噬嗑"_big5, "離"_big5, "震"_big5, "巽"_big5, 5},
      {22, "山火賁"_big5, "艮"_big5, "離"_big5, "艮"_big5, 1},
      {23, "山地剝"_big5, "艮"_big5, "坤"_big5, "乾"_big5, 5},
      {24, "地雷復"_big5, "坤"_big5, "震"_big5, "坤"_big5, 1},
      {25, "天雷無妄"_big5, "乾"_big5, "震"_big5, "巽"_big5, 4},
      {26, "山天大畜"_big5, "艮"_big5, "乾"_big5, "艮"_big5, 2},
      {27, "山雷頤"_big5, "艮"_big5, "震"_big5, "巽"_big5, 6},
      {28, "澤風大過"_big5, "兌"_big5, "巽"_big5, "震"_big5, 6},
      {29, "坎為水"_big5, "坎"_big5, "坎"_big5, "坎"_big5, 0},
      {30, "離為火"_big5, "離"_big5, "離"_big5, "離"_big5, 0},
      {31, "澤山咸"_big5, "兌"_big5, "艮"_big5, "兌"_big5, 3},
      {32, "雷風恆"_big5, "震"_big5, "巽"_big5, "震"_big5, 3},
      {33, "天山遯"_big5, "乾"_big5, "艮"_big5, "乾"_big5, 2},
      {34, "雷天大壯"_big5, "震"_big5, "乾"_big5, "坤"_big5, 4},
      {35, "火地晉"_big5, "離"_big5, "坤"_big5, "乾"_big5, 6},
      {36, "地火明夷"_big5, "坤"_big5, "離"_big5, "坎"_big5, 6},
      {37, "風火家人"_big5, "巽"_big5, "離"_big5, "巽"_big5, 2},
      {38, "火澤睽"_big5, "離"_big5, "兌"_big5, "艮"_big5, 4},
      {39, "水山蹇"_big5, "坎"_big5, "艮"_big5, "兌"_big5, 4},
      {40, "雷水解"_big5, "震"_big5, "坎"_big5, "震"_big5, 2},
      {41, "山澤損"_big5, "艮"_big5, "兌"_big5, "艮"_big5, 3},
      {42, "風雷益"_big5, "巽"_big5, "震"_big5, "巽"_big5, 3},
      {43, "澤天夬"_big5, "兌"_big5, "乾"_big5, "坤"_big5, 5},
      {44, "天風姤"_big5, "乾"_big5, "巽"_big5, "乾"_big5, 1},
      {45, "澤地萃"_big5, "兌"_big5, "坤"_big5, "兌"_big5, 2},
      {46, "地風升"_big5, "坤"_big5, "巽"_big5, "震"_big5, 4},
      {47, "澤水困"_big5, "兌"_big5, "坎"_big5, "兌"_big5, 1},
      {48, "水風井"_big5, "坎"_big5, "巽"_big5, "震"_big5, 5},
      {49, "澤火革"_big5, "兌"_big5, "離"_big5, "坎"_big5, 4},
      {50, "火風鼎"_big5, "離"_big5, "巽"_big5, "離"_big5, 2},
      {51, "震為雷"_big5, "震"_big5, "震"_big5, "震"_big5, 0},
      {52, "艮為山"_big5, "艮"_big5, "艮"_big5, "艮"_big5, 0},
      {53, "風山漸"_big5, "巽"_big5, "艮"_big5, "艮"_big5, 7},
      {54, "雷澤歸妹"_big5, "震"_big5, "兌"_big5, "兌"_big5, 7},
      {55, "雷火豐"_big5, "震"_big5, "離"_big5, "坎"_big5, 5},
      {56, "火山旅"_big5, "離"_big5, "艮"_big5, "離"_big5, 1},
      {57, "巽為風"_big5, "巽"_big5, "巽"_big5, "巽"_big5, 0},
      {58, "兌為澤"_big5, "兌"_big5, "兌"_big5, "兌"_big5, 0},
      {59, "風水渙"_big5, "巽"_big5, "坎"_big5, "離"_big5, 5},
      {60, "水澤節"_big5, "坎"_big5, "兌"_big5, "坎"_big5, 1},
      {61, "風澤中孚"_big5, "巽"_big5, "兌"_big5, "艮"_big5, 6},
      {62, "雷山小過"_big5, "震"_big5, "艮"_big5, "兌"_big5, 6},
      {63, "水火既濟"_big5, "坎"_big5, "離"_big5, "坎"_big5, 3},
      {64, "火水未濟"_big5, "離"_big5, "坎"_big5, "離"_big5, 3},
}};
// clang-format on

struct HexagramTable {
  std::array<Hexagram, 64> records;

  // Every six-line pattern names exactly one hexagram; the first record is the fallback.
  constexpr Hexagram byPattern(LinePattern pattern) const {
    for (const Hexagram& h : records)
      if (h.pattern() == pattern) return h;
    return records[0];
  }
};

constexpr HexagramTable buildHexagramTable() {
  constexpr TrigramTable trigrams = buildTrigramTable();
  HexagramTable table{};
  for (std::size_t i = 0; i < kHexagramRows.size(); ++i) {
    const HexagramRow& row = kHexagramRows[i];
    table.records[i] = Hexagram(trigrams.byName(row.lower), trigrams.byName(row.upper), row.number,
                                row.name, row.palace, row.generation);
  }
  return table;
}

// The pure hexagram (本宮卦) of a palace trigram: the trigram over itself.
constexpr LinePattern pureHexagramPattern(const Trigram& palace) {
  return LinePattern::fromText(patternText(palace.pattern) + patternText(palace.pattern));
}

// The nuclear hexagram (互卦): lines 2, 3, 4 below and lines 3, 4, 5 above.
constexpr LinePattern nuclearPattern(LinePattern p) {
  const auto line = [&](int n) { return p.yang(6 - n) ? 1 : 0; };
  return {static_cast<std::uint8_t>(line(2) << 5 | line(3) << 4 | line(4) << 3 | line(3) << 2 |
                                    line(4) << 1 | line(5))};
}

namespace hexagram_checks {

constexpr bool everyPatternOnce() {
  bool seen[64]{};
  for (const Hexagram& h : buildHexagramTable().records) {
    if (seen[h.pattern().bits]) return false;
    seen[h.pattern().bits] = true;
  }
  return true;
}
static_assert(everyPatternOnce(), "the 64 hexagrams must take the 64 line patterns");

// Each palace holds one hexagram per generation, and a hexagram differs from its palace's pure
// hexagram in exactly the lines that its generation names.
constexpr bool palacesFollowTheGenerations() {
  constexpr HexagramTable table = buildHexagramTable();
  constexpr TrigramTable trigrams = buildTrigramTable();
  for (const Trigram& palace : trigrams.records) {
    const auto pure = static_cast<std::uint8_t>(palace.pattern << 3 | palace.pattern);
    int generationsSeen = 0;
    for (const Hexagram& h : table.records) {
      if (h.palace() != palace.name) continue;
      if ((h.pattern().bits ^ pure) !=
          kGenerations[static_cast<std::size_t>(h.generation())].changedFromPure.bits)
        return false;
      generationsSeen |= 1 << h.generation();
    }
    if (generationsSeen != 0xFF) return false;
  }
  return true;
}
static_assert(palacesFollowTheGenerations(), "each palace: eight hexagrams, one per generation");

// The vocabulary names what these tables name, in the same order.
static_assert([] {
  constexpr TrigramTable trigrams = buildTrigramTable();
  for (std::size_t i = 0; i < trigrams.records.size(); ++i)
    if (kTrigramNames[i].big5 != trigrams.records[i].name) return false;
  for (std::size_t i = 0; i < kHexagramRows.size(); ++i)
    if (kHexagramNames[i].big5 != kHexagramRows[i].name) return false;
  for (std::size_t g = 0; g < kGenerations.size(); ++g)
    if (kGenerationNames[g].big5 != kGenerations[g].label) return false;
  return true;
}());

// A name is the two images and the short name (天風姤: 天, 風, 姤); a palace's own hexagram is
// the trigram, 為 and the image (乾為天), its short name the trigram.
static_assert([] {
  for (const Hexagram& h : buildHexagramTable().records) {
    const std::string_view name = h.name();  // Big5: two bytes a character
    const std::string_view shortName = shortWords(h.index()).big5;
    const Trigram upper = h.upper(), lower = h.lower();
    const bool made = upper == lower
                          ? name.substr(0, 2) == upper.name && name.substr(2, 2) == "為"_big5 &&
                                name.substr(4) == upper.image && shortName == upper.name
                          : name.substr(0, 2) == upper.image && name.substr(2, 2) == lower.image &&
                                name.substr(4) == shortName;
    if (!made) return false;
  }
  return true;
}());

}  // namespace hexagram_checks

}  // namespace shiheng

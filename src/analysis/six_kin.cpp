// Najia stem-branches and the six relatives (六親) of the lines.
#include <array>

#include "hexagram/hexagram.h"
#include "vocabulary/branch.h"
#include "vocabulary/element.h"

namespace shiheng {
namespace {

struct Kin {
  std::string_view relation;  // how the line's element stands to the palace's (我)
  std::string_view kin;
};

constexpr std::array<Kin, 5> kKinByRelation{{
    {"同我"_big5, "兄弟"_big5},
    {"生我"_big5, "父母"_big5},
    {"剋我"_big5, "官鬼"_big5},
    {"我剋"_big5, "妻財"_big5},
    {"我生"_big5, "子孫"_big5},
}};

}  // namespace

std::string_view Hexagram::kinOf(Element palace, Element line) {
  const std::string_view relation = ElementTable::relation(palace, line);
  for (const Kin& k : kKinByRelation)
    if (k.relation == relation) return k.kin;
  return {};
}

SixStrings Hexagram::sixKin(Trigram upper, Trigram lower) const {
  constexpr ElementTable elements = buildElementTable();
  constexpr BranchTable branches = buildBranchTable();
  constexpr TrigramTable trigrams = buildTrigramTable();
  const Element palaceElement = elements.byName(trigrams.byName(palace_).element);
  const SixStrings stemBranches = najia(upper, lower);
  SixStrings kin;
  for (std::size_t row = 0; row < kin.size(); ++row) {
    // A line's element is its branch's; the stem plays no part.
    const Element lineElement =
        elements.byName(branches.byName(branchOf(stemBranches[row])).element);
    kin[row] = kinOf(palaceElement, lineElement);
  }
  return kin;
}

}  // namespace shiheng

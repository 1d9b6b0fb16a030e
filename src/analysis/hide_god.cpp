// Hidden spirits (伏神): relatives that none of the lines carries.
#include <algorithm>
#include <array>

#include "hexagram/hexagram.h"

namespace shiheng {

std::vector<std::string_view> Hexagram::hideGod() const {
  constexpr std::array<std::string_view, 5> kCandidates{"父母"_big5, "兄弟"_big5, "子孫"_big5,
                                                        "妻財"_big5, "官鬼"_big5};
  const SixStrings carried = sixKin(upper_, lower_);
  std::vector<std::string_view> hidden;
  for (std::string_view kin : kCandidates)
    if (std::find(carried.begin(), carried.end(), kin) == carried.end()) hidden.push_back(kin);
  return hidden;
}

}  // namespace shiheng

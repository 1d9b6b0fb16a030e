#include "hexagram/classic_text.h"

#include <array>
#include <cstddef>

namespace shiheng {
namespace {

struct ClassicPassages {
  std::string_view judgment;              // 卦辭
  std::array<std::string_view, 6> lines;  // 爻辭, 初 first
  std::string_view allLines;              // 用九, 用六
};

// By number. Constant data, so reading the text costs nothing until it is printed.
constexpr std::array<ClassicPassages, 64> kClassicText{{
#include "hexagram/classic_text.inc"
}};

constexpr bool everyPassageWritten() {
  for (std::size_t h = 0; h < kClassicText.size(); ++h) {
    const ClassicPassages& p = kClassicText[h];
    if (p.judgment.empty() || p.allLines.empty() != (h > 1)) return false;
    for (std::string_view line : p.lines)
      if (line.empty()) return false;
  }
  return true;
}
static_assert(everyPassageWritten(), "64 卦辭, 384 爻辭, and 用九 and 用六 alone");

// Big5 has none of these; CP950 has 恒 but BIG5 does not, and the program may meet either.
constexpr std::array<Big5StandIn, 4> kBig5StandIns{{
    {"无", "無"},
    {"牀", "床"},
    {"羣", "群"},
    {"恒", "恆"},
}};

}  // namespace

std::string_view judgmentText(HexagramIndex h) {
  return kClassicText[static_cast<std::size_t>(h.place())].judgment;
}

std::string_view lineText(HexagramIndex h, int line) {
  if (line < 1 || line > 6) return {};
  return kClassicText[static_cast<std::size_t>(h.place())]
      .lines[static_cast<std::size_t>(line - 1)];
}

std::string_view allLinesText(HexagramIndex h) {
  return kClassicText[static_cast<std::size_t>(h.place())].allLines;
}

std::span<const Big5StandIn> big5StandIns() {
  return kBig5StandIns;
}

}  // namespace shiheng

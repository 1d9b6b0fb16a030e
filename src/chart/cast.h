// The cast: six lines, however they were had, and the patterns of the primary (本卦) and
// changed (變卦) hexagrams.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hexagram/hexagram.h"

namespace shiheng {

// By chart row, top line first: 0 still yin, 1 still yang, 2 moving yin, 3 moving yang.
using RollYao = std::array<std::int32_t, 6>;

// One cast line: bit 0 yang, bit 1 moving.
struct LineValue {
  std::uint8_t bits = 0;  // [0:3]

  constexpr bool yang() const { return (bits & 1) != 0; }
  constexpr bool moving() const { return (bits & 2) != 0; }
  friend constexpr bool operator==(LineValue, LineValue) = default;
};

struct CastLines {
  std::array<LineValue, 6> lines;  // by chart row

  constexpr LinePattern primaryPattern() const {
    LinePattern p;
    for (std::size_t row = 0; row < lines.size(); ++row)
      if (lines[row].yang()) p.bits = static_cast<std::uint8_t>(p.bits | 1u << row);
    return p;
  }
  // A moving line turns into its opposite.
  constexpr LinePattern changedPattern() const {
    LinePattern p;
    for (std::size_t row = 0; row < lines.size(); ++row)
      if (lines[row].yang() != lines[row].moving())
        p.bits = static_cast<std::uint8_t>(p.bits | 1u << row);
    return p;
  }
};

constexpr CastLines makeCastLines(RollYao values) {
  CastLines cast{};
  for (std::size_t row = 0; row < values.size(); ++row)
    cast.lines[row].bits = static_cast<std::uint8_t>(values[row] & 3);
  return cast;
}

// Six traditional line numbers from line 1 (bottom) to line 6: 6 moving yin, 7 still yang,
// 8 still yin, 9 moving yang. Empty when the text is not six such digits.
std::optional<RollYao> castFromLineNumbers(std::string_view digits);
// The traditional line numbers of a cast, line 1 first.
std::string lineNumbersOf(const RollYao& cast);

// Six values drawn from a generator seeded once from the current time.
RollYao rollSixYao();
// The same seed casts the same lines on every platform.
RollYao rollSixYao(std::uint32_t seed);

// How the six lines were had.
enum class CastMethod : std::uint8_t {
  kRandom,     // four values of equal chance, seeded from the time
  kCoins,      // at random, with the odds of three coins
  kYarrow,     // at random, with the odds of the yarrow stalks
  kLines,      // the line numbers of a cast made by hand
  kTime,       // 時間起卦, from the lunar date and the hour
  kNumbers,    // 數字起卦
  kHexagrams,  // the two hexagrams named
};

struct Casting {
  CastMethod method = CastMethod::kRandom;
  // The numbers the cast was made from: for kTime the year branch's number, the lunar month, the
  // lunar day and the hour branch's number; for kNumbers A, B and C when it was given.
  std::vector<std::int64_t> numbers{};

  friend bool operator==(const Casting&, const Casting&) = default;
};

// A cast with the odds of a physical method (kCoins or kYarrow) from 24 random bits, four a
// line, line 1 in the lowest.
RollYao castWithOdds(CastMethod method, std::uint32_t bits);
// 32 bits of the operating system's entropy (the kernel's generator), for castWithOdds. Throws
// std::system_error when it cannot be read.
std::uint32_t osEntropy();

// The plum-blossom cast (梅花易數): the upper trigram by `upper` mod 8 and the lower by `lower`
// mod 8 (乾 1, 兌 2, 離 3, 震 4, 巽 5, 坎 6, 艮 7, 坤 8; a remainder of 0 is 8), the one moving
// line by `moving` mod 6 (1 the bottom line; a remainder of 0 is 6). All three positive.
RollYao castFromSums(std::int64_t upper, std::int64_t lower, std::int64_t moving);
// 數字起卦: A over B, the moving line by A + B, or by C when it is given.
RollYao castFromNumbers(std::int64_t a, std::int64_t b, std::optional<std::int64_t> c);
// 時間起卦: the year branch's number (子 1 ... 亥 12), the lunar month, the lunar day and the hour
// branch's number: year + month + day above, and with the hour below and for the moving line.
RollYao castFromTime(int year, int month, int day, int hour);
// The cast that turns `primary` into `changed`: the lines that differ move.
RollYao castFromPatterns(LinePattern primary, LinePattern changed);

}  // namespace shiheng

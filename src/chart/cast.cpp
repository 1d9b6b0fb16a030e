#include "chart/cast.h"

#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <exception>
#include <random>
#include <system_error>

namespace shiheng {
namespace {

// By cast value (0 still yin, 1 still yang, 2 moving yin, 3 moving yang).
constexpr std::array<char, 4> kLineNumber{'8', '7', '6', '9'};

}  // namespace

std::optional<RollYao> castFromLineNumbers(std::string_view text) {
  if (text.size() != 6) return std::nullopt;
  RollYao cast{};
  for (std::size_t line = 1; line <= 6; ++line) {
    const auto* value = std::find(kLineNumber.begin(), kLineNumber.end(), text[line - 1]);
    if (value == kLineNumber.end()) return std::nullopt;
    cast[6 - line] = static_cast<std::int32_t>(value - kLineNumber.begin());  // row 0 is line 6
  }
  return cast;
}

std::string lineNumbersOf(const RollYao& cast) {
  std::string text;
  for (std::size_t row = 6; row-- > 0;)
    text += kLineNumber[static_cast<std::size_t>(cast[row] & 3)];
  return text;
}

RollYao rollSixYao(std::uint32_t seed) {
  // mt19937's sequence is fixed by the standard, and its 32-bit outputs are uniform, so the
  // remainder by 4 gives the four values with equal chance.
  std::mt19937 generator(seed);
  RollYao six{};
  for (std::int32_t& value : six) value = static_cast<std::int32_t>(generator() % 4);
  return six;
}

RollYao rollSixYao() {
  return rollSixYao(static_cast<std::uint32_t>(std::time(nullptr)));
}

RollYao castWithOdds(CastMethod method, std::uint32_t bits) {
  // Out of 16: coins 6 at 2, 7 at 6, 8 at 6, 9 at 2; yarrow 6 at 1, 7 at 5, 8 at 7, 9 at 3. The
  // bounds are where each value's share ends, in the order 6, 7, 8 (9 takes the rest).
  const std::array<std::uint32_t, 3> bounds = method == CastMethod::kYarrow
                                                  ? std::array<std::uint32_t, 3>{1, 6, 13}
                                                  : std::array<std::uint32_t, 3>{2, 8, 14};
  RollYao six{};
  for (std::size_t line = 1; line <= 6; ++line) {
    const std::uint32_t v = bits >> (4 * (line - 1)) & 15u;
    six[6 - line] = v < bounds[0] ? 2 : v < bounds[1] ? 1 : v < bounds[2] ? 0 : 3;
  }
  return six;
}

std::uint32_t osEntropy() {
  // The kernel's generator itself, which needs no device file; never a CPU instruction in its
  // place. A short read cannot happen for 4 bytes, but is refused all the same.
  std::uint32_t bits = 0;
  ssize_t got = 0;
  do got = getrandom(&bits, sizeof bits, 0);
  while (got < 0 && errno == EINTR);
  if (got < 0) throw std::system_error(errno, std::generic_category(), "getrandom");
  if (got != sizeof bits) throw std::system_error(EIO, std::generic_category(), "getrandom");
  return bits;
}

namespace {

// The trigrams by their plum-blossom number less one (乾 1, 兌 2, 離 3, 震 4, 巽 5, 坎 6, 艮 7,
// 坤 8): the lines bottom first, bit 0 the bottom line, set when yang.
constexpr std::array<unsigned, 8> kTrigramLines{0b111, 0b011, 0b101, 0b001,
                                                0b110, 0b010, 0b100, 0b000};

}  // namespace

RollYao castFromSums(std::int64_t upper, std::int64_t lower, std::int64_t moving) {
  const auto trigram = [](std::int64_t n) {
    return kTrigramLines[static_cast<std::size_t>((n + 7) % 8)];
  };
  const unsigned lines = trigram(lower) | trigram(upper) << 3;  // bit 0 line 1
  const auto movingLine = static_cast<std::size_t>((moving + 5) % 6 + 1);
  RollYao six{};
  for (std::size_t line = 1; line <= 6; ++line) {
    const bool yang = (lines >> (line - 1) & 1u) != 0;
    six[6 - line] = (yang ? 1 : 0) + (line == movingLine ? 2 : 0);
  }
  return six;
}

RollYao castFromNumbers(std::int64_t a, std::int64_t b, std::optional<std::int64_t> c) {
  return castFromSums(a, b, c ? *c : a + b);
}

RollYao castFromTime(int year, int month, int day, int hour) {
  const int sum = year + month + day;
  return castFromSums(sum, sum + hour, sum + hour);
}

RollYao castFromPatterns(LinePattern primary, LinePattern changed) {
  RollYao six{};
  for (std::size_t row = 0; row < six.size(); ++row) {
    const bool yang = primary.yang(static_cast<int>(row));
    const bool moves = yang != changed.yang(static_cast<int>(row));
    six[row] = (yang ? 1 : 0) + (moves ? 2 : 0);
  }
  return six;
}

}  // namespace shiheng

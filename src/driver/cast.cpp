#include "driver/cast.h"

#include <ctime>
#include <random>

namespace shiheng {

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

}  // namespace shiheng

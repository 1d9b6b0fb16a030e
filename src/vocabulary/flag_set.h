// A set of the values of a small enum, listed in the enum's order.
#pragma once

#include <bit>
#include <cstdint>

namespace shiheng {

template <class E>
struct FlagSet {
  std::uint16_t bits = 0;

  constexpr bool has(E e) const { return (bits >> static_cast<int>(e) & 1) != 0; }
  constexpr void add(E e) { bits = static_cast<std::uint16_t>(bits | 1u << static_cast<int>(e)); }
  constexpr void remove(E e) {
    bits = static_cast<std::uint16_t>(bits & ~(1u << static_cast<int>(e)));
  }
  constexpr bool empty() const { return bits == 0; }
  friend constexpr bool operator==(FlagSet, FlagSet) = default;

  // Calls visit(e) for each member, in the enum's order.
  template <class Visit>
  constexpr void forEach(Visit visit) const {
    for (unsigned rest = bits; rest != 0; rest &= rest - 1)
      visit(static_cast<E>(std::countr_zero(rest)));
  }
};

}  // namespace shiheng

// A set of the values of a small enum, listed in the enum's order.
#pragma once

#include <bit>
#include <cstdint>

namespace shiheng {

// Sixteen members fit the default; a larger enum names a wider `Bits`.
template <class E, class Bits = std::uint16_t>
struct FlagSet {
  Bits bits = 0;

  constexpr bool has(E e) const { return (bits >> static_cast<int>(e) & 1) != 0; }
  constexpr void add(E e) { bits = static_cast<Bits>(bits | Bits{1} << static_cast<int>(e)); }
  constexpr void remove(E e) { bits = static_cast<Bits>(bits & ~(Bits{1} << static_cast<int>(e))); }
  constexpr bool empty() const { return bits == 0; }
  friend constexpr bool operator==(FlagSet, FlagSet) = default;

  // Calls visit(e) for each member, in the enum's order.
  template <class Visit>
  constexpr void forEach(Visit visit) const {
    for (Bits rest = bits; rest != 0; rest &= static_cast<Bits>(rest - 1))
      visit(static_cast<E>(std::countr_zero(rest)));
  }
};

}  // namespace shiheng

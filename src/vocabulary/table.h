// The fixed tables of reference records: lookups by name fall back to the first record, lookups
// by number check the range.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace shiheng {

template <class T, std::size_t N>
constexpr const T& checkedAt(const std::array<T, N>& array, std::size_t index) {
  if (index >= N) throw std::out_of_range("array<>: index out of range");
  return array[index];
}

template <class Record, std::size_t N>
struct NamedTable {
  std::array<Record, N> records;

  // The first record whose name equals `name` byte for byte; the first record when none does.
  constexpr Record byName(std::string_view name) const {
    for (const Record& r : records)
      if (r.name == name) return r;
    return records[0];
  }

  // 1-based; anything outside 1..N throws std::out_of_range (0 wraps far beyond the table).
  constexpr Record byNumber(std::uint32_t number) const {
    return checkedAt(records, std::size_t{number - 1u});
  }

  friend constexpr bool operator==(const NamedTable&, const NamedTable&) = default;
};

}  // namespace shiheng

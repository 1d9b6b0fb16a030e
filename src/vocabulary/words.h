// Names and fixed text in every form the program prints them, all made when the program is
// built: the Traditional script in Big5 and in UTF-8, and the Simplified script in UTF-8.
//
//   constexpr Words title = "蓍衡排盤"_words;  // .big5, .traditional, .simplified ("蓍衡排盘")
//
// The Simplified form of fixed text comes character by character from the Simplified column of
// big5_table.inc: a character without a decided form stops the build. Names are tables of rows
// {traditional, simplified} (names.h), whose Simplified column must agree with that table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "vocabulary/big5.h"

namespace shiheng {

// The script that Chinese text is written in.
enum class Script : std::uint8_t { traditional, simplified };

// The bytes a text is written in: the Traditional script in Big5, or a script in UTF-8.
enum class Form : std::uint8_t { big5, traditional, simplified };

constexpr Form utf8(Script s) {
  return s == Script::simplified ? Form::simplified : Form::traditional;
}

// The program's Big5 text as UTF-8 in `script`: appendUtf8 or appendSimplifiedUtf8.
inline void appendUtf8(std::string& out, std::string_view big5, Script script) {
  if (script == Script::simplified)
    appendSimplifiedUtf8(out, big5);
  else
    appendUtf8(out, big5);
}

struct Words {
  std::string_view big5;         // the Traditional script, in Big5
  std::string_view traditional;  // UTF-8
  std::string_view simplified;   // UTF-8

  constexpr std::string_view in(Form f) const {
    return f == Form::big5 ? big5 : f == Form::traditional ? traditional : simplified;
  }
  constexpr std::string_view in(Script s) const { return in(utf8(s)); }
};

// One name as the source writes it in both scripts, in UTF-8.
struct NameRow {
  std::string_view traditional;
  std::string_view simplified;
};

namespace words_detail {

// Not constexpr: reaching it during constant evaluation is the compile error for a name row
// whose Simplified form is not what big5_table.inc makes of its Traditional form.
inline void simplifiedColumnDisagreesWithBig5Table() {}

constexpr bool sameAsTable(const NameRow& row) {
  std::array<char, 64> made{};
  if (big5_detail::simplifiedSize(row.traditional) > made.size()) return false;
  const char* end = big5_detail::putSimplified(made.data(), row.traditional);
  return std::string_view(made.data(), static_cast<std::size_t>(end - made.data())) ==
         row.simplified;
}

template <const auto& Rows>
constexpr std::size_t big5Bytes() {
  std::size_t n = 0;
  for (const NameRow& row : Rows) n += big5_detail::big5Size(row.traditional);
  return n;
}

// The Big5 of every row's Traditional form, one after another.
template <const auto& Rows>
inline constexpr auto kBig5Column = [] {
  std::array<char, big5Bytes<Rows>()> bytes{};
  char* out = bytes.data();
  for (const NameRow& row : Rows) out = big5_detail::putBig5(out, row.traditional);
  return bytes;
}();

template <big5_detail::Utf8Literal S>
inline constexpr auto kSimplified = [] {
  std::array<char, big5_detail::simplifiedSize({S.text, S.length})> bytes{};
  big5_detail::putSimplified(bytes.data(), {S.text, S.length});
  return bytes;
}();

}  // namespace words_detail

// The Words of each row of `Rows`, a constexpr std::array of NameRow.
template <const auto& Rows>
inline constexpr auto kWordsOf = [] {
  std::array<Words, std::tuple_size_v<std::remove_cvref_t<decltype(Rows)>>> words{};
  std::size_t at = 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const NameRow& row = Rows[i];
    if (!words_detail::sameAsTable(row)) words_detail::simplifiedColumnDisagreesWithBig5Table();
    const std::size_t size = big5_detail::big5Size(row.traditional);
    words[i] = {
        {words_detail::kBig5Column<Rows>.data() + at, size}, row.traditional, row.simplified};
    at += size;
  }
  return words;
}();

inline namespace literals {
template <big5_detail::Utf8Literal S>
constexpr Words operator""_words() {
  return {{big5_detail::kBytes<S>.data(), big5_detail::kBytes<S>.size()},
          {S.text, S.length},
          {words_detail::kSimplified<S>.data(), words_detail::kSimplified<S>.size()}};
}
}  // namespace literals

}  // namespace shiheng

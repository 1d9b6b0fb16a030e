// Big5 (code page 950) text written as readable UTF-8 in the source.
//
//   constexpr std::string_view title = "蓍衡排盤"_big5;   // 8 bytes of Big5
//
// The conversion runs at compile time over the table in big5_table.inc, which holds exactly the
// characters the program uses, each with its Simplified form (see words.h). A character missing
// from it stops the build; run scripts/big5-table to regenerate the table from the sources.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "vocabulary/simplified_words.h"

namespace shiheng {

struct Big5Char {
  char32_t codepoint;
  std::uint16_t code;   // lead byte << 8 | trail byte
  char32_t simplified;  // the character in the Simplified script; 0 while undecided
};

#include "vocabulary/big5_table.inc"

namespace big5_detail {

constexpr bool sortedByCodepoint() {
  for (std::size_t i = 1; i < kBig5Chars.size(); ++i)
    if (kBig5Chars[i - 1].codepoint >= kBig5Chars[i].codepoint) return false;
  return true;
}
static_assert(sortedByCodepoint(), "big5_table.inc must be sorted by code point, without repeats");

// Not constexpr: reaching it during constant evaluation is the compile error for a character
// that the table lacks (run scripts/big5-table) or for text that is not UTF-8.
inline void characterMissingFromBig5Table() {}
inline void simplifiedFormUndecided() {}
inline void malformedUtf8() {}

// The helpers are constexpr, not consteval: clang 14 rejects consteval calls nested in a
// consteval function template. Only the consteval templates below reach them.
constexpr char32_t decodeUtf8(const char* s, std::size_t size, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned lead = byte(i);
  std::size_t length = lead < 0x80         ? 1
                       : lead >> 5 == 0x6  ? 2
                       : lead >> 4 == 0xE  ? 3
                       : lead >> 3 == 0x1E ? 4
                                           : 0;
  if (length == 0 || i + length > size) malformedUtf8();
  char32_t cp = length == 1 ? lead : lead & (0x7Fu >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) malformedUtf8();
    cp = (cp << 6) | (byte(i + k) & 0x3Fu);
  }
  i += length;
  return cp;
}

constexpr const Big5Char& charOf(char32_t cp) {
  const auto* it = std::lower_bound(kBig5Chars.begin(), kBig5Chars.end(), cp,
                                    [](const Big5Char& c, char32_t v) { return c.codepoint < v; });
  if (it == kBig5Chars.end() || it->codepoint != cp) characterMissingFromBig5Table();
  return *it;
}

constexpr std::uint16_t codeOf(char32_t cp) {
  return charOf(cp).code;
}

// ASCII stays as it is.
constexpr char32_t simplifiedOf(char32_t cp) {
  if (cp < 0x80) return cp;
  const char32_t s = charOf(cp).simplified;
  if (s == 0) simplifiedFormUndecided();
  return s;
}

// The UTF-8 of `cp` (below U+10000) at `out`; returns the end.
constexpr char* putUtf8(char* out, char32_t cp) {
  if (cp < 0x80) {
    *out++ = static_cast<char>(cp);
  } else if (cp < 0x800) {
    *out++ = static_cast<char>(0xC0 | (cp >> 6));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *out++ = static_cast<char>(0xE0 | (cp >> 12));
    *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}
constexpr std::size_t utf8Size(char32_t cp) {
  return cp < 0x80 ? 1 : cp < 0x800 ? 2 : 3;
}

// The Big5 of UTF-8 text at `out`; returns the end.
constexpr char* putBig5(char* out, std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t cp = decodeUtf8(utf8.data(), utf8.size(), i);
    if (cp < 0x80) {
      *out++ = static_cast<char>(cp);
    } else {
      const std::uint16_t code = codeOf(cp);
      *out++ = static_cast<char>(code >> 8);
      *out++ = static_cast<char>(code & 0xFF);
    }
  }
  return out;
}
constexpr std::size_t big5Size(std::string_view utf8) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < utf8.size();)
    n += decodeUtf8(utf8.data(), utf8.size(), i) < 0x80 ? 1u : 2u;
  return n;
}

// The place in kSimplifiedWords of the word that `utf8` starts with, or its size. A place, not a
// pointer: GCC's sanitizers keep a pointer's test against null out of constant evaluation.
constexpr std::size_t simplifiedWordAt(std::string_view utf8) {
  for (std::size_t w = 0; w < kSimplifiedWords.size(); ++w)
    if (utf8.starts_with(kSimplifiedWords[w].traditional)) return w;
  return kSimplifiedWords.size();
}

// The Simplified form of UTF-8 text, in UTF-8, at `out`: the words first, then each character;
// returns the end.
constexpr char* putSimplified(char* out, std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size();) {
    if (const std::size_t w = simplifiedWordAt(utf8.substr(i)); w < kSimplifiedWords.size()) {
      const SimplifiedWord& word = kSimplifiedWords[w];
      out = std::copy(word.simplified.begin(), word.simplified.end(), out);
      i += word.traditional.size();
    } else {
      out = putUtf8(out, simplifiedOf(decodeUtf8(utf8.data(), utf8.size(), i)));
    }
  }
  return out;
}
constexpr std::size_t simplifiedSize(std::string_view utf8) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    if (const std::size_t w = simplifiedWordAt(utf8.substr(i)); w < kSimplifiedWords.size()) {
      n += kSimplifiedWords[w].simplified.size();
      i += kSimplifiedWords[w].traditional.size();
    } else {
      n += utf8Size(simplifiedOf(decodeUtf8(utf8.data(), utf8.size(), i)));
    }
  }
  return n;
}

template <std::size_t N>
struct Utf8Literal {
  char text[N]{};
  consteval Utf8Literal(const char (&s)[N]) {
    std::copy_n(s, N, text);
  }                                             // NOLINT: implicit by design
  static constexpr std::size_t length = N - 1;  // without the terminating NUL
};

template <Utf8Literal S>
consteval auto encode() {
  std::array<char, big5Size({S.text, S.length})> out{};
  putBig5(out.data(), {S.text, S.length});
  return out;
}

template <Utf8Literal S>
inline constexpr auto kBytes = encode<S>();

}  // namespace big5_detail

inline namespace literals {
template <big5_detail::Utf8Literal S>
constexpr std::string_view operator""_big5() {
  return {big5_detail::kBytes<S>.data(), big5_detail::kBytes<S>.size()};
}
}  // namespace literals

// Big5 back to UTF-8, for terminals that do not speak Big5 and for readable test failures.
// ASCII passes through; a pair outside the table becomes U+FFFD.
std::string toUtf8(std::string_view big5);
void appendUtf8(std::string& out, std::string_view big5);
// The same at `out`, which has room for 3 bytes for each byte of `big5`; returns the end.
char* writeUtf8(char* out, std::string_view big5);
// Big5 text of the program in the Simplified script, as UTF-8: the words of kSimplifiedWords,
// then each character of the table becomes its Simplified form, as "..."_words makes it; the rest
// as toUtf8 does.
void appendSimplifiedUtf8(std::string& out, std::string_view big5);
// The word of kSimplifiedWords that Big5 text starts with: its Big5 length and its Simplified
// UTF-8; a length of 0 when none does.
std::pair<std::size_t, std::string_view> simplifiedWordAtBig5(std::string_view big5);
// UTF-8 text of the program's Traditional names in the Simplified script, the words first, then
// character by character; characters outside the table (any other text) stay as they are.
std::string simplifiedUtf8(std::string_view traditional);

}  // namespace shiheng

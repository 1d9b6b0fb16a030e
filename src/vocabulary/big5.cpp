#include "vocabulary/big5.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "vocabulary/encoding.h"

namespace shiheng {
namespace {

constexpr auto kByCode = [] {
  auto chars = kBig5Chars;
  std::sort(chars.begin(), chars.end(),
            [](const Big5Char& a, const Big5Char& b) { return a.code < b.code; });
  return chars;
}();

// For each lead byte 0x80..0xFF, where its characters begin in kByCode and which trail bytes
// follow it: a character's place is its lead's start plus the number of its lead's trail bytes
// below its own. Every byte of text is converted in constant time.
struct Lead {
  std::uint16_t start = 0;
  std::array<std::uint64_t, 4> trails{};  // bit t of word t / 64 for trail byte t
};
constexpr auto kLeads = [] {
  std::array<Lead, 128> leads{};
  for (std::size_t i = kByCode.size(); i-- > 0;) {
    Lead& lead = leads[(kByCode[i].code >> 8) - 0x80u];
    const unsigned trail = kByCode[i].code & 0xFFu;
    lead.start = static_cast<std::uint16_t>(i);
    lead.trails[trail / 64] |= std::uint64_t{1} << (trail % 64);
  }
  return leads;
}();

// Bits set in x; std::popcount would be a library call on the baseline x86-64.
constexpr int bitCount(std::uint64_t x) {
  x -= (x >> 1) & 0x5555555555555555u;
  x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  return static_cast<int>((x * 0x0101010101010101u) >> 56);
}

// The table's row of a Big5 pair, or null.
const Big5Char* charOf(unsigned lead, unsigned trail) {
  const Lead& l = kLeads[lead - 0x80];
  const std::uint64_t word = l.trails[trail / 64];
  const std::uint64_t bit = std::uint64_t{1} << (trail % 64);
  if ((word & bit) == 0) return nullptr;
  int rank = bitCount(word & (bit - 1));
  for (unsigned w = 0; w < trail / 64; ++w) rank += bitCount(l.trails[w]);
  return &kByCode[l.start + static_cast<std::size_t>(rank)];
}

char32_t codepointOf(unsigned lead, unsigned trail) {
  const Big5Char* c = charOf(lead, trail);
  return c ? c->codepoint : U'\uFFFD';
}

// The UTF-8 of Big5 text at `p`, each character of the table as `form` gives it.
template <class Form>
char* writeUtf8As(char* p, std::string_view big5, Form form) {
  for (std::size_t i = 0; i < big5.size(); ++i) {
    const auto lead = static_cast<unsigned char>(big5[i]);
    if (lead < 0x80) {
      *p++ = static_cast<char>(lead);
    } else {
      const Big5Char* c =
          i + 1 < big5.size() ? charOf(lead, static_cast<unsigned char>(big5[++i])) : nullptr;
      p = big5_detail::putUtf8(p, c ? form(*c) : U'\uFFFD');
    }
  }
  return p;
}

}  // namespace

char* writeUtf8(char* p, std::string_view big5) {
  for (std::size_t i = 0; i < big5.size(); ++i) {
    const auto lead = static_cast<unsigned char>(big5[i]);
    if (lead < 0x80) {
      *p++ = static_cast<char>(lead);
    } else {
      p = big5_detail::putUtf8(p, i + 1 < big5.size()
                                      ? codepointOf(lead, static_cast<unsigned char>(big5[++i]))
                                      : U'\uFFFD');
    }
  }
  return p;
}

std::pair<std::size_t, std::string_view> simplifiedWordAtBig5(std::string_view big5) {
  static const auto kBig5Forms = [] {
    std::array<std::string, kSimplifiedWords.size()> forms;
    for (std::size_t i = 0; i < forms.size(); ++i) {
      forms[i].resize(big5_detail::big5Size(kSimplifiedWords[i].traditional));
      big5_detail::putBig5(forms[i].data(), kSimplifiedWords[i].traditional);
    }
    return forms;
  }();
  for (std::size_t i = 0; i < kBig5Forms.size(); ++i)
    if (big5.starts_with(kBig5Forms[i]))
      return {kBig5Forms[i].size(), kSimplifiedWords[i].simplified};
  return {0, {}};
}

void appendSimplifiedUtf8(std::string& out, std::string_view big5) {
  const auto simplified = [](const Big5Char& c) {
    return c.simplified ? c.simplified : c.codepoint;
  };
  // Character by character, so that a word is only ever found where a character starts.
  char buffer[8];
  for (std::size_t i = 0; i < big5.size();) {
    if (const auto [length, word] = simplifiedWordAtBig5(big5.substr(i)); length > 0) {
      out.append(word);
      i += length;
      continue;
    }
    const std::size_t n = static_cast<unsigned char>(big5[i]) < 0x80 ? 1 : 2;
    const std::string_view character = big5.substr(i, n);
    out.append(buffer, writeUtf8As(buffer, character, simplified));
    i += character.size();
  }
}

std::string simplifiedUtf8(std::string_view traditional) {
  std::string out;
  out.reserve(traditional.size());
  for (std::size_t i = 0; i < traditional.size();) {
    if (const std::size_t w = big5_detail::simplifiedWordAt(traditional.substr(i));
        w < kSimplifiedWords.size()) {
      out.append(kSimplifiedWords[w].simplified);
      i += kSimplifiedWords[w].traditional.size();
      continue;
    }
    const auto lead = static_cast<unsigned char>(traditional[i]);
    const std::size_t length = utf8Length(lead);
    const std::string_view character = traditional.substr(i, length);
    i += character.size();
    char32_t cp = 0;
    if (character.size() == 3 && lead >= 0xE0 && lead < 0xF0)
      cp = (char32_t{lead & 0x0Fu} << 12) |
           (char32_t{static_cast<unsigned char>(character[1]) & 0x3Fu} << 6) |
           (static_cast<unsigned char>(character[2]) & 0x3Fu);
    const auto* it =
        std::lower_bound(kBig5Chars.begin(), kBig5Chars.end(), cp,
                         [](const Big5Char& c, char32_t v) { return c.codepoint < v; });
    if (cp != 0 && it != kBig5Chars.end() && it->codepoint == cp && it->simplified) {
      char buffer[4];
      out.append(buffer, big5_detail::putUtf8(buffer, it->simplified));
    } else {
      out.append(character);
    }
  }
  return out;
}

void appendUtf8(std::string& out, std::string_view big5) {
  const std::size_t start = out.size();
  out.resize(start + 3 * big5.size());
  out.resize(static_cast<std::size_t>(writeUtf8(out.data() + start, big5) - out.data()));
}

std::string toUtf8(std::string_view big5) {
  std::string out;
  appendUtf8(out, big5);
  return out;
}

}  // namespace shiheng

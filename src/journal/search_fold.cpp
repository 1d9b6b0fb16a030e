#include "journal/search_fold.h"

#include <algorithm>
#include <array>

#include "vocabulary/encoding.h"

namespace shiheng {
namespace {

struct FoldPair {
  char32_t traditional, simplified;
};

#include "journal/search_fold.inc"

static_assert(std::is_sorted(kSearchFold.begin(), kSearchFold.end(),
                             [](const FoldPair& a, const FoldPair& b) {
                               return a.traditional < b.traditional;
                             }));

void putUtf8(std::string& out, char32_t cp) {
  if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  }
  out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out += static_cast<char>(0x80 | (cp & 0x3F));
}

}  // namespace

std::string foldedForSearch(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = std::min(utf8Length(lead), utf8.size() - i);
    // Every folded character is a three-byte one.
    if (length == 3 && (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80 &&
        (static_cast<unsigned char>(utf8[i + 2]) & 0xC0) == 0x80) {
      const char32_t cp = (char32_t{lead & 0x0Fu} << 12) |
                          (char32_t{static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu} << 6) |
                          (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu);
      const auto* it =
          std::lower_bound(kSearchFold.begin(), kSearchFold.end(), cp,
                           [](const FoldPair& p, char32_t v) { return p.traditional < v; });
      if (it != kSearchFold.end() && it->traditional == cp) {
        putUtf8(out, it->simplified);
        i += 3;
        continue;
      }
    }
    out.append(utf8.substr(i, length));
    i += length;
  }
  return out;
}

std::int64_t searchFoldVersion() {
  // FNV-1a of the table, kept to 53 bits so that any tool reads it back exactly.
  static const std::int64_t version = [] {
    std::uint64_t h = 14695981039346656037u;
    for (const FoldPair& p : kSearchFold)
      for (const char32_t c : {p.traditional, p.simplified}) h = (h ^ c) * 1099511628211u;
    return static_cast<std::int64_t>(h & ((std::uint64_t{1} << 53) - 1));
  }();
  return version;
}

}  // namespace shiheng

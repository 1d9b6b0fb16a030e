#include "vocabulary/big5.h"

namespace shiheng {
namespace {

constexpr auto kByCode = [] {
  auto chars = kBig5Chars;
  std::sort(chars.begin(), chars.end(),
            [](const Big5Char& a, const Big5Char& b) { return a.code < b.code; });
  return chars;
}();

void appendUtf8(std::string& out, char32_t cp) {
  const auto put = [&](unsigned v) { out.push_back(static_cast<char>(v)); };
  if (cp < 0x80) {
    put(cp);
  } else if (cp < 0x800) {
    put(0xC0 | (cp >> 6));
    put(0x80 | (cp & 0x3F));
  } else {
    put(0xE0 | (cp >> 12));
    put(0x80 | ((cp >> 6) & 0x3F));
    put(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::string toUtf8(std::string_view big5) {
  std::string out;
  out.reserve(big5.size() * 3 / 2);
  for (std::size_t i = 0; i < big5.size(); ++i) {
    const auto lead = static_cast<unsigned char>(big5[i]);
    if (lead < 0x80) {
      out.push_back(static_cast<char>(lead));
      continue;
    }
    char32_t cp = U'\uFFFD';
    if (i + 1 < big5.size()) {
      const auto code =
          static_cast<std::uint16_t>(lead << 8 | static_cast<unsigned char>(big5[++i]));
      const auto* it =
          std::lower_bound(kByCode.begin(), kByCode.end(), code,
                           [](const Big5Char& c, std::uint16_t v) { return c.code < v; });
      if (it != kByCode.end() && it->code == code) cp = it->codepoint;
    }
    appendUtf8(out, cp);
  }
  return out;
}

}  // namespace shiheng

#include "vocabulary/quoted.h"

#include "vocabulary/big5.h"

namespace shiheng {
namespace {

bool inRange(unsigned b, unsigned lo, unsigned hi) {
  return b >= lo && b <= hi;
}

// The length of the valid, printable character at `text[i]`, or 0.
std::size_t characterLength(std::string_view text, std::size_t i, Charset charset) {
  const auto at = [&](std::size_t k) {
    return k < text.size() ? unsigned{static_cast<unsigned char>(text[k])} : 0u;
  };
  const unsigned lead = at(i);
  if (lead >= 0x20 && lead < 0x7F) return 1;
  if (lead < 0x80) return 0;  // C0 controls and DEL
  switch (charset) {
    case Charset::big5:
      // A lead byte and a trail byte of Big5's two-byte range.
      if (inRange(lead, 0x81, 0xFE) && i + 1 < text.size() &&
          (inRange(at(i + 1), 0x40, 0x7E) || inRange(at(i + 1), 0xA1, 0xFE)))
        return 2;
      return 0;
    case Charset::utf8: {
      // Well-formed UTF-8 (no overlongs, surrogates or values past U+10FFFF), C1 controls out.
      const unsigned b1 = at(i + 1);
      if (inRange(lead, 0xC2, 0xDF))
        return inRange(b1, 0x80, 0xBF) && !(lead == 0xC2 && b1 < 0xA0) ? 2 : 0;
      const bool cont2 = inRange(at(i + 2), 0x80, 0xBF);
      if (lead == 0xE0) return inRange(b1, 0xA0, 0xBF) && cont2 ? 3 : 0;
      if (inRange(lead, 0xE1, 0xEC) || lead == 0xEE || lead == 0xEF)
        return inRange(b1, 0x80, 0xBF) && cont2 ? 3 : 0;
      if (lead == 0xED) return inRange(b1, 0x80, 0x9F) && cont2 ? 3 : 0;
      const bool cont3 = inRange(at(i + 3), 0x80, 0xBF);
      if (lead == 0xF0) return inRange(b1, 0x90, 0xBF) && cont2 && cont3 ? 4 : 0;
      if (inRange(lead, 0xF1, 0xF3)) return inRange(b1, 0x80, 0xBF) && cont2 && cont3 ? 4 : 0;
      if (lead == 0xF4) return inRange(b1, 0x80, 0x8F) && cont2 && cont3 ? 4 : 0;
      return 0;
    }
    case Charset::other: return 0;
  }
  return 0;
}

// The code point of the well-formed UTF-8 character of `n` bytes at `text`.
char32_t codePointAt(std::string_view text, std::size_t n) {
  const auto byte = [&](std::size_t k) { return char32_t{static_cast<unsigned char>(text[k])}; };
  if (n == 2) return (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
  if (n == 3) return (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
  return (byte(0) & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 | (byte(3) & 0x3F);
}

// The controls of bidirectional text, which turn what follows them around on the screen
// (U+202E writes the rest of the line right to left): shown by number, never obeyed.
bool isBidiControl(char32_t cp) {
  return cp == 0x061C || cp == 0x200E || cp == 0x200F || (cp >= 0x202A && cp <= 0x202E) ||
         (cp >= 0x2066 && cp <= 0x2069);
}

}  // namespace

std::string codePointEscape(char32_t cp) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string digits;
  for (int shift = 20; shift >= 0; shift -= 4)
    if (const auto d = (cp >> shift) & 15; d != 0 || !digits.empty() || shift < 16)
      digits += kHex[d];
  return "\\u{" + digits + "}";
}

std::string quoted(std::string_view raw, Charset charset, std::size_t maxCharacters) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  std::size_t characters = 0;
  for (std::size_t i = 0; i < raw.size(); ++characters) {
    if (characters == maxCharacters) {
      // Big5's own ellipsis, which the program's table knows, so that it stays one wherever the
      // message is converted to.
      out += charset == Charset::big5 ? "…"_big5 : charset == Charset::utf8 ? "…" : "...";
      break;
    }
    if (const std::size_t n = characterLength(raw, i, charset); n > 0) {
      if (charset == Charset::utf8 && n > 1 && isBidiControl(codePointAt(raw.substr(i), n)))
        out += codePointEscape(codePointAt(raw.substr(i), n));
      else
        out.append(raw.substr(i, n));
      i += n;
    } else {
      const auto b = static_cast<unsigned char>(raw[i++]);
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}

bool printable(std::string_view raw, Charset charset) {
  const auto at = [&](std::size_t k) { return unsigned{static_cast<unsigned char>(raw[k])}; };
  for (std::size_t i = 0; i < raw.size();) {
    if (const unsigned b = at(i); b >= 0x20 && b < 0x7F) {
      ++i;
      continue;
    }
    // Most of a journal's text: three-byte UTF-8 from U+3000 to U+CFFF (the CJK ideographs
    // among them), which holds no control and needs no more look than its continuation bytes.
    if (charset == Charset::utf8 && i + 2 < raw.size() && inRange(at(i), 0xE3, 0xEC) &&
        inRange(at(i + 1), 0x80, 0xBF) && inRange(at(i + 2), 0x80, 0xBF)) {
      i += 3;
      continue;
    }
    const std::size_t n = characterLength(raw, i, charset);
    if (n == 0) return false;
    // quoted() shows the bidirectional controls by number.
    if (charset == Charset::utf8 && n > 1 && isBidiControl(codePointAt(raw.substr(i), n)))
      return false;
    i += n;
  }
  return true;
}

}  // namespace shiheng

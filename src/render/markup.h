// Text put into SVG and HTML. Every character that those documents draw goes through
// markupText: the question is user text, and nothing in it may open or close markup.
#pragma once

#include <string>
#include <string_view>

namespace shiheng {

// UTF-8 text as the content of an element or an attribute value in quotes: & < > " ' become
// entities, and the bytes XML does not allow (control characters other than tab and line break,
// bytes that are not UTF-8) become U+FFFD, so that the document still parses; so does each
// noncharacter, one U+FFFD for one character.
std::string markupText(std::string_view utf8);
void appendMarkupText(std::string& out, std::string_view utf8);

// The length of the noncharacter (U+FDD0-U+FDEF, U+FFFE and U+FFFF of any plane) that the
// well-formed UTF-8 `s` starts with, or 0. HTML parsers refuse them in a document.
constexpr std::size_t noncharacterLength(std::string_view s) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  if (s.size() >= 3 && byte(0) == 0xEF) {
    if (byte(1) == 0xB7 && byte(2) >= 0x90 && byte(2) <= 0xAF) return 3;
    if (byte(1) == 0xBF && byte(2) >= 0xBE) return 3;
  }
  if (s.size() >= 4 && byte(0) >= 0xF0 && (byte(1) & 0x0F) == 0x0F && byte(2) == 0xBF &&
      byte(3) >= 0xBE && byte(3) <= 0xBF)
    return 4;
  return 0;
}

}  // namespace shiheng

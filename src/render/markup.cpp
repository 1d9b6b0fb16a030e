#include "render/markup.h"

namespace shiheng {
namespace {

// The length of the well-formed UTF-8 character at the start of `s`, or 0.
std::size_t characterLength(std::string_view s) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned lead = byte(0);
  const std::size_t length = lead < 0x80                   ? 1
                             : lead >= 0xC2 && lead < 0xE0 ? 2
                             : lead >= 0xE0 && lead < 0xF0 ? 3
                             : lead >= 0xF0 && lead < 0xF5 ? 4
                                                           : 0;
  if (length == 0 || length > s.size()) return 0;
  for (std::size_t k = 1; k < length; ++k)
    if ((byte(k) & 0xC0) != 0x80) return 0;
  // Overlong forms, surrogates and code points past U+10FFFF.
  if (lead == 0xE0 && byte(1) < 0xA0) return 0;
  if (lead == 0xED && byte(1) >= 0xA0) return 0;
  if (lead == 0xF0 && byte(1) < 0x90) return 0;
  if (lead == 0xF4 && byte(1) >= 0x90) return 0;
  return length;
}

}  // namespace

void appendMarkupText(std::string& out, std::string_view utf8) {
  while (!utf8.empty()) {
    const char c = utf8[0];
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: {
        const auto byte = static_cast<unsigned char>(c);
        const std::size_t length = characterLength(utf8);
        const bool control = byte < 0x20 && c != '\t' && c != '\n';
        // C1 controls (U+0080-U+009F) are allowed by XML but draw nothing: replaced too.
        const bool c1 = length == 2 && byte == 0xC2 && static_cast<unsigned char>(utf8[1]) < 0xA0;
        if (length == 0 || control || byte == 0x7F || c1 || noncharacterLength(utf8) > 0) {
          out += "\uFFFD";
          utf8.remove_prefix(length == 0 ? 1 : length);
          continue;
        }
        out.append(utf8.substr(0, length));
        utf8.remove_prefix(length);
        continue;
      }
    }
    utf8.remove_prefix(1);
  }
}

std::string markupText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  appendMarkupText(out, utf8);
  return out;
}

}  // namespace shiheng

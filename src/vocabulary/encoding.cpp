#include "vocabulary/encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace shiheng {
namespace {

struct IconvClose {
  void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};
using Converter = std::unique_ptr<void, IconvClose>;

Converter open(const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return nullptr;
  return Converter(cd);
}

// The length of the UTF-8 sequence that starts with `lead`, 1 for a stray byte.
std::size_t sequenceLength(unsigned char lead) {
  return lead >> 5 == 0x6 ? 2 : lead >> 4 == 0xE ? 3 : lead >> 3 == 0x1E ? 4 : 1;
}

// Converts all of `in`; on a character that cannot be converted, returns its offset.
std::optional<std::size_t> convertAll(void* cd, std::string_view in, std::string& out) {
  iconv(static_cast<iconv_t>(cd), nullptr, nullptr, nullptr, nullptr);
  std::string input(in);
  char* inp = input.data();
  std::size_t inLeft = input.size();
  char buffer[1024];
  while (inLeft > 0) {
    char* outp = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t rc = iconv(static_cast<iconv_t>(cd), &inp, &inLeft, &outp, &outLeft);
    out.append(buffer, sizeof buffer - outLeft);
    if (rc == static_cast<std::size_t>(-1) && errno != E2BIG)
      return static_cast<std::size_t>(inp - input.data());
  }
  // The closing shift sequence of a stateful encoding.
  char* outp = buffer;
  std::size_t outLeft = sizeof buffer;
  iconv(static_cast<iconv_t>(cd), nullptr, nullptr, &outp, &outLeft);
  out.append(buffer, sizeof buffer - outLeft);
  return std::nullopt;
}

}  // namespace

bool isUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    const std::size_t length = sequenceLength(lead);
    if (length == 1 || i + length > text.size()) return false;
    char32_t cp = lead & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto byte = static_cast<unsigned char>(text[i + k]);
      if ((byte & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (byte & 0x3Fu);
    }
    // No overlong forms, no surrogates, nothing past U+10FFFF.
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[length] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
    i += length;
  }
  return true;
}

const char* big5Codeset() {
  static const char* const name = open("CP950", "UTF-8") ? "CP950" : "BIG5";
  return name;
}

std::variant<std::string, Unconvertible> utf8ToBig5(std::string_view utf8) {
  return fromUtf8(utf8, big5Codeset());
}

Utf8Encoder::Utf8Encoder(const char* codeset) : cd_(open(codeset, "UTF-8").release()) {}

Utf8Encoder::~Utf8Encoder() {
  if (cd_) iconv_close(static_cast<iconv_t>(cd_));
}

std::variant<std::string, Unconvertible> Utf8Encoder::convert(std::string_view utf8) const {
  std::string out;
  const auto failedAt = cd_ ? convertAll(cd_, utf8, out) : std::optional<std::size_t>(0);
  if (!failedAt) return out;
  const std::size_t at = *failedAt;
  if (at >= utf8.size()) return Unconvertible{"", at};
  return Unconvertible{
      std::string(utf8.substr(at, sequenceLength(static_cast<unsigned char>(utf8[at])))), at};
}

std::string Utf8Encoder::lossy(std::string_view utf8) const {
  std::string out;
  while (!utf8.empty()) {
    auto converted = convert(utf8);
    if (auto* text = std::get_if<std::string>(&converted)) return out + *text;
    const Unconvertible& bad = std::get<Unconvertible>(converted);
    if (bad.character.empty()) return out + '?';  // no converter at all
    if (auto head = convert(utf8.substr(0, bad.offset));
        auto* text = std::get_if<std::string>(&head))
      out += *text;
    out += '?';
    utf8.remove_prefix(bad.offset + bad.character.size());
  }
  return out;
}

std::variant<std::string, Unconvertible> fromUtf8(std::string_view utf8, const char* codeset) {
  return Utf8Encoder(codeset).convert(utf8);
}

std::optional<std::string> toUtf8From(std::string_view text, const char* codeset) {
  const std::string_view name = codeset ? codeset : "";
  if (name == "UTF-8" || name == "utf8" || name == "ANSI_X3.4-1968" || name.empty()) {
    if (!isUtf8(text)) return std::nullopt;
    return std::string(text);
  }
  const Converter cd = open("UTF-8", codeset);
  if (!cd) return std::nullopt;
  std::string out;
  if (convertAll(cd.get(), text, out)) return std::nullopt;
  return out;
}

std::string codePoint(std::string_view utf8) {
  if (utf8.empty()) return "?";
  const auto lead = static_cast<unsigned char>(utf8[0]);
  const std::size_t length = utf8Length(lead);
  char32_t cp = length == 1 ? lead : lead & (0x7Fu >> length);
  for (std::size_t k = 1; k < length && k < utf8.size(); ++k)
    cp = (cp << 6) | (static_cast<unsigned char>(utf8[k]) & 0x3Fu);
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
  return buffer;
}

}  // namespace shiheng

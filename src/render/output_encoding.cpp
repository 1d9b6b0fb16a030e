#include "render/output_encoding.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <utility>
#include <variant>

#include "vocabulary/big5.h"
#include "vocabulary/encoding.h"

namespace shiheng {
namespace {

const iconv_t kNoIconv = reinterpret_cast<iconv_t>(-1);  // what iconv_open gives on failure

// Characters that a UTF-8 terminal draws one cell wide while Big5 gives them two, in the form
// that takes two cells there: a dash or an ellipsis doubled, as Chinese writes them; the others
// take a blank.
struct Widened {
  std::string_view narrow;
  std::string_view wide;
};
constexpr std::array<Widened, 5> kWidened{{
    {"—", "——"},
    {"…", "……"},
    {"○", "○ "},
    {"╳", "╳ "},
    {"→", "→ "},
}};

std::string upper(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Converts `utf8` with `cd`; empty when a character has no form there.
std::optional<std::string> convert(iconv_t cd, std::string_view utf8) {
  std::string in(utf8);
  std::string out(in.size() * 4 + 16, '\0');
  char* inPtr = in.data();
  char* outPtr = out.data();
  std::size_t inLeft = in.size(), outLeft = out.size();
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
    return std::nullopt;
  if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
    return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

// The code point of the first character of well-formed UTF-8 text.
char32_t codePointOf(std::string_view utf8) {
  const std::size_t n = std::min(utf8Length(static_cast<unsigned char>(utf8[0])), utf8.size());
  char32_t cp = static_cast<unsigned char>(utf8[0]) & (n == 1 ? 0x7Fu : 0x7Fu >> n);
  for (std::size_t k = 1; k < n; ++k) cp = cp << 6 | (static_cast<unsigned char>(utf8[k]) & 0x3Fu);
  return cp;
}

// Whether iconv holds every character the program prints in `codeset` and `script`.
bool holdsEveryCharacter(const std::string& codeset, Script script) {
  const iconv_t cd = iconv_open(codeset.c_str(), "UTF-8");
  if (cd == kNoIconv) return false;
  std::string all;
  for (const Big5Char& c : kBig5Chars) {
    const char pair[] = {static_cast<char>(c.code >> 8), static_cast<char>(c.code & 0xFF)};
    appendUtf8(all, {pair, 2}, script);
  }
  const bool clean = convert(cd, all).has_value();
  iconv_close(cd);
  return clean;
}

bool isBig5(const std::string& codeset) {
  return codeset.starts_with("BIG5") || codeset == "CP950";
}

// GB18030 holds all of GBK and GB2312, byte for byte the same where they have a character.
bool isGbFamily(const std::string& codeset) {
  return codeset.starts_with("GB") || codeset == "EUC-CN" || codeset == "CP936";
}

OutputEncoding choose(std::optional<Charset> forced, bool terminal, std::string_view localeCodeset,
                      Script script) {
  if (forced == Charset::other) return {Charset::other, std::string(kGb18030)};
  if (forced) return {*forced, {}};
  const OutputEncoding big5OrUtf8{script == Script::simplified ? Charset::utf8 : Charset::big5, {}};
  const std::string codeset = upper(localeCodeset);
  if (codeset == "UTF-8" || codeset == "UTF8") return {Charset::utf8, {}};
  if (isBig5(codeset)) return big5OrUtf8;
  if (isGbFamily(codeset)) return {Charset::other, std::string(kGb18030)};
  if (!codeset.empty() && holdsEveryCharacter(codeset, script)) return {Charset::other, codeset};
  // No Chinese in the locale (C, POSIX, Latin-1): a terminal without a configured locale takes
  // UTF-8 nowadays, while a pipe or a file keeps the Big5 bytes that scripts have always seen.
  return terminal ? OutputEncoding{Charset::utf8, {}} : big5OrUtf8;
}

}  // namespace

Script scriptOfLocale(std::string_view localeName) {
  return localeName.starts_with("zh_CN") || localeName.starts_with("zh_SG") ? Script::simplified
                                                                            : Script::traditional;
}

OutputEncoding chooseOutputEncoding(std::optional<Charset> forced, bool terminal,
                                    std::string_view localeCodeset, Script script) {
  OutputEncoding chosen = choose(forced, terminal, localeCodeset, script);
  chosen.script = chosen.charset == Charset::big5 ? Script::traditional : script;
  return chosen;
}

OutputEncoding messageEncoding(std::string_view localeCodeset, Script script) {
  const std::string codeset = upper(localeCodeset);
  if (isBig5(codeset)) return {Charset::big5, {}, Script::traditional};
  OutputEncoding chosen = chooseOutputEncoding(std::nullopt, true, localeCodeset, script);
  // A Traditional-only character set (EUC-TW) keeps its own bytes, in the Traditional script, as
  // Big5's locales do: a message the terminal cannot show is worse than the other script.
  if (chosen.charset == Charset::utf8 && script == Script::simplified && !codeset.empty() &&
      codeset != "UTF-8" && codeset != "UTF8" && holdsEveryCharacter(codeset, Script::traditional))
    return {Charset::other, codeset, Script::traditional};
  return chosen;
}

std::string toTerminalUtf8(std::string_view big5, Script script) {
  std::string out;
  out.reserve(big5.size() * 3 / 2);
  std::string utf8;
  for (std::size_t i = 0; i < big5.size(); ++i) {
    if (static_cast<unsigned char>(big5[i]) < 0x80) {
      out += big5[i];
      continue;
    }
    if (script == Script::simplified)
      if (const auto [length, word] = simplifiedWordAtBig5(big5.substr(i)); length > 0) {
        out += word;
        i += length - 1;
        continue;
      }
    utf8.clear();
    appendUtf8(utf8, big5.substr(i, 2), script);
    ++i;
    std::string_view form = utf8;
    for (const Widened& w : kWidened)
      if (w.narrow == utf8) form = w.wide;
    out += form;
  }
  return out;
}

EncodingStreambuf::EncodingStreambuf(std::ostream& target, OutputEncoding encoding)
    : target_(target) {
  open(std::move(encoding));
}

EncodingStreambuf::EncodingStreambuf(std::ostream& target, std::function<OutputEncoding()> choose)
    : target_(target), choose_(std::move(choose)) {}

void EncodingStreambuf::open(OutputEncoding encoding) const {
  encoding_ = std::move(encoding);
  if (encoding_.charset == Charset::other) {
    toLocale_ = iconv_open(encoding_.codeset.c_str(), "UTF-8");
    // A character set that vanished since it was chosen: Big5 is still a chart, UTF-8 for the
    // Simplified script.
    if (toLocale_ == kNoIconv)
      encoding_ = encoding_.script == Script::simplified
                      ? OutputEncoding{Charset::utf8, {}, Script::simplified}
                      : OutputEncoding{Charset::big5, {}};
  }
}

const OutputEncoding& EncodingStreambuf::encoding() const {
  if (choose_) open(std::exchange(choose_, nullptr)());
  return encoding_;
}

EncodingStreambuf::~EncodingStreambuf() {
  try {
    emitPending();
  } catch (...) {  // a stream that throws on failure; the failure is told where it is flushed
  }
  if (toLocale_ != kNoIconv) iconv_close(toLocale_);
}

void EncodingStreambuf::emit(std::string_view big5) {
  switch (encoding().charset) {
    case Charset::big5: target_ << big5; return;
    case Charset::utf8: target_ << toTerminalUtf8(big5, encoding_.script); return;
    case Charset::other: {
      std::string utf8;
      appendUtf8(utf8, big5, encoding_.script);
      if (const auto converted = convert(toLocale_, utf8)) {
        target_ << *converted;
        return;
      }
      // A character without a form there goes by number, in bytes valid there; the rest of the
      // line still goes in the locale's.
      for (std::size_t i = 0; i < big5.size(); ++i) {
        const std::size_t n = static_cast<unsigned char>(big5[i]) < 0x80 ? 1 : 2;
        utf8.clear();
        appendUtf8(utf8, big5.substr(i, n), encoding_.script);
        const auto one = convert(toLocale_, utf8);
        target_ << (one ? *one : codePointEscape(codePointOf(utf8)));
        i += n - 1;
      }
      return;
    }
  }
}

void EncodingStreambuf::emitPending() {
  if (pending_.empty()) return;
  emit(pending_);
  pending_.clear();
}

EncodingStreambuf::int_type EncodingStreambuf::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char byte = traits_type::to_char_type(c);
  // A line at a time, so that a word that its script writes otherwise is seen whole.
  if (lead_ >= 0) {
    pending_ += static_cast<char>(lead_);
    pending_ += byte;
    lead_ = -1;
  } else if (static_cast<unsigned char>(byte) >= 0x80) {
    lead_ = static_cast<unsigned char>(byte);
    return c;
  } else {
    pending_ += byte;
  }
  if (byte == '\n' || pending_.size() >= 4096) emitPending();
  return target_ ? c : traits_type::eof();
}

int EncodingStreambuf::sync() {
  emitPending();
  return target_.flush() ? 0 : -1;
}

void EncodingStreambuf::writeRaw(std::string_view bytes) {
  emitPending();
  target_ << bytes;
}

Charset charsetOf(const std::ostream& out) {
  if (const auto* buf = dynamic_cast<const EncodingStreambuf*>(out.rdbuf()))
    return buf->encoding().charset;
  return Charset::big5;
}

namespace {

// `raw`, typed in `typedCodeset`, as it may be shown in `shownCodeset`.
std::string quotedBetween(std::string_view raw, const char* typedCodeset, const char* shownCodeset,
                          std::size_t maxCharacters) {
  const auto utf8 = toUtf8From(raw, typedCodeset);
  if (!utf8) return quoted(raw, Charset::other, maxCharacters);  // ASCII and \xNN: valid anywhere
  const std::string shown = quoted(*utf8, Charset::utf8, maxCharacters);
  const Utf8Encoder back(shownCodeset);
  std::string out;
  for (std::size_t i = 0; i < shown.size();) {
    const std::string_view character =
        std::string_view(shown).substr(i, utf8Length(static_cast<unsigned char>(shown[i])));
    i += character.size();
    auto converted = back.convert(character);
    if (auto* bytes = std::get_if<std::string>(&converted)) {
      out += *bytes;
    } else {
      out += codePointEscape(codePointOf(character));
    }
  }
  return out;
}

}  // namespace

std::string quotedArgument(std::string_view raw, const OutputEncoding& encoding,
                           std::size_t maxCharacters) {
  if (encoding.charset == Charset::utf8) return quoted(raw, Charset::utf8, maxCharacters);
  const char* codeset =
      encoding.charset == Charset::big5 ? big5Codeset() : encoding.codeset.c_str();
  return quotedBetween(raw, codeset, codeset, maxCharacters);
}

std::string quotedArgumentInBig5(std::string_view raw, const char* typedCodeset,
                                 std::size_t maxCharacters) {
  return quotedBetween(raw, typedCodeset, big5Codeset(), maxCharacters);
}

std::string quotedArgument(std::string_view raw, const std::ostream& out) {
  if (const auto* buf = dynamic_cast<const EncodingStreambuf*>(out.rdbuf()))
    return quotedArgument(raw, buf->encoding());
  return quotedArgument(raw, OutputEncoding{});
}

void writeRaw(std::ostream& out, std::string_view bytes) {
  if (auto* buf = dynamic_cast<EncodingStreambuf*>(out.rdbuf()))
    buf->writeRaw(bytes);
  else
    out << bytes;
}

}  // namespace shiheng

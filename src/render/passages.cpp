#include "render/passages.h"

#include <variant>

#include "hexagram/classic_text.h"
#include "vocabulary/big5.h"
#include "vocabulary/encoding.h"
#include "vocabulary/names.h"

namespace shiheng {
namespace {

// A line breaks before this column; a closing mark may still hang to the 80th.
constexpr std::size_t kWrapAt = 78, kScreenWidth = 80;
constexpr std::string_view kClosing[] = {"，", "。", "：", "；", "、",
                                         "」", "』", "！", "？", "）"};

std::size_t columns(std::string_view utf8) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < utf8.size(); i += utf8Length(static_cast<unsigned char>(utf8[i])))
    n += static_cast<unsigned char>(utf8[i]) < 0x80 ? 1u : 2u;
  return n;
}

// `head` and `text` on lines of at most 80 columns, the lines after the first under `indent`.
void wrapInto(std::string& out, std::string_view head, std::string_view text,
              std::string_view indent) {
  out.append(head);
  std::size_t at = columns(head);
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::string_view c = text.substr(i, utf8Length(lead));
    i += c.size();
    const std::size_t width = lead < 0x80 ? 1u : 2u;
    bool closing = false;
    for (std::string_view mark : kClosing) closing = closing || c == mark;
    if (at + width > kWrapAt && !(closing && at + width <= kScreenWidth)) {
      out.append("\n").append(indent);
      at = columns(indent);
    }
    out.append(c);
    at += width;
  }
  out += '\n';
}

}  // namespace

std::string_view editionText(const Passage& p) {
  if (p.line == Passage::kJudgment) return judgmentText(p.hexagram);
  if (p.line == Passage::kAllLines) return allLinesText(p.hexagram);
  return lineText(p.hexagram, p.line);
}

std::string withBig5StandIns(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const std::string_view c = utf8.substr(i, utf8Length(static_cast<unsigned char>(utf8[i])));
    i += c.size();
    std::string_view form = c;
    for (const Big5StandIn& s : big5StandIns())
      if (s.edition == c) form = s.big5;
    out.append(form);
  }
  return out;
}

std::string passageText(const Passage& p, Script script) {
  const std::string_view text = editionText(p);
  if (script == Script::traditional) return std::string(text);
  return simplifiedUtf8(withBig5StandIns(text));
}

std::string passagesText(const TextChoice& choice, Script script) {
  std::string out = "\n";
  out.append("占辭："_words.in(script)).append(words(choice.rule).in(script)).append("\n");
  const std::string_view indent = "　　"_words.in(script);
  for (std::size_t i = 0; i < choice.count; ++i) {
    const Passage& p = choice.passages[i];
    std::string head(words(p.hexagram).in(script));
    head.append("　"_words.in(script));
    std::string text = passageText(p, script);
    if (p.leading && choice.count > 1) text.append("（為主）"_words.in(script));
    wrapInto(out, head, text, indent);
  }
  return out;
}

std::string inCharset(std::string_view utf8, const OutputEncoding& encoding) {
  if (encoding.charset == Charset::utf8) return std::string(utf8);
  const bool big5 = encoding.charset == Charset::big5;
  const std::string standIns = big5 ? withBig5StandIns(utf8) : std::string();
  std::string_view rest = big5 ? std::string_view(standIns) : utf8;
  const Utf8Encoder encoder(big5 ? big5Codeset() : encoding.codeset.c_str());
  std::string out;
  while (!rest.empty()) {
    auto converted = encoder.convert(rest);
    if (auto* text = std::get_if<std::string>(&converted)) return out + *text;
    const Unconvertible bad = std::get<Unconvertible>(std::move(converted));
    if (bad.character.empty()) return out + encoder.lossy(rest);  // no such character set
    if (auto head = encoder.convert(rest.substr(0, bad.offset));
        auto* text = std::get_if<std::string>(&head))
      out += *text;
    const std::string standIn = withBig5StandIns(bad.character);
    auto form = encoder.convert(standIn);
    if (auto* text = std::get_if<std::string>(&form); text && standIn != bad.character)
      out += *text;
    else
      out += codePoint(bad.character);
    rest.remove_prefix(bad.offset + bad.character.size());
  }
  return out;
}

}  // namespace shiheng

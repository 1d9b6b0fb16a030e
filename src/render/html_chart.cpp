#include "render/html_chart.h"

#include "render/markup.h"
#include "render/passages.h"
#include "render/reading_text.h"
#include "render/svg_chart.h"
#include "vocabulary/names.h"

namespace shiheng {
namespace {

// Fits a phone (360 px) and a desktop window alike: the picture spans a phone's screen (so that
// its smallest text is 12 px there) and is held to a reader's width on a desktop; the table's
// cells wrap, so that nothing scrolls sideways; no text under 12 px.
constexpr std::string_view kStyle =
    "body{margin:0;background:#f4f4f0;color:#222;font-family:'Noto Sans CJK TC','Noto Sans CJK "
    "SC','PingFang TC','PingFang SC','Microsoft JhengHei','Microsoft YaHei','WenQuanYi Zen "
    "Hei',sans-serif;font-size:16px;overflow-wrap:anywhere}"
    "main{max-width:760px;margin:0 auto;padding:8px}"
    "figure{margin:0 -8px 16px}figure svg{display:block;width:100%;max-width:600px;height:auto;"
    "margin:0 auto}"
    "h2{font-size:1.1rem;margin:16px 0 8px}"
    "table{border-collapse:collapse;background:#fff;font-size:.875rem;width:100%}"
    "th,td{border:1px solid #ccc;padding:2px 3px;text-align:left;vertical-align:top}"
    "th{background:#eee}"
    // The line's name stays whole; where there is room, only the notes wrap.
    "td:nth-child(3){white-space:nowrap}"
    "@media(min-width:600px){th,td{white-space:nowrap}td:last-child{white-space:normal}}"
    "tr.changed td,tr.hidden td{color:#555}"
    "dl{background:#fff;border:1px solid #ddd;padding:8px;margin:0 0 16px;font-size:.875rem}"
    "dl{display:grid;grid-template-columns:auto 1fr;gap:2px 8px}"
    "dt{grid-column:1;font-weight:bold}dd{grid-column:2;margin:0}dt.line{grid-column:1/-1}"
    "ol{font-size:.875rem;padding-left:1.5em}"
    "p{margin:4px 0;line-height:1.6}p.rule{color:#555}";

class Page {
 public:
  explicit Page(Script script) : script_(script) {}
  std::string_view in(const Words& w) const { return w.in(script_); }
  template <class Name>
  std::string_view name(Name n) const {
    return words(n).in(script_);
  }
  template <class E>
  std::string joined(FlagSet<E> set) const {
    std::string text;
    set.forEach([&](E e) {
      if (!text.empty()) text += ' ';
      text.append(name(e));
    });
    return text;
  }

  Page& tag(std::string_view markup) {
    out_.append(markup);
    return *this;
  }
  Page& text(std::string_view utf8) {
    appendMarkupText(out_, utf8);
    return *this;
  }
  Page& cell(std::string_view utf8, std::string_view element = "td") {
    out_.append("<").append(element).append(">");
    appendMarkupText(out_, utf8);
    out_.append("</").append(element).append(">");
    return *this;
  }
  std::string& document() { return out_; }
  Script script() const { return script_; }

 private:
  Script script_;
  std::string out_;
};

void tableRow(Page& page, std::string_view kind, std::string_view label, std::string_view mark,
              Relative kin, StemBranch sb, const LineReading& r, const std::string& notes) {
  const Form form = utf8(page.script());
  std::string broken;
  brokenOrStirred(r, form, [&](std::string_view w) { broken.append(w); });
  std::string line;
  line.append(page.name(kin)).append(stemBranchText(sb, form));
  line.append(page.name(elementOf(sb.branch)));
  page.tag("<tr class=\"").tag(kind).tag("\">");
  page.cell(label, "th").cell(mark).cell(line).cell(page.name(r.strength));
  page.cell(page.joined(r.month)).cell(page.joined(r.day)).cell(broken);
  page.cell(voidMarkText(r, form)).cell(shownGrowth(r.growth) ? page.name(r.growth) : "");
  page.cell(r.role ? page.name(*r.role) : "").cell(notes);
  page.tag("</tr>\n");
}

void readingTable(Page& page, const Chart& c, const Reading& r) {
  page.tag("<table>\n<thead><tr>");
  for (const Words& title :
       {"爻位"_words, "世應"_words, "六親納甲"_words, "旺衰"_words, "月建"_words, "日辰"_words,
        "破動"_words, "空"_words, "長生"_words, "用神"_words, "附註"_words})
    page.cell(page.in(title), "th");
  page.tag("</tr></thead>\n<tbody>\n");
  for (std::size_t row = 0; row < 6; ++row) {
    const RowReading& rr = r.rows[row];
    const int line = 6 - static_cast<int>(row);
    const std::string_view mark = line == c.primary.shiYing.self       ? page.in("世"_words)
                                  : line == c.primary.shiYing.response ? page.in("應"_words)
                                                                       : "";
    std::string notes;
    const auto note = [&](std::string_view n) {
      if (n.empty()) return;
      if (!notes.empty()) notes += ' ';
      notes.append(n);
    };
    if (rr.primary.branch == r.body) note(page.in("卦身"_words));
    note(page.joined(rr.primary.spirits));
    tableRow(page, "primary", lineWords(line).in(page.script()), mark, c.primaryKin[row],
             c.primaryLines[row], rr.primary, notes);
    if (rr.moving) {
      notes.clear();
      note(page.joined(rr.change));
      note(page.joined(rr.changed.spirits));
      tableRow(page, "changed", page.in("變"_words), "", c.changedKin[row], c.changedLines[row],
               rr.changed, notes);
    }
    if (rr.hidden && c.hidden[row]) {
      notes.clear();
      hiddenNotes(rr.flying, rr.out, utf8(page.script()),
                  [&](std::string_view head, std::string_view why) {
                    note(std::string(head).append(why));
                  });
      note(page.joined(rr.hidden->spirits));
      tableRow(page, "hidden", page.in("伏"_words), "", *c.hidden[row], c.pureLines[row],
               *rr.hidden, notes);
    }
  }
  page.tag("</tbody></table>\n");
}

// The reading's text lines as lists that wrap: a line "head：text" opens a term, the lines under
// it (indented) are its descriptions, a blank line ends a list; a line with no head stands alone.
void readingList(Page& page, std::string_view text) {
  constexpr std::string_view kColon = "：", kWideSpace = "　";
  bool open = false;
  const auto close = [&] {
    if (open) page.tag("</dl>\n");
    open = false;
  };
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    const bool indented = line.starts_with(' ') || line.starts_with(kWideSpace);
    while (line.starts_with(' ') || line.starts_with(kWideSpace))
      line.remove_prefix(line.starts_with(' ') ? 1 : kWideSpace.size());
    while (line.ends_with(' ')) line.remove_suffix(1);
    if (line.empty()) {
      close();
      continue;
    }
    if (!open) page.tag("<dl>");
    open = true;
    const std::size_t colon = line.find(kColon);
    if (!indented && colon != std::string_view::npos) {
      page.tag("<dt>").text(line.substr(0, colon + kColon.size())).tag("</dt>");
      line.remove_prefix(colon + kColon.size());
      if (line.empty()) continue;
    } else if (!indented) {
      page.tag("<dt class=\"line\">").text(line).tag("</dt>\n");
      continue;
    }
    page.tag("<dd>").text(line).tag("</dd>\n");
  }
  close();
}

}  // namespace

std::string chartHtml(const Chart& c, const Reading& reading, Script script,
                      std::optional<std::string_view> question, std::string_view json,
                      bool conventions) {
  Page page(script);
  page.tag("<!DOCTYPE html>\n<html lang=\"")
      .tag(script == Script::simplified ? "zh-Hans" : "zh-Hant")
      .tag(
          "\">\n<head>\n<meta charset=\"utf-8\">\n"
          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
          // Nothing from outside, nothing that runs: only the page's own style and the picture.
          "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
          "style-src 'unsafe-inline'\">\n<title>");
  page.text(chartTitle(c, script))
      .tag("</title>\n<style>")
      .tag(kStyle)
      .tag("</style>\n</head>\n<body>\n<main>\n");
  page.tag("<figure>\n").tag(chartSvg(c, script, question)).tag("</figure>\n");
  // The classic's words that the cast reads, under the picture.
  page.tag("<h2>").text(page.in("占辭"_words)).tag("</h2>\n<p class=\"rule\">");
  page.text(page.name(reading.text.rule)).tag("</p>\n");
  for (std::size_t i = 0; i < reading.text.count; ++i) {
    const Passage& p = reading.text.passages[i];
    page.tag(p.leading && reading.text.count > 1 ? "<p class=\"leading\"><strong>" : "<p><strong>");
    page.text(page.name(p.hexagram)).tag("</strong>　").text(passageText(p, script));
    if (p.leading && reading.text.count > 1) page.text(page.in("（為主）"_words));
    page.tag("</p>\n");
  }
  page.tag("<h2>").text(page.in("斷卦"_words)).tag("</h2>\n");
  readingTable(page, c, reading);
  // The rest of the reading as the detail view writes it, without the table just given.
  std::string rest = readingText(c, reading, script, conventions);
  if (const std::size_t table = rest.find("\n爻位"); table != std::string::npos)
    rest.erase(table + 1, rest.find("\n\n", table) - table + 1);
  readingList(page, rest);
  page.tag("</main>\n<script type=\"application/json\" id=\"chart\">\n");
  std::string& out = page.document();
  for (const char ch : json) {
    if (ch == '<')
      out += "\\u003c";
    else
      out += ch;
  }
  page.tag("</script>\n</body>\n</html>\n");
  return std::move(out);
}

}  // namespace shiheng

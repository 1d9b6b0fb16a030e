#include "render/svg_chart.h"

#include <sstream>

#include "render/detail.h"
#include "render/markup.h"
#include "render/passages.h"
#include "render/reading_text.h"
#include "render/text_chart.h"
#include "vocabulary/big5.h"
#include "vocabulary/encoding.h"
#include "vocabulary/names.h"

namespace shiheng {
namespace {

constexpr std::string_view kFonts =
    "'Noto Sans CJK TC','Noto Sans CJK SC','Source Han Sans TC','Source Han Sans SC',"
    "'PingFang TC','PingFang SC','Microsoft JhengHei','Microsoft YaHei','WenQuanYi Zen Hei',"
    "sans-serif";
constexpr std::string_view kMonoFonts =
    "'WenQuanYi Zen Hei Mono','Noto Sans Mono CJK TC','Noto Sans Mono CJK SC','Sarasa Mono TC',"
    "'MS Gothic',monospace";

// Laid out for 480 units across, so that on a phone of 360 px, where the picture spans the
// screen, its smallest text (16 units) is still 12 px.
constexpr int kWidth = 480;
constexpr int kRowHeight = 34;
constexpr int kBarWidth = 48, kBarHeight = 14, kYinGap = 10;
// Where each column starts.
constexpr int kBeastX = 10, kHiddenX = 48, kMarkX = 132, kKinX = 152, kPrimaryBarX = 190;
constexpr int kPrimaryLineX = 244, kMovingX = 296, kChangedLineX = 324, kChangedKinX = 376;
constexpr int kChangedBarX = 414;
// The middles of the two hexagrams' columns, under their names.
constexpr int kPrimaryMiddle = (kKinX + kMovingX) / 2;
constexpr int kChangedMiddle = (kChangedLineX + kChangedBarX + kBarWidth) / 2;
// The question wraps at this many cells (a Chinese character takes two).
constexpr std::size_t kQuestionCells = 50;
// The reading's monospaced text: units a cell takes.
constexpr double kReadingCell = 6.5;

class Svg {
 public:
  explicit Svg(Script script) : script_(script) {}

  std::string_view in(const Words& w) const { return w.in(script_); }
  template <class Name>
  std::string_view name(Name n) const {
    return words(n).in(script_);
  }
  std::string stemBranch(StemBranch sb) const { return stemBranchText(sb, utf8(script_)); }
  std::string line(StemBranch sb) const {
    return stemBranch(sb).append(name(elementOf(sb.branch)));
  }

  // Text at (x, y); `anchor` start, middle or end; `attributes` the program's own.
  void text(int x, int y, std::string_view content, std::string_view attributes = {}) {
    out_ += "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + '"';
    if (!attributes.empty()) (out_ += ' ') += attributes;
    out_ += '>';
    appendMarkupText(out_, content);
    out_ += "</text>\n";
  }
  void rect(int x, int y, int width, int height, std::string_view fill) {
    out_ += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
            std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" fill=\"";
    out_.append(fill) += "\"/>\n";
  }
  void bar(int x, int middle, bool yang, std::string_view fill, std::string_view title) {
    out_ += "<g><title>";
    appendMarkupText(out_, title);
    out_ += "</title>\n";
    const int top = middle - kBarHeight / 2;
    if (yang) {
      rect(x, top, kBarWidth, kBarHeight, fill);
    } else {
      const int half = (kBarWidth - kYinGap) / 2;
      rect(x, top, half, kBarHeight, fill);
      rect(x + kBarWidth - half, top, half, kBarHeight, fill);
    }
    out_ += "</g>\n";
  }
  void raw(std::string_view markup) { out_.append(markup); }
  std::string& document() { return out_; }

 private:
  Script script_;
  std::string out_;
};

// Pieces of at most kQuestionCells cells. A run of ASCII letters, digits or symbols (a word, an
// address) breaks at its last space that fits; only a run longer than a line is cut inside.
std::vector<std::string_view> wrapped(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0, cells = 0;
  // Where the line may break last, and the cells up to it.
  std::size_t breakAt = 0, cellsAtBreak = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = std::min(utf8Length(lead), text.size() - i);
    const bool ascii = lead < 0x80;
    const std::size_t width = ascii ? 1 : 2;
    // A break before a wide character, after a space, or between a wide character and ASCII.
    if (i > start &&
        (!ascii || text[i - 1] == ' ' || static_cast<unsigned char>(text[i - 1]) >= 0x80)) {
      breakAt = i;
      cellsAtBreak = cells;
    }
    if (cells + width > kQuestionCells) {
      const std::size_t cut = breakAt > start ? breakAt : i;
      lines.push_back(text.substr(start, cut - start));
      cells = breakAt > start ? cells - cellsAtBreak : 0;
      start = cut;
      breakAt = start;
    }
    cells += width;
    i += length;
  }
  if (start < text.size() || lines.empty()) lines.push_back(text.substr(start));
  return lines;
}

// "乾金一世卦", under the hexagram's name.
std::string palaceText(const Svg& svg, const ChartHexagram& h) {
  std::string text;
  text.append(svg.name(h.palace)).append(svg.name(h.palaceElement)).append(svg.name(h.generation));
  return text;
}

std::string dateLine(const Svg& svg, const boost::posix_time::ptime& moment) {
  const auto date = moment.date();
  const auto time = moment.time_of_day();
  std::string text;
  text.append(svg.in("西元 "_words))
      .append(std::to_string(date.year()))
      .append(svg.in(" 年 "_words))
      .append(std::to_string(date.month().as_number()))
      .append(svg.in(" 月 "_words))
      .append(std::to_string(date.day().as_number()))
      .append(svg.in(" 日 "_words))
      .append(std::to_string(time.hours()))
      .append(svg.in(" 時 "_words))
      .append(std::to_string(time.minutes()))
      .append(svg.in(" 分"_words));
  return text;
}

std::string pillarsLine(const Svg& svg, const DatedMoment& dated) {
  std::string text;
  // Only the pillars the chart knows; a month without its year's stem is its branch.
  for (Pillar p : {Pillar::kYear, Pillar::kMonth, Pillar::kDay, Pillar::kHour}) {
    const auto branch = knownBranch(dated, p);
    if (!branch) continue;
    if (!text.empty()) text += ' ';
    if (const auto sb = knownPillar(dated, p))
      text.append(svg.stemBranch(*sb));
    else
      text.append(svg.name(*branch));
    text.append(svg.name(p));
  }
  return text;
}

// The moving mark between the two bars: a ring for old yang, a cross for old yin, and an arrow.
void movingMark(Svg& svg, int middle, bool primaryYang, std::string_view title) {
  const std::string y = std::to_string(middle);
  std::string mark = "<g stroke=\"";
  mark.append(kMovingMarkColour).append("\" stroke-width=\"3\" fill=\"none\"><title>");
  appendMarkupText(mark, title);
  mark += "</title>";
  if (primaryYang) {
    mark += "<circle cx=\"" + std::to_string(kMovingX + 7) + "\" cy=\"" + y + "\" r=\"6\"/>";
  } else {
    const std::string x0 = std::to_string(kMovingX + 2), x1 = std::to_string(kMovingX + 12);
    const std::string y0 = std::to_string(middle - 5), y1 = std::to_string(middle + 5);
    mark += "<path d=\"M" + x0 + ' ' + y0 + 'L' + x1 + ' ' + y1 + 'M' + x0 + ' ' + y1 + 'L' + x1 +
            ' ' + y0 + "\"/>";
  }
  mark += "<path stroke-width=\"2\" d=\"M" + std::to_string(kMovingX + 15) + ' ' + y + 'H' +
          std::to_string(kMovingX + 24) + "M" + std::to_string(kMovingX + 20) + ' ' +
          std::to_string(middle - 4) + 'L' + std::to_string(kMovingX + 24) + ' ' + y + 'L' +
          std::to_string(kMovingX + 20) + ' ' + std::to_string(middle + 4) + "\"/></g>\n";
  svg.raw(mark);
}

}  // namespace

std::string readingText(const Chart& chart, const Reading& reading, Script script,
                        bool conventions) {
  // The reading without the chart, which the picture draws.
  std::ostringstream detail;
  printReading(detail, chart, reading, conventions);
  std::string_view big5 = detail.view();
  while (big5.starts_with('\n')) big5.remove_prefix(1);
  std::string text;
  appendUtf8(text, big5, script);
  return text;
}

std::string chartTitle(const Chart& chart, Script script) {
  std::string title;
  title.append("蓍衡排盤"_words.in(script))
      .append("："_words.in(script))
      .append(words(chart.primary.hexagram).in(script));
  if (chart.changed.hexagram != chart.primary.hexagram)  // a still cast has no changed hexagram
    title.append(" → "_words.in(script)).append(words(chart.changed.hexagram).in(script));
  return title;
}

std::string chartSvg(const Chart& c, Script script, std::optional<std::string_view> question,
                     const Reading* detail, bool conventions, const TextChoice* passages) {
  Svg svg(script);
  const std::string said = passages ? passagesText(*passages, script) : std::string();
  const std::string text = detail ? readingText(c, *detail, script, conventions) : std::string();
  // As wide as the longest line of the passages and the reading, the chart in the middle.
  std::size_t cells = 0;
  for (const std::string* lines : {&said, &text})
    for (std::size_t start = 0; start < lines->size();) {
      const std::size_t end = std::min(lines->find('\n', start), lines->size());
      std::size_t n = 0;
      for (std::size_t i = start; i < end; i += utf8Length(static_cast<unsigned char>((*lines)[i])))
        n += static_cast<unsigned char>((*lines)[i]) < 0x80 ? 1u : 2u;
      cells = std::max(cells, n);
      start = end + 1;
    }
  const int width =
      std::max(kWidth, static_cast<int>(static_cast<double>(cells) * kReadingCell) + 2 * kBeastX);
  int y = 44;
  std::string body;
  svg.document().swap(body);

  svg.text(width / 2, y, svg.in("蓍衡排盤"_words), "class=\"title\" text-anchor=\"middle\"");
  if (width > kWidth)
    svg.raw("<g transform=\"translate(" + std::to_string((width - kWidth) / 2) + " 0)\">\n");
  if (question) {
    bool first = true;
    for (const std::string_view part : wrapped(*question)) {
      y += 24;
      std::string line;
      line.append(first ? svg.in("占事："_words) : svg.in("　　　"_words)).append(part);
      svg.text(kBeastX, y, line, "class=\"question\" xml:space=\"preserve\"");
      first = false;
    }
  }
  y += 32;
  // Without a moment the date's place stays empty, and the chart below keeps its place.
  if (c.dated.moment) svg.text(kBeastX, y, dateLine(svg, *c.dated.moment));
  y += 24;
  svg.text(kBeastX, y, pillarsLine(svg, c.dated));
  if (c.lunar) {
    y += 24;
    std::string lunar;
    lunar.append(svg.in("農曆："_words)).append(lunarDateText(*c.lunar, utf8(script)));
    svg.text(kBeastX, y, lunar);
  }

  // A still cast has no changed hexagram to draw.
  const bool moves = c.primary.pattern != c.changed.pattern;
  y += 40;
  const std::string_view hexagram = "class=\"hexagram\" text-anchor=\"middle\"";
  const std::string_view palace = "class=\"head\" text-anchor=\"middle\"";
  svg.text(kPrimaryMiddle, y, svg.name(c.primary.hexagram), hexagram);
  svg.text(kPrimaryMiddle, y + 22, palaceText(svg, c.primary), palace);
  if (moves) {
    svg.text(kChangedMiddle, y, svg.name(c.changed.hexagram), hexagram);
    svg.text(kChangedMiddle, y + 22, palaceText(svg, c.changed), palace);
  }
  y += 22;
  y += 30;
  const std::string header = "class=\"head\"";
  svg.text(kBeastX, y, svg.in("六獸"_words), header);
  svg.text(kHiddenX, y, svg.in("伏神"_words), header);
  svg.text(kMarkX, y, svg.in("世應"_words), header);
  svg.text(kPrimaryBarX + kBarWidth / 2, y, svg.in("本卦"_words),
           header + " text-anchor=\"middle\"");
  if (moves)
    svg.text(kChangedBarX + kBarWidth / 2, y, svg.in("變卦"_words),
             header + " text-anchor=\"middle\"");

  for (std::size_t row = 0; row < 6; ++row) {
    const int r = static_cast<int>(row);
    const int middle = y + 16 + r * kRowHeight + kRowHeight / 2;
    const int baseline = middle + 6;
    svg.text(kBeastX, baseline, svg.name(c.beasts[row]));
    if (const std::optional<Relative> hidden = c.hidden[row]) {
      std::string hiddenText;
      hiddenText.append(svg.name(*hidden)).append(svg.line(c.pureLines[row]));
      svg.text(kHiddenX, baseline, hiddenText);
    }
    if (r == 6 - c.primary.shiYing.self)
      svg.text(kMarkX, baseline, svg.in("世"_words), "class=\"mark\"");
    else if (r == 6 - c.primary.shiYing.response)
      svg.text(kMarkX, baseline, svg.in("應"_words), "class=\"mark\"");
    const bool primaryYang = c.primary.pattern.yang(r);
    const bool changedYang = c.changed.pattern.yang(r);
    const std::string_view lineName = lineWords(6 - r).in(script);
    svg.text(kKinX, baseline, svg.name(c.primaryKin[row]));
    svg.bar(kPrimaryBarX, middle, primaryYang, kPrimaryBarColour, lineName);
    svg.text(kPrimaryLineX, baseline, svg.line(c.primaryLines[row]));
    if (!moves) continue;
    if (primaryYang != changedYang)
      movingMark(svg, middle, primaryYang,
                 primaryYang ? svg.in("老陽，動"_words) : svg.in("老陰，動"_words));
    svg.text(kChangedLineX, baseline, svg.line(c.changedLines[row]));
    svg.text(kChangedKinX, baseline, svg.name(c.changedKin[row]));
    svg.bar(kChangedBarX, middle, changedYang, kChangedBarColour, lineName);
  }
  y += 16 + 6 * kRowHeight;
  if (width > kWidth) svg.raw("</g>\n");

  // Lines as the text outputs write them, in the reading's fixed-width font.
  const auto lines = [&](std::string_view block) {
    y += 16;
    while (block.starts_with('\n')) block.remove_prefix(1);
    for (std::size_t start = 0; start < block.size();) {
      const std::size_t end = std::min(block.find('\n', start), block.size());
      y += 20;
      svg.text(kBeastX, y, block.substr(start, end - start),
               "class=\"reading\" xml:space=\"preserve\"");
      start = end + 1;
    }
  };
  if (passages) lines(said);
  if (detail) lines(text);
  y += 24;

  svg.document().swap(body);
  std::string& out = svg.document();
  // No width: the picture takes the width of its box, and its height follows.
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + std::to_string(width) + ' ' +
         std::to_string(y) + "\" preserveAspectRatio=\"xMidYMin meet\" lang=\"";
  out += script == Script::simplified ? "zh-Hans" : "zh-Hant";
  out += "\" role=\"img\">\n<title>";
  appendMarkupText(out, chartTitle(c, script));
  out += "</title>\n<style>text{font-family:";
  out.append(kFonts);
  out += ";font-size:16px;fill:#222}text.reading{font-family:";
  out.append(kMonoFonts);
  out +=
      ";font-size:13px;white-space:pre}text.title{font-size:26px;font-weight:bold}"
      "text.hexagram{font-size:20px;font-weight:bold}text.head{fill:#555}"
      "svg:root{width:100%;height:auto}"
      "text.mark{font-weight:bold}</style>\n";
  out += "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
  out += body;
  out += "</svg>\n";
  return std::move(out);
}

}  // namespace shiheng

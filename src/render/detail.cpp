#include "render/detail.h"

#include <algorithm>
#include <array>
#include <boost/date_time/gregorian/gregorian.hpp>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "render/reading_text.h"
#include "render/text_chart.h"
#include "vocabulary/big5.h"
#include "vocabulary/names.h"

namespace shiheng {
namespace {

// Columns line up as in the chart: every cell has a fixed width in bytes, and a Chinese
// character or a full-width space is two bytes and two columns.
constexpr std::string_view kGap = "　"_big5;
constexpr std::string_view kIndent = "　　　"_big5;  // under a heading such as "取法："
constexpr std::size_t kLineWidth = 78;

// Each convention fits on one line under its heading.
static_assert([] {
  for (const Words& convention : kConventions)
    if (kIndent.size() + convention.big5.size() > kLineWidth) return false;
  return kIndent.size() + kDayFromElevenPmConvention.big5.size() <= kLineWidth;
}());

struct Column {
  std::string_view title;
  std::size_t width;
};
// Columns a half-width blank apart, so that the notes keep a third of an 80-column line.
constexpr std::array<Column, 9> kColumns{{
    {"爻位"_big5, 4},
    {"　六親地支"_big5, 10},  // self or response mark, relative, branch, element
    {"旺衰"_big5, 4},
    {"月建"_big5, 6},
    {"日辰"_big5, 8},
    {"破動"_big5, 8},
    {"空"_big5, 4},  // 空 a true void, (空) a false one
    {"長生"_big5, 4},
    {"用神"_big5, 4},  // the line's role towards the use god
}};
constexpr std::string_view kNotesTitle = "附註"_big5;
constexpr std::size_t kNotesAt = [] {
  std::size_t at = 0;
  for (const Column& c : kColumns) at += c.width + 1;
  return at;
}();
constexpr std::size_t kScreenWidth = 80;
static_assert(kNotesAt + 2 * 8 <= kScreenWidth, "the notes keep room for eight characters");

constexpr std::string_view kChangedLabel = "　變"_big5;
constexpr std::string_view kHiddenLabel = "　伏"_big5;

// The reading is built in memory and written at once: an ostream operation for each piece would
// cost more than computing the reading.
struct Text {
  std::string bytes;
  Text& operator<<(std::string_view piece) {
    bytes.append(piece);
    return *this;
  }
  Text& operator<<(char c) {
    bytes.push_back(c);
    return *this;
  }
  Text& operator<<(int n) { return *this << std::to_string(n); }
  Text& operator<<(std::int64_t n) { return *this << std::to_string(n); }
};

// A string made by appending: clang 14 crashes on one constructed from a "..."_big5 literal.
std::string owned(std::string_view text) {
  std::string s;
  s.append(text);
  return s;
}

// `text`, then blanks up to `width` bytes: full-width spaces, a half-width one for an odd byte.
void cell(Text& out, std::string_view text, std::size_t width) {
  out << text;
  std::size_t used = text.size();
  for (; used + 2 <= width; used += 2) out << kGap;
  if (used < width) out << ' ';
}

template <class E>
std::string joined(FlagSet<E> set, std::string_view separator = {}) {
  std::string text;
  set.forEach([&](E e) {
    if (!text.empty()) text += separator;
    text += big5Name(e);
  });
  return text;
}

// Pieces a full-width blank apart from column `at`, wrapped within the screen onto lines that
// start with `indent`; a piece longer than a line breaks between characters.
void printWrapped(Text& out, const std::vector<std::string>& pieces, std::string_view indent,
                  std::size_t at) {
  const std::size_t start = indent.size();
  const auto newLine = [&] {
    out << '\n' << indent;
    at = start;
  };
  bool first = true;
  for (const std::string& piece : pieces) {
    if (piece.empty()) continue;
    if (!first) {
      if (at + kGap.size() + piece.size() > kScreenWidth) {
        newLine();
      } else {
        out << kGap;
        at += kGap.size();
      }
    }
    first = false;
    if (at + piece.size() <= kScreenWidth) {  // the common case: the piece fits whole
      out << piece;
      at += piece.size();
      continue;
    }
    for (std::size_t i = 0; i < piece.size();) {
      // A Big5 character is two bytes and two columns, an ASCII one one of each.
      const std::size_t n = static_cast<unsigned char>(piece[i]) >= 0x81 ? 2 : 1;
      if (at + n > kScreenWidth) newLine();
      out << std::string_view(piece).substr(i, n);
      at += n;
      i += n;
    }
  }
}

// The notes of a row, wrapped under the notes column.
void printNotes(Text& out, const std::vector<std::string>& notes) {
  static const std::string kUnderNotes(kNotesAt, ' ');
  printWrapped(out, notes, kUnderNotes, kNotesAt);
}

// A line of the reading under its heading ("用神：", six columns), wrapped under the heading.
void printLine(Text& out, std::string_view head, const std::vector<std::string>& pieces) {
  out << head;
  printWrapped(out, pieces, kIndent, head.size());
  out << '\n';
}

template <class E>
std::vector<std::string> each(FlagSet<E> set) {
  std::vector<std::string> list;
  set.forEach([&](E e) { list.emplace_back(big5Name(e)); });
  return list;
}

std::string_view voidMark(const LineReading& r) {
  if (!r.isVoid || r.voidFilled) return {};
  return r.trueVoid ? "空"_big5 : "(空)"_big5;
}

std::string brokenOrStirred(const LineReading& r) {
  std::string text;
  if (r.monthBroken) text += "月破"_big5;
  if (r.dayBroken) text += "日破"_big5;
  if (r.hiddenMoving) text += "暗動"_big5;
  return text;
}

void printTableRow(Text& out, std::string_view label, std::string_view line, const LineReading& r,
                   const std::vector<std::string>& notes) {
  const std::string month = joined(r.month), day = joined(r.day), broken = brokenOrStirred(r);
  const std::array<std::string_view, 9> cells{label,
                                              line,
                                              big5Name(r.strength),
                                              month,
                                              day,
                                              broken,
                                              voidMark(r),
                                              big5Name(r.growth),
                                              r.role ? big5Name(*r.role) : std::string_view()};
  const std::size_t start = out.bytes.size();
  for (std::size_t i = 0; i < cells.size(); ++i) {
    cell(out, cells[i], kColumns[i].width);
    out << ' ';
  }
  // Trailing blanks go when no note follows.
  if (std::all_of(notes.begin(), notes.end(), [](const std::string& n) { return n.empty(); }))
    while (out.bytes.size() > start && out.bytes.back() == ' ') out.bytes.pop_back();
  printNotes(out, notes);
  out << '\n';
}

std::string lineText(std::string_view mark, Relative kin, StemBranch sb) {
  return std::string(mark)
      .append(big5Name(kin))
      .append(big5Name(sb.branch))
      .append(big5Name(elementOf(sb.branch)));
}

// "伏出：旺相", then each further reason as a piece of its own, where the notes may wrap.
std::vector<std::string> hiddenOutNotes(const HiddenOut& h) {
  std::vector<std::string> notes;
  const auto add = [&](std::string_view why) {
    if (notes.empty())
      notes.push_back(owned(h.out ? "伏出："_big5 : "伏不出："_big5).append(why));
    else
      notes.emplace_back(why);
  };
  if (h.out)
    h.freed.forEach([&](Freed f) { add(big5Name(f)); });
  else
    h.blocked.forEach([&](Blocked b) { add(big5Name(b)); });
  return notes;
}

void printTable(Text& out, const Chart& c, const Reading& r) {
  for (std::size_t i = 0; i < kColumns.size(); ++i) {
    cell(out, kColumns[i].title, kColumns[i].width);
    out << ' ';
  }
  out << kNotesTitle << '\n';

  for (std::size_t row = 0; row < 6; ++row) {
    const RowReading& rr = r.rows[row];
    const int line = 6 - static_cast<int>(row);
    const std::string_view mark = line == c.primary.shiYing.self       ? kSelfMark
                                  : line == c.primary.shiYing.response ? kResponseMark
                                                                       : kGap;
    std::vector<std::string> notes;
    if (rr.primary.branch == r.body) notes.push_back(owned("卦身"_big5));
    for (std::string& s : each(rr.primary.spirits)) notes.push_back(std::move(s));
    printTableRow(out, lineWords(line).big5, lineText(mark, c.primaryKin[row], c.primaryLines[row]),
                  rr.primary, notes);

    if (rr.moving) {
      notes = each(rr.change);
      for (std::string& s : each(rr.changed.spirits)) notes.push_back(std::move(s));
      printTableRow(out, kChangedLabel, lineText(kGap, c.changedKin[row], c.changedLines[row]),
                    rr.changed, notes);
    }
    if (rr.hidden && c.hidden[row]) {
      notes = {std::string(big5Name(rr.flying))};
      for (std::string& s : hiddenOutNotes(rr.out)) notes.push_back(std::move(s));
      for (std::string& s : each(rr.hidden->spirits)) notes.push_back(std::move(s));
      printTableRow(out, kHiddenLabel, lineText(kGap, *c.hidden[row], c.pureLines[row]), *rr.hidden,
                    notes);
    }
  }
}

// 六沖, 六合, 遊魂, 歸魂 beside a hexagram's name.
void printHexagram(Text& out, std::string_view label, const ChartHexagram& h,
                   const HexagramReading& r) {
  out << label << big5Name(h.hexagram);
  if (r.clash) out << kGap << "六沖"_big5;
  if (r.harmony) out << kGap << "六合"_big5;
  if (h.generation == Generation::kWandering) out << kGap << "遊魂"_big5;
  if (h.generation == Generation::kReturning) out << kGap << "歸魂"_big5;
}

void printHexagrams(Text& out, const Chart& c, const Reading& r, bool moves) {
  printHexagram(out, "本卦："_big5, c.primary, r.primary);
  if (moves) {
    out << kGap << kGap;
    printHexagram(out, "變卦："_big5, c.changed, r.changed);
  }
  out << '\n' << "互卦："_big5 << big5Name(c.nuclear) << '\n';
}

std::string linesText(const std::vector<int>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i)
    text.append(i > 0 ? "、"_big5 : "").append(lineWords(lines[i]).big5);
  return text.empty() ? owned("無"_big5) : text;
}

void printUseGod(Text& out, const Reading& r) {
  if (!r.useGod) return;
  const UseGodReading& u = *r.useGod;
  std::vector<std::string> pieces{std::string(big5Name(u.who))};
  if (!u.line) {
    pieces.push_back(owned("卦中無此親，亦無此伏神"_big5));
    return printLine(out, "用神："_big5, pieces);
  }
  const std::size_t row = static_cast<std::size_t>(6 - *u.line);
  const RowReading& rr = r.rows[row];
  const LineReading& l = u.hidden ? *rr.hidden : rr.primary;
  pieces.push_back(std::string(lineWords(*u.line).big5)
                       .append(u.hidden ? "伏神"_big5 : "")
                       .append(big5Name(l.branch))
                       .append(big5Name(l.element))
                       .append("（"_big5)
                       .append(big5Name(u.rule))
                       .append("）"_big5));
  // What the table shows of it, gathered: the month, the day, void, broken, its change.
  pieces.emplace_back(big5Name(l.strength));
  pieces.push_back(owned("月"_big5).append(l.month.empty() ? owned("無"_big5) : joined(l.month)));
  pieces.push_back(owned("日"_big5).append(l.day.empty() ? owned("無"_big5) : joined(l.day)));
  pieces.emplace_back(voidMark(l));
  pieces.push_back(brokenOrStirred(l));
  if (!u.hidden && rr.moving)
    pieces.push_back(owned("化"_big5)
                         .append(big5Name(rr.changed.branch))
                         .append(rr.change.empty() ? "" : "："_big5)
                         .append(joined(rr.change, "、"_big5)));
  if (u.hidden) pieces.push_back(owned(rr.out.out ? "伏出"_big5 : "伏不出"_big5));
  printLine(out, "用神："_big5, pieces);
  if (u.candidates.size() > 1) {
    pieces = {owned("多現："_big5).append(linesText(u.candidates))};
    if (!u.timing.empty())
      pieces.push_back(
          owned("空破而讓："_big5).append(linesText(u.timing)).append("（應期）"_big5));
    printLine(out, kIndent, pieces);
  }
  if (!u.alsoAt.empty()) {
    std::string text = owned("又見於："_big5);
    for (std::size_t i = 0; i < u.alsoAt.size(); ++i) {
      const TriadBranch& b = u.alsoAt[i];
      text.append(i > 0 ? "、"_big5 : "");
      if (b.from == TriadSource::kChanged)
        text.append(lineWords(b.line).big5).append("之變"_big5);
      else
        text.append(b.from == TriadSource::kMonth ? "月建"_big5 : "日辰"_big5);
      text.append(big5Name(b.branch));
    }
    printLine(out, kIndent, {text});
  }
  printLine(out, kIndent,
            {owned("動爻生之："_big5).append(linesText(u.generatedBy)),
             owned("動爻剋之："_big5).append(linesText(u.controlledBy)),
             owned(u.sourceMoves ? "原神動"_big5 : "原神靜"_big5),
             owned(u.tabooMoves ? "忌神動"_big5 : "忌神靜"_big5)});
}

void printTriads(Text& out, const Reading& r) {
  for (std::size_t i = 0; i < r.triads.size(); ++i) {
    const Triad& t = r.triads[i];
    out << (i == 0 ? "合局："_big5 : kIndent) << big5Name(t.element)
        << (t.full ? "局"_big5 : "半合"_big5);
    for (const TriadBranch& b : t.branches) {
      out << kGap << big5Name(b.branch);
      if (b.line) out << lineWords(b.line).big5;
      out << big5Name(b.from);
    }
    if (t.missing) out << kGap << "待"_big5 << big5Name(*t.missing);
    if (t.toUseGod) out << kGap << big5Name(*t.toUseGod);
    out << '\n';
  }
}

std::string dayText(boost::gregorian::date d) {
  return std::to_string(d.month().as_number()) + owned("月"_big5) +
         std::to_string(d.day().as_number()) + owned("日"_big5);
}

void printSummary(Text& out, const Reading& r, int moving) {
  out << "動靜："_big5;
  if (r.movement)
    out << big5Name(*r.movement);
  else
    out << moving << " 爻動"_big5;
  if (r.clashHarmonyChange) out << kGap << big5Name(*r.clashHarmonyChange);
  if (r.innerChange) out << kGap << "內卦"_big5 << big5Name(*r.innerChange);
  if (r.outerChange) out << kGap << "外卦"_big5 << big5Name(*r.outerChange);
  out << '\n';
  for (std::size_t i = 0; i < r.voidTiming.size(); ++i) {
    const VoidTiming& v = r.voidTiming[i];
    out << (i == 0 ? "空期："_big5 : kIndent) << big5Name(v.branch) << kGap << "填實"_big5
        << dayText(v.fill) << kGap << "沖空"_big5 << dayText(v.clash) << kGap << "出空"_big5
        << dayText(v.leave) << '\n';
  }
}

void printBody(Text& out, const Reading& r) {
  out << "卦身："_big5 << big5Name(r.body) << "（"_big5;
  if (r.bodyLines.empty()) out << "不上卦"_big5;
  for (std::size_t i = 0; i < r.bodyLines.size(); ++i)
    out << (i > 0 ? "、"_big5 : "") << lineWords(r.bodyLines[i]).big5;
  out << "）"_big5 << '\n';
}

void printSpirits(Text& out, const Reading& r) {
  // Each star by what it is counted from: the day stem, the day branch, the month branch.
  constexpr std::array<Spirit, 4> kByDayStem{Spirit::kNoble, Spirit::kSalary, Spirit::kBlade,
                                             Spirit::kScholar};
  constexpr std::array<Spirit, 6> kByDayBranch{Spirit::kPostHorse, Spirit::kPeach,
                                               Spirit::kCanopy,    Spirit::kGeneral,
                                               Spirit::kRobbery,   Spirit::kDisaster};
  constexpr std::array<Spirit, 1> kByMonth{Spirit::kHealer};
  const auto print = [&](std::string_view head, std::string_view from, auto spirits) {
    out << head << from;
    for (const Spirit spirit : spirits) {
      const auto s = static_cast<std::size_t>(spirit);
      out << kGap << big5Name(spirit);
      for (int b = 0; b < 12; ++b)
        if (r.spirits[s].has(BranchIndex(b))) out << big5Name(BranchIndex(b));
    }
    out << '\n';
  };
  print("神煞："_big5, "日干"_big5, kByDayStem);
  print(kIndent, "日支"_big5, kByDayBranch);
  print(kIndent, "月支"_big5, kByMonth);
}

void printNearBoundaries(Text& out, const Reading& r) {
  if (r.marginMinutes == 0) return;
  out << "近界："_big5;
  if (r.nearBoundaries.empty())
    out << "前後 "_big5 << r.marginMinutes << " 分鐘內無換柱"_big5 << '\n';
  for (std::size_t i = 0; i < r.nearBoundaries.size(); ++i) {
    const NearBoundary& b = r.nearBoundaries[i];
    if (i > 0) out << kIndent;
    out << big5Name(b.pillar) << "柱 "_big5 << isoTime(b.boundary, ' ') << ' ';
    if (b.term) {
      out << "交"_big5 << big5Name(TermIndex(static_cast<int>(*b.term)));
    } else {
      out << (b.pillar == Pillar::kDay ? "換日"_big5 : "換時"_big5);
    }
    out << "，"_big5;
    if (b.seconds == 0) {
      out << "即此刻"_big5;
    } else {
      if (b.minutes == 0)
        out << "不到 1"_big5;
      else
        out << (b.minutes < 0 ? -b.minutes : b.minutes);
      out << (b.seconds > 0 ? " 分鐘後"_big5 : " 分鐘前"_big5);
    }
    out << (b.seconds > 0 ? "；其後為"_big5 : "；其前為"_big5)
        << stemBranchText(b.other, Form::big5) << big5Name(b.pillar) << "。"_big5 << '\n';
  }
}

}  // namespace

void printDetail(std::ostream& stream, const Chart& c, const Reading& r, bool conventions) {
  int moving = 0;
  for (const RowReading& rr : r.rows) moving += rr.moving;
  printChart(stream, c, moving > 0);
  Text out;
  out.bytes.reserve(4096);
  out << '\n';
  // The head: one line for each group of facts.
  out << "起卦："_big5 << castingText(c.casting, Form::big5) << '\n';
  if (c.lunar) out << "農曆："_big5 << lunarDateText(*c.lunar, Form::big5) << '\n';
  out << "旬空："_big5 << big5Name(r.voids[0]) << big5Name(r.voids[1]) << kGap << kGap
      << "月建："_big5 << big5Name(r.monthBranch) << big5Name(elementOf(r.monthBranch)) << kGap
      << kGap << "日辰："_big5 << big5Name(r.dayBranch) << big5Name(elementOf(r.dayBranch)) << '\n';
  printHexagrams(out, c, r, moving > 0);
  out << '\n';
  printTable(out, c, r);
  out << '\n';
  printSummary(out, r, moving);
  printTriads(out, r);
  printUseGod(out, r);
  printBody(out, r);
  printSpirits(out, r);
  printNearBoundaries(out, r);
  const std::string note = elevenPmNote(r, Form::big5);
  if (!note.empty()) out << "子時："_big5 << note << '\n';
  if (conventions) {
    for (std::size_t i = 0; i < kConventions.size(); ++i)
      out << (i == 0 ? "取法："_big5 : kIndent) << convention(i, c.dated.dayFromElevenPm).big5
          << '\n';
  } else {
    out << "取法見 --conventions。"_big5 << '\n';
  }
  stream << out.bytes << std::flush;
}

}  // namespace shiheng

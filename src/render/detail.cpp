#include "render/detail.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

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
constexpr std::array<Column, 8> kColumns{{
    {"爻位"_big5, 4},
    {"　六親地支"_big5, 10},  // self or response mark, relative, branch, element
    {"旺衰"_big5, 4},
    {"月建"_big5, 6},
    {"日辰"_big5, 6},
    {"破動"_big5, 8},
    {"空"_big5, 2},
    {"長生"_big5, 4},
}};
constexpr std::string_view kNotesTitle = "附註"_big5;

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

void addNote(std::string& notes, std::string_view note) {
  if (note.empty()) return;
  if (!notes.empty()) notes += kGap;
  notes += note;
}

void printTableRow(Text& out, std::string_view label, std::string_view line, const LineReading& r,
                   const std::string& notes) {
  std::string broken;
  if (r.monthBroken) broken += "月破"_big5;
  if (r.dayBroken) broken += "日破"_big5;
  if (r.hiddenMoving) broken += "暗動"_big5;
  const std::string month = joined(r.month), day = joined(r.day);
  const std::array<std::string_view, 8> cells{
      label, line,   big5Name(r.strength),      month,
      day,   broken, r.isVoid ? "空"_big5 : "", big5Name(r.growth)};
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) out << kGap;
    cell(out, cells[i], kColumns[i].width);
  }
  if (!notes.empty()) out << kGap << notes;
  out << '\n';
}

std::string lineText(std::string_view mark, Relative kin, StemBranch sb) {
  return std::string(mark)
      .append(big5Name(kin))
      .append(big5Name(sb.branch))
      .append(big5Name(elementOf(sb.branch)));
}

void printTable(Text& out, const Chart& c, const Reading& r) {
  for (std::size_t i = 0; i < kColumns.size(); ++i) {
    if (i > 0) out << kGap;
    cell(out, kColumns[i].title, kColumns[i].width);
  }
  out << kGap << kNotesTitle << '\n';

  for (std::size_t row = 0; row < 6; ++row) {
    const RowReading& rr = r.rows[row];
    const int line = 6 - static_cast<int>(row);
    const std::string_view mark = line == c.primary.shiYing.self       ? kSelfMark
                                  : line == c.primary.shiYing.response ? kResponseMark
                                                                       : kGap;
    std::string notes;
    if (rr.primary.branch == r.body) addNote(notes, "卦身"_big5);
    addNote(notes, joined(rr.primary.spirits, kGap));
    printTableRow(out, lineWords(line).big5, lineText(mark, c.primaryKin[row], c.primaryLines[row]),
                  rr.primary, notes);

    if (rr.moving) {
      notes = joined(rr.change, kGap);
      addNote(notes, joined(rr.changed.spirits, kGap));
      printTableRow(out, kChangedLabel, lineText(kGap, c.changedKin[row], c.changedLines[row]),
                    rr.changed, notes);
    }
    if (rr.hidden && c.hidden[row]) {
      notes = std::string(big5Name(rr.flying));
      addNote(notes, joined(rr.hidden->spirits, kGap));
      printTableRow(out, kHiddenLabel, lineText(kGap, *c.hidden[row], c.pureLines[row]), *rr.hidden,
                    notes);
    }
  }
}

std::string_view clashOrHarmony(const HexagramReading& h) {
  if (h.clash) return "六沖"_big5;
  if (h.harmony) return "六合"_big5;
  return "無"_big5;
}

void printBodyAndHexagrams(Text& out, const Chart& c, const Reading& r) {
  out << "卦身："_big5 << big5Name(r.body) << "（"_big5;
  if (r.bodyLines.empty()) out << "不上卦"_big5;
  for (std::size_t i = 0; i < r.bodyLines.size(); ++i)
    out << (i > 0 ? "、"_big5 : "") << lineWords(r.bodyLines[i]).big5;
  out << "）"_big5 << kGap << kGap << "六沖六合：本卦"_big5 << clashOrHarmony(r.primary);
  if (c.changed.hexagram != c.primary.hexagram)
    out << kGap << "變卦"_big5 << clashOrHarmony(r.changed);
  out << '\n';
}

void printSpirits(Text& out, const Reading& r) {
  // The stars of the day stem and the month on the first line, those of the day branch below.
  constexpr std::array<Spirit, 5> kFirst{Spirit::kNoble, Spirit::kSalary, Spirit::kBlade,
                                         Spirit::kScholar, Spirit::kHealer};
  constexpr std::array<Spirit, 6> kSecond{Spirit::kPostHorse, Spirit::kPeach,   Spirit::kCanopy,
                                          Spirit::kGeneral,   Spirit::kRobbery, Spirit::kDisaster};
  const auto print = [&](std::string_view head, auto spirits) {
    out << head;
    for (std::size_t i = 0; i < spirits.size(); ++i) {
      const auto s = static_cast<std::size_t>(spirits[i]);
      out << (i > 0 ? kGap : "") << big5Name(spirits[i]);
      for (int b = 0; b < 12; ++b)
        if (r.spirits[s].has(BranchIndex(b))) out << big5Name(BranchIndex(b));
    }
    out << '\n';
  };
  print("神煞："_big5, kFirst);
  print(kIndent, kSecond);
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

void printDetail(std::ostream& stream, const Chart& c, const Reading& r) {
  printChart(stream, c);
  Text out;
  out.bytes.reserve(4096);
  out << '\n';
  // The head: one line for each group of facts.
  out << "起卦："_big5 << castingText(c.casting, Form::big5) << '\n';
  if (c.lunar) out << "農曆："_big5 << lunarDateText(*c.lunar, Form::big5) << '\n';
  out << "旬空："_big5 << big5Name(r.voids[0]) << big5Name(r.voids[1]) << kGap << kGap
      << "月建："_big5 << big5Name(r.monthBranch) << big5Name(elementOf(r.monthBranch)) << kGap
      << kGap << "日辰："_big5 << big5Name(r.dayBranch) << big5Name(elementOf(r.dayBranch)) << '\n';
  out << '\n';
  printTable(out, c, r);
  out << '\n';
  printBodyAndHexagrams(out, c, r);
  printSpirits(out, r);
  printNearBoundaries(out, r);
  const std::string note = elevenPmNote(r, Form::big5);
  for (std::size_t i = 0; i < kConventions.size(); ++i) {
    out << (i == 0 ? "取法："_big5 : kIndent) << convention(i, c.dated.dayFromElevenPm).big5
        << '\n';
    if (i == 0 && !note.empty()) out << kIndent << note << '\n';
  }
  stream << out.bytes << std::flush;
}

}  // namespace shiheng

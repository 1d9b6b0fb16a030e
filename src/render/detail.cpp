#include "render/detail.h"

#include <algorithm>
#include <array>
#include <bit>
#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <cassert>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "render/byte_buffer.h"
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
    {"破動"_big5, 10},  // (月破) a false break, 月破 a true one
    {"空"_big5, 4},     // 空 a true void, (空) a false one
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

// The blanks that end a cell, by how many bytes it lacks of its width: kPadding[n] holds n bytes
// of padding and the blank before the next column.
constexpr std::size_t kWidestCell =
    std::max_element(kColumns.begin(), kColumns.end(), [](const Column& a, const Column& b) {
      return a.width < b.width;
    })->width;
constexpr auto kPadding = [] {
  std::array<std::array<char, kWidestCell + 1>, kWidestCell + 1> padding{};
  for (std::size_t n = 0; n < padding.size(); ++n) {
    for (std::size_t i = 0; i + 1 < n; i += 2) {
      padding[n][i] = kGap[0];
      padding[n][i + 1] = kGap[1];
    }
    if (n % 2 == 1) padding[n][n - 1] = ' ';
    padding[n][n] = ' ';
  }
  return padding;
}();

// The reading is built in memory and written at once: an ostream operation for each piece would
// cost more than computing the reading, and so would appending to a std::string piece by piece.
// The writes are inlined: a call for each piece would cost more than its copy.
class Text {
 public:
  [[gnu::always_inline]] Text& operator<<(std::string_view piece) {
    bytes_.put(piece);
    return *this;
  }
  [[gnu::always_inline]] Text& operator<<(char c) {
    bytes_.put(c);
    return *this;
  }
  Text& operator<<(std::int64_t n) {
    bytes_.put(n);
    return *this;
  }
  Text& operator<<(int n) { return *this << std::int64_t{n}; }

  // Ends a cell of `width` bytes begun at `start`: blanks up to its width (full-width spaces, a
  // half-width one for an odd byte), then the half-width blank before the next column. One write
  // from a table of every padding, as each row has nine cells.
  void endCell(std::size_t start, std::size_t width) {
    const std::size_t used = size() - start;
    const std::size_t pad = used < width ? width - used : 0;
    bytes_.putFrom<kPadding[0].size()>(kPadding[pad].data(), pad + 1);
  }

  // A line break and `indent` in place of the `count` bytes at `at`.
  void breakAt(std::size_t at, std::size_t count, std::string_view indent) {
    char* to = bytes_.replace(at, count, 1 + indent.size());
    *to = '\n';
    std::memcpy(to + 1, indent.data(), indent.size());
  }

  std::size_t size() const { return bytes_.size(); }
  // Drops the bytes from `from` on.
  void cut(std::size_t from) { bytes_.cut(from); }
  // Drops the blanks at the end back to `from`.
  void trimFrom(std::size_t from) {
    while (bytes_.size() > from && bytes_.back() == ' ') bytes_.cut(bytes_.size() - 1);
  }
  std::string_view view() const { return bytes_.view(); }

 private:
  ByteBuffer bytes_{4096};  // a detail view's bytes, in one allocation
};

// Short texts set a full-width blank apart from column `at` and wrapped within the screen onto
// lines that start with `indent`: the notes of a row, the facts of a line. A piece may be made of
// several parts, and a piece longer than a line breaks between characters; an empty piece takes
// no blank.
//
// Each piece is written where it goes as its parts come, after the blank that it takes when it
// fits on the line; only a piece that does not fit is moved onto a new line when it ends, which
// is rare. So the pieces are neither gathered nor measured apart.
class Wrapped {
 public:
  Wrapped(Text& out, std::string_view indent, std::size_t at)
      : out_(out), indent_(indent), at_(at), start_(out.size()), gapAt_(start_) {}
  Wrapped(const Wrapped&) = delete;
  Wrapped& operator=(const Wrapped&) = delete;

  // Starts a piece; the parts written next belong to it.
  Wrapped& next() {
    end();
    gapAt_ = out_.size();
    if (gapAt_ != start_) out_ << kGap;  // after a piece; end() moves it if it does not fit
    pieceAt_ = out_.size();
    open_ = true;
    return *this;
  }
  [[gnu::always_inline]] Wrapped& operator<<(std::string_view part) {  // after next()
    assert(open_);
    out_ << part;
    return *this;
  }
  // One piece for each member of `set`.
  template <class E>
  Wrapped& each(FlagSet<E> set) {
    set.forEach([&](E e) { next() << big5Name(e); });
    return *this;
  }
  // The members of `set` within the current piece, `separator` between them.
  template <class E>
  Wrapped& joined(FlagSet<E> set, std::string_view separator = {}) {
    bool first = true;
    set.forEach([&](E e) {
      if (!first) *this << separator;
      first = false;
      *this << big5Name(e);
    });
    return *this;
  }
  // The line names, 、 between them, or 無.
  Wrapped& lines(const std::vector<int>& lines) {
    if (lines.empty()) return *this << "無"_big5;
    for (std::size_t i = 0; i < lines.size(); ++i)
      *this << (i > 0 ? "、"_big5 : "") << lineWords(lines[i]).big5;
    return *this;
  }

  // Ends the last piece.
  void end() {
    if (!open_) return;
    open_ = false;
    const std::size_t size = out_.size() - pieceAt_;
    if (size == 0) return out_.cut(gapAt_);  // no piece, no blank
    const std::size_t gap = pieceAt_ - gapAt_;
    if (at_ + gap + size <= kScreenWidth) {  // the common case: the piece fits whole
      at_ += gap + size;
      return;
    }
    wrap(gap, size);
  }
  // Whether no piece had any text.
  bool blank() const { return out_.size() == start_; }

 private:
  // The piece that ends, `size` bytes after a blank of `gap`, does not fit on the line. Apart from
  // end(), which then stays small enough to inline.
  [[gnu::noinline]] void wrap(std::size_t gap, std::size_t size) {
    // A new line for it where a piece went before, in place of the blank; the notes' narrow column
    // makes that common.
    if (gap > 0 && indent_.size() + size <= kScreenWidth) {
      out_.breakAt(gapAt_, gap, indent_);
      at_ = indent_.size() + size;
      return;
    }
    // Longer than a line: it breaks between characters.
    const std::string piece(out_.view().substr(pieceAt_));
    out_.cut(gapAt_);
    if (gap > 0) newLine();
    for (std::size_t i = 0; i < piece.size();) {
      // A Big5 character is two bytes and two columns, an ASCII one one of each.
      const std::size_t n = static_cast<unsigned char>(piece[i]) >= 0x81 ? 2 : 1;
      if (at_ + n > kScreenWidth) newLine();
      out_ << std::string_view(piece).substr(i, n);
      at_ += n;
      i += n;
    }
  }
  void newLine() {
    out_ << '\n' << indent_;
    at_ = indent_.size();
  }

  Text& out_;
  std::string_view indent_;
  std::size_t at_;           // the column where the text written so far ends
  std::size_t start_;        // where the pieces begin in out_
  std::size_t gapAt_;        // where the current piece's blank begins
  std::size_t pieceAt_ = 0;  // where its text begins
  bool open_ = false;
};

// Half-width blanks that start a line under a column: up to the widest such indent, that of the
// timing's rules (printWhen).
constexpr auto kSpaces = [] {
  std::array<char, 160> spaces{};
  spaces.fill(' ');
  return spaces;
}();
std::string_view spaces(std::size_t n) {
  return {kSpaces.data(), n};
}

// A line of the reading under its heading ("用神：", six columns), its pieces written by
// `write(Wrapped&)` and wrapped under the heading.
template <class Write>
void printLine(Text& out, std::string_view head, Write write) {
  out << head;
  Wrapped pieces(out, kIndent, head.size());
  write(pieces);
  pieces.end();
  out << '\n';
}

template <class E>
void names(Text& out, FlagSet<E> set) {
  set.forEach([&](E e) { out << big5Name(e); });
}

// A line as the table names it: the self or response mark, relative, branch and element.
struct LineName {
  std::string_view mark;
  Relative kin;
  StemBranch sb;
};

// The row's cells, then its notes, written by `writeNotes(Wrapped&)` and wrapped under the notes
// column.
template <class WriteNotes>
void printTableRow(Text& out, std::string_view label, const LineName& line, const LineReading& r,
                   WriteNotes writeNotes) {
  const std::size_t rowStart = out.size();
  // Each cell is written in place, then padded to its column.
  std::size_t column = 0;
  const auto nextCell = [&](auto write) {
    const std::size_t start = out.size();
    write();
    out.endCell(start, kColumns[column++].width);
  };
  nextCell([&] { out << label; });
  nextCell([&] {
    out << line.mark << big5Name(line.kin) << big5Name(line.sb.branch)
        << big5Name(elementOf(line.sb.branch));
  });
  nextCell([&] { out << big5Name(r.strength); });
  nextCell([&] { names(out, r.month); });
  nextCell([&] { names(out, r.day); });
  nextCell([&] { brokenOrStirred(r, Form::big5, [&](std::string_view w) { out << w; }); });
  nextCell([&] { out << voidMarkText(r, Form::big5); });
  nextCell([&] {
    if (shownGrowth(r.growth)) out << big5Name(r.growth);
  });
  nextCell([&] {
    if (r.role) out << big5Name(*r.role);
  });
  Wrapped notes(out, spaces(kNotesAt), kNotesAt);
  writeNotes(notes);
  notes.end();
  // Trailing blanks go when no note follows.
  if (notes.blank()) out.trimFrom(rowStart);
  out << '\n';
}

// 合起 and the other combinations, 沖散, and the tomb: "入墓：日、五爻" and the day that opens it.
void bookNotes(Wrapped& notes, const LineReading& l) {
  notes.each(l.combination);
  if (l.scattered) notes.next() << "沖散"_big5;
  if (!l.tomb) return;
  const Tomb& t = *l.tomb;
  notes.next() << (t.withGhost ? "隨鬼入墓："_big5 : "入墓："_big5);
  if (t.atDay) notes << "日"_big5;
  for (int line = 1; line <= 6; ++line)
    if (t.lines & (1u << (line - 1)))
      notes << (t.atDay || (t.lines & ((1u << (line - 1)) - 1)) ? "、"_big5 : "")
            << lineWords(line).big5;
  notes.next() << big5Name(t.opener()) << "沖開"_big5;
}

// 有力 or 無力 of a 原神 or 忌神, the cases that decide first, then the others that hold.
void ableNotes(Wrapped& notes, const LineReading& l) {
  if (!l.able) return;
  notes.next() << (l.able->able ? "有力"_big5 : "無力"_big5);
  bool first = true;
  for (const bool deciding : {true, false})
    l.able->because.forEach([&](AbleWhy why) {
      if (isAbleCase(why) != (l.able->able == deciding)) return;
      if (!first) notes.next();
      notes << (first ? "："_big5 : "") << big5Name(why);
      first = false;
    });
}

void printTable(Text& out, const Chart& c, const Reading& r) {
  for (const Column& column : kColumns) {
    const std::size_t start = out.size();
    out << column.title;
    out.endCell(start, column.width);
  }
  out << kNotesTitle << '\n';

  for (std::size_t row = 0; row < 6; ++row) {
    const RowReading& rr = r.rows[row];
    const int line = 6 - static_cast<int>(row);
    const std::string_view mark = line == c.primary.shiYing.self       ? kSelfMark
                                  : line == c.primary.shiYing.response ? kResponseMark
                                                                       : kGap;
    printTableRow(out, lineWords(line).big5, {mark, c.primaryKin[row], c.primaryLines[row]},
                  rr.primary, [&](Wrapped& notes) {
                    if (rr.primary.branch == r.body) notes.next() << "卦身"_big5;
                    ableNotes(notes, rr.primary);
                    notes.each(rr.primary.spirits);
                    bookNotes(notes, rr.primary);
                  });
    if (rr.moving) {
      printTableRow(out, kChangedLabel, {kGap, c.changedKin[row], c.changedLines[row]}, rr.changed,
                    [&](Wrapped& notes) { notes.each(rr.change).each(rr.changed.spirits); });
    }
    if (rr.hidden && c.hidden[row]) {
      printTableRow(out, kHiddenLabel, {kGap, *c.hidden[row], c.pureLines[row]}, *rr.hidden,
                    [&](Wrapped& notes) {
                      // "伏出：旺相", then each further reason as a piece of its own, where the
                      // notes may wrap.
                      hiddenNotes(rr.flying, rr.out, Form::big5,
                                  [&](std::string_view head, std::string_view why) {
                                    notes.next() << head << why;
                                  });
                      ableNotes(notes, *rr.hidden);
                      notes.each(rr.hidden->spirits);
                    });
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

// The use god's line or hidden spirit: what the table shows of it, gathered.
void useLine(Wrapped& pieces, const Reading& r) {
  const UseGodReading& u = *r.useGod;
  const std::size_t row = static_cast<std::size_t>(6 - *u.line);
  const RowReading& rr = r.rows[row];
  const LineReading& l = u.hidden ? *rr.hidden : rr.primary;
  pieces.next() << lineWords(*u.line).big5 << (u.hidden ? "伏神"_big5 : "") << big5Name(l.branch)
                << big5Name(l.element) << "（"_big5 << big5Name(u.rule) << "）"_big5;
  // What the table shows of it, gathered: the month, the day, void, broken, its change.
  pieces.next() << big5Name(l.strength);
  pieces.next() << "月"_big5;
  if (l.month.empty()) pieces << "無"_big5;
  pieces.joined(l.month);
  pieces.next() << "日"_big5;
  if (l.day.empty()) pieces << "無"_big5;
  pieces.joined(l.day);
  pieces.next() << voidMarkText(l, Form::big5);
  pieces.next();
  brokenOrStirred(l, Form::big5, [&](std::string_view w) { pieces << w; });
  if (!u.hidden && rr.moving) {
    pieces.next() << "化"_big5 << big5Name(rr.changed.branch)
                  << (rr.change.empty() ? "" : "："_big5);
    pieces.joined(rr.change, "、"_big5);
  }
  if (u.hidden) pieces.next() << (rr.out.out ? "伏出"_big5 : "伏不出"_big5);
}

// A line's name in the summary: "二爻", or "二爻伏神" for a hidden spirit.
void roleLines(Wrapped& pieces, const RoleLines& lines) {
  if (lines.empty()) pieces << "不上卦"_big5;
  for (std::size_t i = 0; i < lines.size(); ++i)
    pieces << (i > 0 ? "、"_big5 : "") << lineWords(lines[i].line).big5
           << (lines[i].hidden ? "伏神"_big5 : "") << (lines[i].able ? "有力"_big5 : "無力"_big5);
}

// The other lines of the summary: the twins, where else it shows, the moving lines around it, and
// which 原神 and 忌神 can act.
void printUseGodAround(Text& out, const UseGodReading& u) {
  if (u.candidates.size() > 1) {
    printLine(out, kIndent, [&](Wrapped& pieces) {
      pieces.next() << "多現："_big5;
      pieces.lines(u.candidates);
      if (!u.timing.empty()) {
        pieces.next() << "空破者："_big5;
        pieces.lines(u.timing) << "（應期）"_big5;
      }
    });
  }
  if (!u.alsoAt.empty()) {
    printLine(out, kIndent, [&](Wrapped& pieces) {
      pieces.next() << "又見於："_big5;
      for (std::size_t i = 0; i < u.alsoAt.size(); ++i) {
        const TriadBranch& b = u.alsoAt[i];
        pieces << (i > 0 ? "、"_big5 : "");
        if (b.from == TriadSource::kChanged)
          pieces << lineWords(b.line).big5 << "之變"_big5;
        else
          pieces << (b.from == TriadSource::kMonth ? "月建"_big5 : "日辰"_big5);
        pieces << big5Name(b.branch);
      }
    });
  }
  printLine(out, kIndent, [&](Wrapped& pieces) {
    pieces.next() << "動爻生之："_big5;
    pieces.lines(u.generatedBy);
    pieces.next() << "動爻剋之："_big5;
    pieces.lines(u.controlledBy);
    pieces.next() << (u.sourceMoves ? "原神動"_big5 : "原神靜"_big5);
    pieces.next() << (u.tabooMoves ? "忌神動"_big5 : "忌神靜"_big5);
    pieces.next() << (u.enemyMoves ? "仇神動"_big5 : "仇神靜"_big5);
  });
  printLine(out, kIndent, [&](Wrapped& pieces) {
    pieces.next() << "原神："_big5;
    roleLines(pieces, u.sources);
    pieces.next() << "忌神："_big5;
    roleLines(pieces, u.taboos);
    if (u.rootless) pieces.next() << "用神月破又受日剋，無根，原神雖有力亦生之不起"_big5;
  });
}

void printUseGod(Text& out, const Reading& r) {
  if (!r.useGod) return;
  const UseGodReading& u = *r.useGod;
  printLine(out, "用神："_big5, [&](Wrapped& pieces) {
    pieces.next() << big5Name(u.who);
    if (!u.branch)
      pieces.next() << "卦中無此親，亦無此伏神"_big5;
    else if (!u.line)  // the month or the day
      pieces.next() << (u.rule == UseRule::kMonth ? "月建"_big5 : "日辰"_big5)
                    << big5Name(*u.branch) << big5Name(u.element) << "（"_big5 << big5Name(u.rule)
                    << "）"_big5;
    else
      useLine(pieces, r);
  });
  if (u.branch) printUseGodAround(out, u);
}

// A day of a timing line: its date, with its year when it is not the cast's (8月3日,
// 2025年1月1日); without a moment, the days after the cast and its stem-branch (第4日 甲寅).
template <class Out>
void printDate(Out& out, boost::gregorian::date date, int castYear) {
  const auto ymd = date.year_month_day();
  if (ymd.year != castYear) out << static_cast<int>(ymd.year) << "年"_big5;
  out << static_cast<int>(ymd.month.as_number()) << "月"_big5
      << static_cast<int>(ymd.day.as_number()) << "日"_big5;
}
template <class Out>
void printDay(Out& out, const WhenDay& d, std::optional<int> castYear) {
  if (!d.date || !castYear) {
    out << "第"_big5 << d.inDays << "日 "_big5 << big5Name(d.stemBranch.stem)
        << big5Name(d.stemBranch.branch);
    return;
  }
  printDate(out, *d.date, *castYear);
}

void printTriads(Text& out, const Reading& r, std::optional<int> castYear) {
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
    if (t.toSelf) out << kGap << big5Name(*t.toSelf);
    out << '\n';
    // 「三合局中若有一空破者，待填滿之日月成之」: each member that holds it back, on a line of its
    // own.
    for (const TriadWaitFor& w : t.waits) {
      out << kIndent << kGap << big5Name(w.branch) << big5Name(w.because) << "，待"_big5;
      printDay(out, w.day, castYear);
      out << "成局"_big5 << '\n';
    }
  }
}

// 世 towards 應, and the use god towards 世: "世應：應剋世　世與應相沖　用神生世".
void printSelfOther(Text& out, const Reading& r) {
  bool first = true;
  const auto bondsText = [&](Bonds bonds, std::string_view a, std::string_view b) {
    bonds.forEach([&](Bond bond) {
      if (!first) out << kGap;
      first = false;
      switch (bond) {
        case Bond::kGenerates:
        case Bond::kControls: out << a << big5Name(bond) << b; break;
        case Bond::kGeneratedBy:
        case Bond::kControlledBy: out << b << big5Name(bond) << a; break;
        default: out << a << "與"_big5 << b << big5Name(bond);
      }
    });
  };
  out << "世應："_big5;
  bondsText(r.selfOther.response, "世"_big5, "應"_big5);
  if (r.selfOther.useGod) bondsText(*r.selfOther.useGod, "用神"_big5, "世"_big5);
  out << '\n';
}

void printSummary(Text& out, const Reading& r, int moving, std::optional<int> castYear) {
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
    out << (i == 0 ? "空期："_big5 : kIndent) << big5Name(v.branch) << kGap << "填實"_big5;
    printDay(out, v.fill, castYear);
    // 沖空 falls within the present decade: today, a later day of it, or it has passed.
    out << kGap << "沖空"_big5;
    if (!v.clash)
      out << "已過"_big5;
    else if (v.clash->inDays == 0)
      out << "今日"_big5;
    else
      printDay(out, *v.clash, castYear);
    out << kGap << "出空"_big5;
    printDay(out, v.leave, castYear);
    out << '\n';
  }
}

// A cell of the timing's lines, made before its column's width is known.
class Cell {
 public:
  Cell& operator<<(std::string_view piece) {
    const std::size_t n = std::min(piece.size(), bytes_.size() - size_);
    copyShort(bytes_.data() + size_, piece.data(), n);
    size_ += n;
    return *this;
  }
  Cell& operator<<(int n) {
    const auto [end, error] =
        std::to_chars(bytes_.data() + size_, bytes_.data() + bytes_.size(), n);
    if (error == std::errc{}) size_ = static_cast<std::size_t>(end - bytes_.data());
    return *this;
  }
  std::string_view view() const { return {bytes_.data(), size_}; }

  static constexpr std::size_t kCapacity = 48;

 private:
  std::array<char, kCapacity> bytes_{};
  std::size_t size_ = 0;
};

// 應期: a line for each branch the timing rules name, in columns: the branch, its next day (the
// date, or how many days on in a chart without one), the month from its 節, the year from its 立春,
// then the rules' short names.
void printWhen(Text& out, const Reading& r, std::optional<int> castYear) {
  if (!r.useGod || r.useGod->when.empty()) return;
  const std::vector<WhenBranch>& when = r.useGod->when;
  std::vector<std::array<Cell, 3>> cells(when.size());
  std::array<std::size_t, 3> widths{};
  for (std::size_t i = 0; i < when.size(); ++i) {
    const WhenBranch& w = when[i];
    auto& [day, month, year] = cells[i];
    const auto dated = [&](Cell& cell, const std::optional<boost::gregorian::date>& d, int count,
                           std::string_view unit) {
      if (d && castYear)
        printDate(cell, *d, *castYear);
      else
        cell << "第"_big5 << count << unit;
    };
    if (w.day.date && castYear) {
      printDate(day, *w.day.date, *castYear);
      day << " " << big5Name(w.day.stemBranch.stem) << big5Name(w.day.stemBranch.branch);
    } else {
      printDay(day, w.day, castYear);
    }
    dated(month, w.month.from, w.month.inMonths, "月"_big5);
    month << " ";
    if (w.month.stemBranch) month << big5Name(w.month.stemBranch->stem);
    month << big5Name(w.branch) << "月"_big5;
    // The year from its 立春: the year's number is enough; blank where the year is not known.
    if (w.year) {
      if (w.year->from && castYear)
        year << static_cast<int>(w.year->from->year()) << "年"_big5;
      else
        year << "第"_big5 << w.year->inYears << "年"_big5;
      year << " " << big5Name(w.year->stemBranch.stem) << big5Name(w.year->stemBranch.branch)
           << "年"_big5;
    }
    for (std::size_t c = 0; c < 3; ++c) widths[c] = std::max(widths[c], cells[i][c].view().size());
  }
  std::size_t rulesAt = kIndent.size() + 2;
  for (const std::size_t w : widths) rulesAt += w == 0 ? 0 : kGap.size() + w;
  rulesAt += kGap.size();
  static_assert(kIndent.size() + 2 + 3 * (kGap.size() + Cell::kCapacity) + kGap.size() <=
                kSpaces.size());
  for (std::size_t i = 0; i < when.size(); ++i) {
    out << (i == 0 ? "應期："_big5 : kIndent) << big5Name(when[i].branch);
    for (std::size_t c = 0; c < 3; ++c) {
      if (widths[c] == 0) continue;  // the year, when the chart does not know it
      out << kGap << cells[i][c].view();
      for (std::size_t pad = cells[i][c].view().size(); pad < widths[c]; ++pad) out << ' ';
    }
    out << kGap;
    Wrapped rules(out, spaces(rulesAt), rulesAt);
    for (std::size_t k = 0; k < when[i].causes.size(); ++k)
      if (k == 0 || when[i].causes[k].rule != when[i].causes[k - 1].rule)
        rules.next() << big5Name(when[i].causes[k].rule);
    rules.end();
    out << '\n';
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
      for (unsigned rest = r.spirits[s].bits; rest != 0; rest &= rest - 1)
        out << big5Name(BranchIndex(std::countr_zero(rest)));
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
    const std::array<char, 19> time = isoTimeChars(b.boundary, ' ');
    out << big5Name(b.pillar) << "柱 "_big5 << std::string_view(time.data(), time.size()) << ' ';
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
    out << (b.seconds > 0 ? "；其後為"_big5 : "；其前為"_big5) << big5Name(b.other.stem)
        << big5Name(b.other.branch) << big5Name(b.pillar) << "。"_big5 << '\n';
  }
}

// 《梅花易數》's body and use, for a cast with one moving line.
void printPlumBlossom(Text& out, const Reading& r) {
  if (!r.plumBlossom) return;
  const PlumBlossom& p = *r.plumBlossom;
  const auto trigram = [&](TrigramIndex t) { out << big5Name(t) << big5Name(elementOf(t)); };
  out << "體用：體"_big5;
  trigram(p.body);
  out << kGap << "用"_big5;
  trigram(p.use);
  out << kGap << useWords(p.relation).big5 << kGap << "卦氣"_big5 << big5Name(p.bodyStrength)
      << '\n'
      << kIndent << "互卦"_big5;
  for (std::size_t i = 0; i < 2; ++i) {
    if (i > 0) out << "、"_big5;
    trigram(p.nuclear[i]);
    out << big5Name(p.nuclearRelation[i]);
  }
  out << kGap << "變卦"_big5;
  trigram(p.changed);
  out << big5Name(p.changedRelation) << '\n';
}

int movingLines(const Reading& r) {
  int moving = 0;
  for (const RowReading& rr : r.rows) moving += rr.moving;
  return moving;
}

}  // namespace

void printDetail(std::ostream& stream, const Chart& c, const Reading& r, bool conventions) {
  printChart(stream, c, movingLines(r) > 0);
  printReading(stream, c, r, conventions);
}

void printReading(std::ostream& stream, const Chart& c, const Reading& r, bool conventions) {
  const int moving = movingLines(r);
  Text out;
  out << '\n';
  // The head: one line for each group of facts.
  const auto put = [&](std::string_view piece) { out << piece; };
  out << "起卦："_big5;
  castingPieces(c.casting, Form::big5, put);
  out << '\n';
  if (c.lunar) {
    out << "農曆："_big5;
    lunarDatePieces(*c.lunar, Form::big5, put);
    out << '\n';
  }
  out << "旬空："_big5 << big5Name(r.voids[0]) << big5Name(r.voids[1]) << kGap << kGap
      << "月建："_big5 << big5Name(r.monthBranch) << big5Name(elementOf(r.monthBranch)) << kGap
      << kGap << "日辰："_big5 << big5Name(r.dayBranch) << big5Name(elementOf(r.dayBranch)) << '\n';
  printHexagrams(out, c, r, moving > 0);
  out << '\n';
  printTable(out, c, r);
  out << '\n';
  std::optional<int> castYear;
  if (const auto today = dayPillarDate(c.dated)) castYear = static_cast<int>(today->year());
  printSummary(out, r, moving, castYear);
  printTriads(out, r, castYear);
  printSelfOther(out, r);
  printUseGod(out, r);
  printWhen(out, r, castYear);
  printBody(out, r);
  printPlumBlossom(out, r);
  printSpirits(out, r);
  if (c.dated.moment) printNearBoundaries(out, r);
  const std::string note = elevenPmNote(r, Form::big5);
  if (!note.empty()) out << "子時："_big5 << note << '\n';
  if (conventions) {
    for (std::size_t i = 0; i < kConventions.size(); ++i)
      out << (i == 0 ? "取法："_big5 : kIndent) << convention(i, c.dated.dayFromElevenPm).big5
          << '\n';
  } else {
    out << "取法見 --conventions。"_big5 << '\n';
  }
  stream << out.view() << std::flush;
}

}  // namespace shiheng

#include "render/detail.h"

#include <algorithm>
#include <array>
#include <bit>
#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <cassert>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <span>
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

// The table's head: each column's title padded as a row's cells are, then the notes' title. Made
// once when the program is built, as it never changes.
static_assert(std::all_of(kColumns.begin(), kColumns.end(),
                          [](const Column& c) { return c.title.size() <= c.width; }));
constexpr auto kTableHead = [] {
  std::array<char, kNotesAt + kNotesTitle.size() + 1> head{};
  std::size_t at = 0;
  const auto put = [&](std::string_view bytes) {
    for (const char c : bytes) head[at++] = c;
  };
  for (const Column& c : kColumns) {
    put(c.title);
    for (std::size_t i = 0; i + 1 < c.width - c.title.size(); i += 2) put(kGap);
    if ((c.width - c.title.size()) % 2 == 1) put(" ");
    put(" ");
  }
  put(kNotesTitle);
  put("\n");
  return head;
}();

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

// The width in bytes that every Big5 name in `table` has; 0 where the widths differ.
template <class Table>
constexpr std::size_t commonWidth(const Table& table) {
  for (const Words& w : table)
    if (w.big5.size() != table[0].big5.size()) return 0;
  return table[0].big5.size();
}
template <class Kind>
constexpr std::size_t kNameWidth = 0;
template <>
constexpr std::size_t kNameWidth<StemIndex> = commonWidth(kStemNames);
template <>
constexpr std::size_t kNameWidth<BranchIndex> = commonWidth(kBranchNames);
template <>
constexpr std::size_t kNameWidth<ElementIndex> = commonWidth(kElementNames);
template <>
constexpr std::size_t kNameWidth<TrigramIndex> = commonWidth(kTrigramNames);
template <>
constexpr std::size_t kNameWidth<Relative> = commonWidth(kRelativeNames);
template <>
constexpr std::size_t kNameWidth<Strength> = commonWidth(kStrengthNames);
template <>
constexpr std::size_t kNameWidth<Tag> = commonWidth(kTagNames);
template <>
constexpr std::size_t kNameWidth<Spirit> = commonWidth(kSpiritNames);
template <>
constexpr std::size_t kNameWidth<Pillar> = commonWidth(kPillarNames);
template <>
constexpr std::size_t kNameWidth<Role> = commonWidth(kRoleNames);
static_assert(kNameWidth<BranchIndex> == 2 && kNameWidth<Relative> == 4);

// A kind's Big5 name, to write: `out << named(branch)`. Where all the kind's names have one width,
// the name is copied as a block of that width in a few moves; a copy of a length known only as it
// runs first branches on the length, and most names in the reading are of such kinds.
template <class Kind>
struct Named {
  Kind kind;
};
template <class Kind>
constexpr Named<Kind> named(Kind k) {
  return {k};
}

// Half-width blanks that start a line under a column: up to the widest such indent, that of the
// timing's rules (printWhen).
constexpr auto kSpaces = [] {
  std::array<char, 160> spaces{};
  spaces.fill(' ');
  return spaces;
}();
constexpr std::string_view spaces(std::size_t n) {
  return {kSpaces.data(), n};
}

// A line break and the blanks that start the next line (up to kSpaces of them), kept whole so that
// one that starts a line within the screen is copied as a block a screen wide, in a few moves of
// a width known when the program is built: the notes' narrow column breaks a line for most rows.
class LineBreak {
 public:
  static constexpr std::size_t kBlock = kScreenWidth + 1;

  constexpr explicit LineBreak(std::string_view indent) : size_(1 + indent.size()) {
    bytes_[0] = '\n';
    std::copy(indent.begin(), indent.end(), bytes_.begin() + 1);
  }
  constexpr std::string_view view() const { return {bytes_.data(), size_}; }
  constexpr std::string_view indent() const { return view().substr(1); }

 private:
  std::array<char, 1 + kSpaces.size()> bytes_{};
  std::size_t size_;
};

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
  template <class Kind>
  [[gnu::always_inline]] Text& operator<<(Named<Kind> n) {
    constexpr std::size_t width = kNameWidth<Kind>;
    if constexpr (width > 0)
      bytes_.putFrom<width>(big5Name(n.kind).data(), width);
    else
      bytes_.put(big5Name(n.kind));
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

  // A line break and the blanks after it.
  void lineBreak(const LineBreak& lineBreak) {
    const std::string_view bytes = lineBreak.view();
    if (bytes.size() <= LineBreak::kBlock)
      bytes_.putFrom<LineBreak::kBlock>(bytes.data(), bytes.size());
    else
      bytes_.put(bytes);
  }
  // The same in place of the `count` bytes at `at`.
  void breakAt(std::size_t at, std::size_t count, const LineBreak& lineBreak) {
    const std::string_view bytes = lineBreak.view();
    std::memcpy(bytes_.replace(at, count, bytes.size()), bytes.data(), bytes.size());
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
  std::array<char, 8192> first_;  // a detail view's bytes, without an allocation
  ByteBuffer bytes_{first_};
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
  Wrapped(Text& out, const LineBreak& lineBreak, std::size_t at)
      : out_(out),
        lineBreak_(lineBreak),
        indentSize_(lineBreak.indent().size()),
        at_(at),
        start_(out.size()),
        gapAt_(start_) {}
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
  template <class Kind>
  [[gnu::always_inline]] Wrapped& operator<<(Named<Kind> part) {
    assert(open_);
    out_ << part;
    return *this;
  }
  // A piece of one or two parts known whole: it is put on the line or on a new one before it is
  // written, so that it never moves. Most notes are such pieces.
  [[gnu::always_inline]] Wrapped& piece(std::string_view part, std::string_view more = {}) {
    end();
    const std::size_t size = part.size() + more.size();
    if (size == 0) return *this;
    const std::size_t gap = out_.size() == start_ ? 0 : kGap.size();
    if (at_ + gap + size > kScreenWidth) return pieceOnNewLine(part, more);
    if (gap > 0) out_ << kGap;
    out_ << part;
    if (!more.empty()) out_ << more;  // most pieces are one part
    at_ += gap + size;
    return *this;
  }
  // One piece for each member of `set`.
  template <class E>
  Wrapped& each(FlagSet<E> set) {
    set.forEach([&](E e) { piece(big5Name(e)); });
    return *this;
  }
  // The members of `set` within the current piece, `separator` between them.
  template <class E>
  Wrapped& joined(FlagSet<E> set, std::string_view separator = {}) {
    bool first = true;
    set.forEach([&](E e) {
      if (!first) *this << separator;
      first = false;
      *this << named(e);
    });
    return *this;
  }
  // The line names, 、 between them, or 無.
  Wrapped& lines(const std::vector<int>& lines) {
    if (lines.empty()) return *this << "無"_big5;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i > 0) *this << "、"_big5;
      *this << lineWords(lines[i]).big5;
    }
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
  // A piece known whole that does not fit on the line. Apart from piece(), which stays small
  // enough to inline.
  [[gnu::noinline]] Wrapped& pieceOnNewLine(std::string_view part, std::string_view more) {
    const std::size_t size = part.size() + more.size();
    if (out_.size() == start_ || indentSize_ + size > kScreenWidth) {  // longer than a line
      next() << part << more;
      end();
      return *this;
    }
    out_.lineBreak(lineBreak_);
    out_ << part << more;
    at_ = indentSize_ + size;
    return *this;
  }
  // The piece that ends, `size` bytes after a blank of `gap`, does not fit on the line. Apart from
  // end(), which then stays small enough to inline.
  [[gnu::noinline]] void wrap(std::size_t gap, std::size_t size) {
    // A new line for it where a piece went before, in place of the blank; the notes' narrow column
    // makes that common.
    if (gap > 0 && indentSize_ + size <= kScreenWidth) {
      out_.breakAt(gapAt_, gap, lineBreak_);
      at_ = indentSize_ + size;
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
    out_.lineBreak(lineBreak_);
    at_ = indentSize_;
  }

  Text& out_;
  const LineBreak& lineBreak_;
  std::size_t indentSize_;
  std::size_t at_;           // the column where the text written so far ends
  std::size_t start_;        // where the pieces begin in out_
  std::size_t gapAt_;        // where the current piece's blank begins
  std::size_t pieceAt_ = 0;  // where its text begins
  bool open_ = false;
};

constexpr LineBreak kIndentBreak(kIndent);
constexpr LineBreak kNotesBreak(spaces(kNotesAt));

// A line of the reading under its heading ("用神：", six columns), its pieces written by
// `write(Wrapped&)` and wrapped under the heading.
template <class Write>
void printLine(Text& out, std::string_view head, Write write) {
  out << head;
  Wrapped pieces(out, kIndentBreak, head.size());
  write(pieces);
  pieces.end();
  out << '\n';
}

template <class E>
void names(Text& out, FlagSet<E> set) {
  set.forEach([&](E e) { out << named(e); });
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
    out << line.mark << named(line.kin) << named(line.sb.branch)
        << named(elementOf(line.sb.branch));
  });
  nextCell([&] { out << named(r.strength); });
  nextCell([&] { names(out, r.month); });
  nextCell([&] { names(out, r.day); });
  nextCell([&] { brokenOrStirred(r, Form::big5, [&](std::string_view w) { out << w; }); });
  nextCell([&] { out << voidMarkText(r, Form::big5); });
  nextCell([&] {
    if (shownGrowth(r.growth)) out << named(r.growth);
  });
  nextCell([&] {
    if (r.role) out << named(*r.role);
  });
  Wrapped notes(out, kNotesBreak, kNotesAt);
  writeNotes(notes);
  notes.end();
  // Trailing blanks go when no note follows.
  if (notes.blank()) out.trimFrom(rowStart);
  out << '\n';
}

// 合起 and the other combinations, 沖散, and the tomb: "入墓：日、五爻" and the day that opens it.
void bookNotes(Wrapped& notes, const LineReading& l) {
  notes.each(l.combination);
  if (l.scattered) notes.piece("沖散"_big5);
  if (!l.tomb) return;
  const Tomb& t = *l.tomb;
  notes.next() << (t.withGhost ? "隨鬼入墓："_big5 : "入墓："_big5);
  if (t.atDay) notes << "日"_big5;
  bool first = !t.atDay;
  for (unsigned rest = t.lines; rest != 0; rest &= rest - 1) {  // bit n - 1 for line n
    if (!first) notes << "、"_big5;
    first = false;
    notes << lineWords(std::countr_zero(rest) + 1).big5;
  }
  notes.piece(big5Name(t.opener()), "沖開"_big5);
}

// 有力 or 無力 of a 原神 or 忌神, the cases that decide first, then the others that hold.
void ableNotes(Wrapped& notes, const LineReading& l) {
  if (!l.able) return;
  // The cases that make a line able, as a mask of the set: the deciding cases and the others are
  // two masks, each walked once.
  constexpr auto kAbleCases = [] {
    std::uint32_t mask = 0;
    for (int i = 0; i < 32; ++i)
      if (isAbleCase(static_cast<AbleWhy>(i))) mask |= 1u << i;
    return mask;
  }();
  const std::uint32_t all = l.able->because.bits;
  const std::uint32_t deciding = all & (l.able->able ? kAbleCases : ~kAbleCases);
  // "有力：" with the first case is one piece; each further case is a piece of its own.
  bool first = true;
  for (const std::uint32_t cases : {deciding, all & ~deciding})
    AbleWhys{cases}.forEach([&](AbleWhy why) {
      if (first)
        notes.piece(l.able->able ? "有力："_big5 : "無力："_big5, big5Name(why));
      else
        notes.piece(big5Name(why));
      first = false;
    });
  if (first) notes.piece(l.able->able ? "有力"_big5 : "無力"_big5);
}

void printTable(Text& out, const Chart& c, const Reading& r) {
  out << std::string_view(kTableHead.data(), kTableHead.size());

  for (std::size_t row = 0; row < 6; ++row) {
    const RowReading& rr = r.rows[row];
    const int line = 6 - static_cast<int>(row);
    const std::string_view mark = line == c.primary.shiYing.self       ? kSelfMark
                                  : line == c.primary.shiYing.response ? kResponseMark
                                                                       : kGap;
    printTableRow(out, lineWords(line).big5, {mark, c.primaryKin[row], c.primaryLines[row]},
                  rr.primary, [&](Wrapped& notes) {
                    if (rr.primary.branch == r.body) notes.piece("卦身"_big5);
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
                                    notes.piece(head, why);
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
  out << label << named(h.hexagram);
  if (r.clash) out << "　六沖"_big5;
  if (r.harmony) out << "　六合"_big5;
  if (h.generation == Generation::kWandering) out << "　遊魂"_big5;
  if (h.generation == Generation::kReturning) out << "　歸魂"_big5;
}

void printHexagrams(Text& out, const Chart& c, const Reading& r, bool moves) {
  printHexagram(out, "本卦："_big5, c.primary, r.primary);
  if (moves) printHexagram(out, "　　變卦："_big5, c.changed, r.changed);
  out << "\n互卦："_big5 << named(c.nuclear) << '\n';
}

// The use god's line or hidden spirit: what the table shows of it, gathered.
void useLine(Wrapped& pieces, const Reading& r) {
  const UseGodReading& u = *r.useGod;
  const std::size_t row = static_cast<std::size_t>(6 - *u.line);
  const RowReading& rr = r.rows[row];
  const LineReading& l = u.hidden ? *rr.hidden : rr.primary;
  pieces.next() << lineWords(*u.line).big5 << (u.hidden ? "伏神"_big5 : "") << named(l.branch)
                << named(l.element) << "（"_big5 << named(u.rule) << "）"_big5;
  // What the table shows of it, gathered: the month, the day, void, broken, its change.
  pieces.piece(big5Name(l.strength));
  pieces.next() << "月"_big5;
  if (l.month.empty()) pieces << "無"_big5;
  pieces.joined(l.month);
  pieces.next() << "日"_big5;
  if (l.day.empty()) pieces << "無"_big5;
  pieces.joined(l.day);
  pieces.piece(voidMarkText(l, Form::big5));
  pieces.next();
  brokenOrStirred(l, Form::big5, [&](std::string_view w) { pieces << w; });
  if (!u.hidden && rr.moving) {
    pieces.next() << "化"_big5 << named(rr.changed.branch) << (rr.change.empty() ? "" : "："_big5);
    pieces.joined(rr.change, "、"_big5);
  }
  if (u.hidden) pieces.piece(rr.out.out ? "伏出"_big5 : "伏不出"_big5);
}

// A line's name in the summary: "二爻", or "二爻伏神" for a hidden spirit.
void roleLines(Wrapped& pieces, const RoleLines& lines) {
  if (lines.empty()) pieces << "不上卦"_big5;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) pieces << "、"_big5;
    pieces << lineWords(lines[i].line).big5;
    if (lines[i].hidden) pieces << "伏神"_big5;
    pieces << (lines[i].able ? "有力"_big5 : "無力"_big5);
  }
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
        pieces << named(b.branch);
      }
    });
  }
  printLine(out, kIndent, [&](Wrapped& pieces) {
    pieces.next() << "動爻生之："_big5;
    pieces.lines(u.generatedBy);
    pieces.next() << "動爻剋之："_big5;
    pieces.lines(u.controlledBy);
    pieces.piece(u.sourceMoves ? "原神動"_big5 : "原神靜"_big5);
    pieces.piece(u.tabooMoves ? "忌神動"_big5 : "忌神靜"_big5);
    pieces.piece(u.enemyMoves ? "仇神動"_big5 : "仇神靜"_big5);
  });
  printLine(out, kIndent, [&](Wrapped& pieces) {
    pieces.next() << "原神："_big5;
    roleLines(pieces, u.sources);
    pieces.next() << "忌神："_big5;
    roleLines(pieces, u.taboos);
    if (u.rootless) pieces.piece("用神月破又受日剋，無根，原神雖有力亦生之不起"_big5);
  });
}

void printUseGod(Text& out, const Reading& r) {
  if (!r.useGod) return;
  const UseGodReading& u = *r.useGod;
  printLine(out, "用神："_big5, [&](Wrapped& pieces) {
    pieces.piece(big5Name(u.who));
    if (!u.branch)
      pieces.piece("卦中無此親，亦無此伏神"_big5);
    else if (!u.line)  // the month or the day
      pieces.next() << (u.rule == UseRule::kMonth ? "月建"_big5 : "日辰"_big5) << named(*u.branch)
                    << named(u.element) << "（"_big5 << named(u.rule) << "）"_big5;
    else
      useLine(pieces, r);
  });
  if (u.branch) printUseGodAround(out, u);
}

// "1月" ... "12月", "1日" ... "31日": a date's month and day are a write each, where a number
// turned into digits and then its unit cost three.
template <std::size_t Last>
class Numbered {
 public:
  constexpr explicit Numbered(std::string_view unit) {
    for (std::size_t n = 1; n <= Last; ++n) {
      std::size_t size = 0;
      if (n >= 10) text_[n][size++] = static_cast<char>('0' + n / 10);
      text_[n][size++] = static_cast<char>('0' + n % 10);
      for (const char c : unit) text_[n][size++] = c;
      size_[n] = static_cast<std::uint8_t>(size);
    }
  }
  std::string_view operator[](int n) const {  // [1:Last]
    const auto i = static_cast<std::size_t>(n);
    return {text_[i].data(), size_[i]};
  }

 private:
  std::array<std::array<char, 4>, Last + 1> text_{};  // two digits and a character at most
  std::array<std::uint8_t, Last + 1> size_{};
};
constexpr Numbered<12> kMonths("月"_big5);
constexpr Numbered<31> kDays("日"_big5);

// A day of a timing line: its date, with its year when it is not the cast's (8月3日,
// 2025年1月1日); without a moment, the days after the cast and its stem-branch (第4日 甲寅).
template <class Out>
void printDate(Out& out, boost::gregorian::date date, int castYear) {
  const YearMonthDay ymd = yearMonthDay(date);
  if (ymd.year != castYear) out << ymd.year << "年"_big5;
  out << kMonths[ymd.month] << kDays[ymd.day];
}
template <class Out>
void printDay(Out& out, const WhenDay& d, std::optional<int> castYear) {
  if (!d.date || !castYear) {
    out << "第"_big5 << d.inDays << "日 "_big5 << named(d.stemBranch.stem)
        << named(d.stemBranch.branch);
    return;
  }
  printDate(out, *d.date, *castYear);
}

void printTriads(Text& out, const Reading& r, std::optional<int> castYear) {
  for (std::size_t i = 0; i < r.triads.size(); ++i) {
    const Triad& t = r.triads[i];
    out << (i == 0 ? "合局："_big5 : kIndent) << named(t.element)
        << (t.full ? "局"_big5 : "半合"_big5);
    for (const TriadBranch& b : t.branches) {
      out << kGap << named(b.branch);
      if (b.line) out << lineWords(b.line).big5;
      out << named(b.from);
    }
    if (t.missing) out << "　待"_big5 << named(*t.missing);
    if (t.toUseGod) out << kGap << named(*t.toUseGod);
    if (t.toSelf) out << kGap << named(*t.toSelf);
    out << '\n';
    // 「三合局中若有一空破者，待填滿之日月成之」: each member that holds it back, on a line of its
    // own.
    for (const TriadWaitFor& w : t.waits) {
      out << kIndent << kGap << named(w.branch) << named(w.because) << "，待"_big5;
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
        case Bond::kControls: out << a << named(bond) << b; break;
        case Bond::kGeneratedBy:
        case Bond::kControlledBy: out << b << named(bond) << a; break;
        default: out << a << "與"_big5 << b << named(bond);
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
    out << named(*r.movement);
  else
    out << moving << " 爻動"_big5;
  if (r.clashHarmonyChange) out << kGap << named(*r.clashHarmonyChange);
  if (r.innerChange) out << "　內卦"_big5 << named(*r.innerChange);
  if (r.outerChange) out << "　外卦"_big5 << named(*r.outerChange);
  out << '\n';
  for (std::size_t i = 0; i < r.voidTiming.size(); ++i) {
    const VoidTiming& v = r.voidTiming[i];
    out << (i == 0 ? "空期："_big5 : kIndent) << named(v.branch) << "　填實"_big5;
    printDay(out, v.fill, castYear);
    // 沖空 falls within the present decade: today, a later day of it, or it has passed.
    out << "　沖空"_big5;
    if (!v.clash)
      out << "已過"_big5;
    else if (v.clash->inDays == 0)
      out << "今日"_big5;
    else
      printDay(out, *v.clash, castYear);
    out << "　出空"_big5;
    printDay(out, v.leave, castYear);
    out << '\n';
  }
}

// A cell of the timing's lines, made before its column's width is known.
class Cell {
 public:
  [[gnu::always_inline]] Cell& operator<<(std::string_view piece) {
    const std::size_t n = std::min(piece.size(), bytes_.size() - size_);
    copyShort(bytes_.data() + size_, piece.data(), n);
    size_ += n;
    return *this;
  }
  template <class Kind>
  [[gnu::always_inline]] Cell& operator<<(Named<Kind> n) {
    constexpr std::size_t width = kNameWidth<Kind>;
    if constexpr (width > 0) {
      if (size_ + width > bytes_.size()) return *this;
      std::memcpy(bytes_.data() + size_, big5Name(n.kind).data(), width);
      size_ += width;
      return *this;
    } else {
      return *this << big5Name(n.kind);
    }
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
  std::array<char, kCapacity> bytes_;  // written front to back up to size_, so never cleared
  std::size_t size_ = 0;
};

// 應期: a line for each branch the timing rules name, in columns: the branch, its next day (the
// date, or how many days on in a chart without one), the month from its 節, the year from its 立春,
// then the rules' short names.
void printWhen(Text& out, const Reading& r, std::optional<int> castYear) {
  if (!r.useGod || r.useGod->when.empty()) return;
  const std::vector<WhenBranch>& when = r.useGod->when;
  // A line for each branch the rules name: the twelve branches' cells stay on the stack.
  using Cells = std::array<Cell, 3>;
  std::array<Cells, 12> inPlace;
  std::vector<Cells> more;
  std::span<Cells> cells = std::span(inPlace).first(std::min(when.size(), inPlace.size()));
  if (when.size() > inPlace.size()) {
    more.resize(when.size());
    cells = more;
  }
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
      day << " " << named(w.day.stemBranch.stem) << named(w.day.stemBranch.branch);
    } else {
      printDay(day, w.day, castYear);
    }
    dated(month, w.month.from, w.month.inMonths, "月"_big5);
    month << " ";
    if (w.month.stemBranch) month << named(w.month.stemBranch->stem);
    month << named(w.branch) << "月"_big5;
    // The year from its 立春: the year's number is enough; blank where the year is not known.
    if (w.year) {
      if (w.year->from && castYear)
        year << yearMonthDay(*w.year->from).year << "年"_big5;
      else
        year << "第"_big5 << w.year->inYears << "年"_big5;
      year << " " << named(w.year->stemBranch.stem) << named(w.year->stemBranch.branch)
           << "年"_big5;
    }
    for (std::size_t c = 0; c < 3; ++c) widths[c] = std::max(widths[c], cells[i][c].view().size());
  }
  std::size_t rulesAt = kIndent.size() + 2;
  for (const std::size_t w : widths) rulesAt += w == 0 ? 0 : kGap.size() + w;
  rulesAt += kGap.size();
  const LineBreak rulesBreak(spaces(rulesAt));
  static_assert(kIndent.size() + 2 + 3 * (kGap.size() + Cell::kCapacity) + kGap.size() <=
                kSpaces.size());
  for (std::size_t i = 0; i < when.size(); ++i) {
    out << (i == 0 ? "應期："_big5 : kIndent) << named(when[i].branch);
    for (std::size_t c = 0; c < 3; ++c) {
      if (widths[c] == 0) continue;  // the year, when the chart does not know it
      const std::string_view cell = cells[i][c].view();
      out << kGap << cell << spaces(widths[c] - cell.size());
    }
    out << kGap;
    Wrapped rules(out, rulesBreak, rulesAt);
    for (std::size_t k = 0; k < when[i].causes.size(); ++k)
      if (k == 0 || when[i].causes[k].rule != when[i].causes[k - 1].rule)
        rules.piece(big5Name(when[i].causes[k].rule));
    rules.end();
    out << '\n';
  }
}

void printBody(Text& out, const Reading& r) {
  out << "卦身："_big5 << named(r.body) << "（"_big5;
  if (r.bodyLines.empty()) out << "不上卦"_big5;
  for (std::size_t i = 0; i < r.bodyLines.size(); ++i) {
    if (i > 0) out << "、"_big5;
    out << lineWords(r.bodyLines[i]).big5;
  }
  out << "）\n"_big5;
}

void printSpirits(Text& out, const Reading& r) {
  // Each star by what it is counted from: the day stem, the day branch, the month branch.
  constexpr std::array<Spirit, 4> kByDayStem{Spirit::kNoble, Spirit::kSalary, Spirit::kBlade,
                                             Spirit::kScholar};
  constexpr std::array<Spirit, 6> kByDayBranch{Spirit::kPostHorse, Spirit::kPeach,
                                               Spirit::kCanopy,    Spirit::kGeneral,
                                               Spirit::kRobbery,   Spirit::kDisaster};
  constexpr std::array<Spirit, 1> kByMonth{Spirit::kHealer};
  const auto print = [&](std::string_view head, auto spirits) {
    out << head;
    for (const Spirit spirit : spirits) {
      const auto s = static_cast<std::size_t>(spirit);
      out << kGap << named(spirit);
      for (unsigned rest = r.spirits[s].bits; rest != 0; rest &= rest - 1)
        out << named(BranchIndex(std::countr_zero(rest)));
    }
    out << '\n';
  };
  print("神煞：日干"_big5, kByDayStem);
  print("　　　日支"_big5, kByDayBranch);  // under the heading
  print("　　　月支"_big5, kByMonth);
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
    out << named(b.pillar) << "柱 "_big5 << std::string_view(time.data(), time.size()) << ' ';
    if (b.term) {
      out << "交"_big5 << named(TermIndex(static_cast<int>(*b.term)));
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
    out << (b.seconds > 0 ? "；其後為"_big5 : "；其前為"_big5) << named(b.other.stem)
        << named(b.other.branch) << named(b.pillar) << "。\n"_big5;
  }
}

// 《梅花易數》's body and use, for a cast with one moving line.
void printPlumBlossom(Text& out, const Reading& r) {
  if (!r.plumBlossom) return;
  const PlumBlossom& p = *r.plumBlossom;
  const auto trigram = [&](TrigramIndex t) { out << named(t) << named(elementOf(t)); };
  out << "體用：體"_big5;
  trigram(p.body);
  out << "　用"_big5;
  trigram(p.use);
  out << kGap << useWords(p.relation).big5 << "　卦氣"_big5 << named(p.bodyStrength)
      << "\n　　　互卦"_big5;
  for (std::size_t i = 0; i < 2; ++i) {
    if (i > 0) out << "、"_big5;
    trigram(p.nuclear[i]);
    out << named(p.nuclearRelation[i]);
  }
  out << "　變卦"_big5;
  trigram(p.changed);
  out << named(p.changedRelation) << '\n';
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
  out << "旬空："_big5 << named(r.voids[0]) << named(r.voids[1]) << "　　月建："_big5
      << named(r.monthBranch) << named(elementOf(r.monthBranch)) << "　　日辰："_big5
      << named(r.dayBranch) << named(elementOf(r.dayBranch)) << '\n';
  printHexagrams(out, c, r, moving > 0);
  out << '\n';
  printTable(out, c, r);
  out << '\n';
  std::optional<int> castYear;
  if (const auto today = dayPillarDate(c.dated)) castYear = yearMonthDay(*today).year;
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
    out << "取法見 --conventions。\n"_big5;
  }
  stream << out.view() << std::flush;
}

}  // namespace shiheng

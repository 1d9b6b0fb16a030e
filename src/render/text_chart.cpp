#include "render/text_chart.h"

#include "render/output_encoding.h"
#include "vocabulary/big5.h"
#include "vocabulary/names.h"

namespace shiheng {
namespace {

void spaces(std::ostream& out, int count) {
  for (int i = 0; i < count; ++i) out << kFullWidthSpace;
}

void printHeading(std::ostream& out, const ChartHexagram& h) {
  out << big5Name(h.palace) << big5Name(h.palaceElement) << big5Name(h.generation) << kColon
      << big5Name(h.hexagram);
}

void printStemBranch(std::ostream& out, StemBranch sb) {
  out << big5Name(sb.stem) << big5Name(sb.branch);
}

// A stem-branch and its branch's element.
void printLine(std::ostream& out, StemBranch sb) {
  printStemBranch(out, sb);
  out << big5Name(elementOf(sb.branch));
}

// The columns of "西元 2024 年 3 月 1 日 10 時 30 分 ", where a chart without a moment leaves
// the date blank so that its pillars stand where they always do.
constexpr int kBlankDateColumns = 39;

void printDateLine(std::ostream& out, const DatedMoment& dated) {
  if (const auto& moment = dated.moment) {
    const auto date = moment->date();
    const auto time = moment->time_of_day();
    out << "西元 "_big5 << date.year() << " 年 "_big5 << date.month().as_number() << " 月 "_big5
        << date.day() << " 日 "_big5 << time.hours() << " 時 "_big5 << time.minutes()
        << " 分 "_big5;
  } else {
    out << std::string(kBlankDateColumns, ' ');
  }
  spaces(out, 5);
  // A pillar not given is left blank where another follows it; a month without its year's stem
  // shows its branch in the branch's place.
  Pillar last = Pillar::kYear;
  for (Pillar p : {Pillar::kYear, Pillar::kMonth, Pillar::kDay, Pillar::kHour})
    if (knownBranch(dated, p)) last = p;
  for (Pillar p : {Pillar::kYear, Pillar::kMonth, Pillar::kDay, Pillar::kHour}) {
    if (p > last) break;
    const auto stem = knownPillar(dated, p);
    const auto branch = knownBranch(dated, p);
    if (stem)
      out << big5Name(stem->stem);
    else
      spaces(out, 1);
    if (branch)
      out << big5Name(*branch) << big5Name(p) << ' ';
    else
      out << kFullWidthSpace << kFullWidthSpace << ' ';
  }
  out << std::endl;
}

void printRow(std::ostream& out, const Chart& c, std::size_t row, bool changedColumn) {
  const int r = static_cast<int>(row);
  out << kFullWidthSpace << big5Name(c.beasts[row]) << kFullWidthSpace;

  if (const std::optional<Relative> hidden = c.hidden[row]) {
    out << big5Name(*hidden) << kFullWidthSpace;
    printLine(out, c.pureLines[row]);
    out << kFullWidthSpace;
  } else {
    out << kNoHiddenSpirit;
  }

  if (r == 6 - c.primary.shiYing.self) {
    out << kSelfMark;
  } else if (r == 6 - c.primary.shiYing.response) {
    out << kResponseMark;
  } else {
    out << kFullWidthSpace;
  }

  const bool primaryYang = c.primary.pattern.yang(r);
  const bool changedYang = c.changed.pattern.yang(r);
  out << big5Name(c.primaryKin[row]) << lineSymbol(primaryYang);
  printLine(out, c.primaryLines[row]);
  if (!changedColumn) {
    out << std::endl;
    return;
  }
  out << movingMark(primaryYang, changedYang);
  printLine(out, c.changedLines[row]);
  out << big5Name(c.changedKin[row]) << lineSymbol(changedYang) << std::endl;
}

}  // namespace

void printTitle(std::ostream& out) {
  spaces(out, 13);
  out << "蓍衡排盤"_big5 << std::endl;
}

void printQuestion(std::ostream& out, std::string_view question) {
  out << kQuestionLabel;
  writeRaw(out, question);
  out << '\n';
}

void printWithQuestion(std::ostream& out, std::string_view printed, std::string_view question) {
  const std::size_t titleEnd = printed.find('\n') + 1;  // 0 when there is no line at all
  out << printed.substr(0, titleEnd);
  if (!question.empty()) printQuestion(out, question);
  out << printed.substr(titleEnd);
}

void printChart(std::ostream& out, const Chart& c, bool changedColumn) {
  printDateLine(out, c.dated);

  spaces(out, 12);
  printHeading(out, c.primary);
  if (changedColumn) {
    spaces(out, 3);
    printHeading(out, c.changed);
  }
  out << std::endl << std::endl;

  out << (changedColumn ? kColumnHeader : kColumnHeader.substr(0, kPrimaryHeaderBytes))
      << std::endl;
  for (std::size_t row = 0; row < 6; ++row) printRow(out, c, row, changedColumn);
}

}  // namespace shiheng

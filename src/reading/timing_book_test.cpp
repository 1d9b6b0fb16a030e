// The worked cases of 《增刪卜易》 in which 野鶴 records when the answer came: each is charted as
// the book gives it (the month's branch, the day pillar, the hexagrams) and read with the use god
// the master names, on the line he reads it; the branch it came on must be among those the timing
// lists, named by the rule of 各門類應期總注章 that the master's own reasoning gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chart/chart.h"
#include "hexagram/hexagram.h"
#include "reading/reading.h"
#include "reading/timing.h"
#include "vocabulary/names.h"

namespace shiheng {
namespace {

template <class Index, int N>
std::optional<Index> named(std::string_view text) {
  for (int i = 0; i < N; ++i)
    if (name(Index(i), Script::traditional) == text) return Index(i);
  return std::nullopt;
}

BranchIndex branchNamed(std::string_view text) {
  const auto b = named<BranchIndex, 12>(text);
  EXPECT_TRUE(b) << "no branch " << text;
  return b.value_or(BranchIndex(0));
}

StemBranch stemBranchNamed(std::string_view text) {
  const auto stem = named<StemIndex, 10>(text.substr(0, text.size() / 2));
  EXPECT_TRUE(stem) << "no stem-branch " << text;
  return {stem.value_or(StemIndex(0)), branchNamed(text.substr(text.size() / 2))};
}

// The pattern of a hexagram named in full (火天大有) or short (大有).
LinePattern patternNamed(std::string_view text) {
  const HexagramTable table = buildHexagramTable();
  for (int i = 0; i < 64; ++i)
    if (words(HexagramIndex(i)).traditional == text ||
        shortWords(HexagramIndex(i)).traditional == text)
      return table.records[static_cast<std::size_t>(i)].pattern();
  ADD_FAILURE() << "no hexagram " << text;
  return {};
}

std::string nameOf(auto kind) {
  return std::string(name(kind, Script::traditional));
}
std::string nameOf(StemBranch sb) {
  return nameOf(sb.stem) + nameOf(sb.branch);
}

// "卯(靜值沖6, 旺墓沖6) 酉(靜值沖6) 丑(旺墓沖6)": what the timing lists, by which rules and lines.
std::string describe(const std::vector<WhenBranch>& when) {
  std::string text;
  for (const WhenBranch& w : when) {
    text += (text.empty() ? "" : " ") + nameOf(w.branch) + "(";
    for (const TimingCause& c : w.causes) {
      if (&c != &w.causes.front()) text += ", ";
      text += nameOf(c.rule);
      if (c.line) text += std::to_string(c.line);
    }
    text += ")";
  }
  return text;
}

struct BookCase {
  const char* where;  // the chapter, and the case as the book opens it
  const char* month;  // the month's branch
  const char* day;    // the day pillar
  const char* primary;
  const char* changed;  // the primary again for a still cast
  const char* lines;    // the primary's branches as the book prints them, top line first
  UseWho use;
  int line;     // the use god's (a hidden one's: the line it hides under); 0 for the month or day
  bool hidden;  // the use god is a hidden spirit
  const char* came;    // the master's record of when it came
  const char* branch;  // the branch it came on
  const char* on;      // the day pillar it came on, where the record names it, else ""
  TimingRule rule;     // the rule that names the branch, by the master's reasoning
};

constexpr UseWho kParents = UseWho::kParents, kBrothers = UseWho::kBrothers,
                 kOffspring = UseWho::kOffspring, kWealth = UseWho::kWealth,
                 kOfficial = UseWho::kOfficial;

// clang-format off
const BookCase kCases[] = {
    // 靜而逢值逢沖
    {"六沖章第二十：又如酉月乙未日占子久出不歸生死如何，得坤卦", "酉", "乙未", "坤", "坤",
     "酉亥丑卯巳未", kOffspring, 6, false,
     "果於子年建功，卯年得意而歸，此應靜而逢沖之驗也", "卯", "", TimingRule::kStillValueClash},
    {"增刪黃金策千金賦章第三十四：如未月癸亥日占流年，得艮卦（援例成否）", "未", "癸亥", "艮", "艮",
     "寅子戌申午辰", kOfficial, 6, false,
     "果于申日文書實收俱到，應申日者，寅木官星持世，靜而逢沖之日也", "申", "",
     TimingRule::kStillValueClash},
    // 動而逢合逢值
    {"獨發章第三十一：又如午月甲申日防漲水沖去麥子（以此卦而決陰晴）", "午", "甲申", "同人", "革",
     "戌申午亥丑卯", kOffspring, 6, false,
     "卯日必大晴也……動而逢合之日晴……果於卯日大晴", "卯", "", TimingRule::kMovingCombineValue},
    {"進神退神章第二十九：卯月乙丑日占求婚成否（噬嗑之比）", "卯", "乙丑", "噬嗑", "比",
     "巳未酉辰寅子", kWealth, 5, false,
     "必待午日沖去子水，午火又合世爻，其婚必成，果於午日允婚", "午", "",
     TimingRule::kMovingCombineValue},
    {"增刪黃金策千金賦章第三十四（身上鬼不去不安）：如午月癸丑日占妻病（萃之比）", "午", "癸丑",
     "萃", "比", "未酉亥卯巳未", kOffspring, 4, false,
     "應在明日寅日，寅與亥合，合起子孫之日……果於次日退災", "寅", "甲寅",
     TimingRule::kMovingCombineValue},
    {"增刪黃金策千金賦章第三十四（除惡未盡）：如卯月甲申日占病，得地山謙變水山蹇", "卯", "甲申",
     "謙", "蹇", "酉亥丑申午辰", kOffspring, 5, false,
     "亥水子孫長生于申日……果于丁亥日全愈", "亥", "丁亥", TimingRule::kMovingCombineValue},
    // 太旺者逢墓逢沖
    {"增刪黃金策千金賦章第三十四（用爻重疊，喜墓庫以收藏）：如午月戊午日占何日雨，得地風升變恒卦",
     "午", "戊午", "升", "恆", "酉亥丑酉亥丑", kOffspring, 0, false,
     "午火子孫臨日月旺之極矣，乃為用爻重疊，逢墓庫以收藏，故知戌必雨。果于戌日申時雨", "戌",
     "壬戌", TimingRule::kProsperousTombClash},
    // 遇六合亦宜相擊
    {"月將章第十六：如午月戊辰日占妹臨產吉凶，得火地晉", "午", "戊辰", "晉", "晉",
     "巳未酉卯巳未", kBrothers, 4, false,
     "果于次日卯時生，母子平安，應卯時者，酉金與辰日相合", "卯", "",
     TimingRule::kCombinedClashed},
    // 月破喜填
    {"月破章第二十七：如亥月己丑日占將來有官否，得兌化訟卦", "亥", "己丑", "兌", "訟",
     "未酉亥丑卯巳", kOfficial, 1, false,
     "前卦官臨月破，定於實破之年，果於巳年承襲長房世職", "巳", "", TimingRule::kBrokenFilled},
    {"月破章第二十七：又如辰月戊子日占父何日歸，得乾之夬", "辰", "戊子", "乾", "夬",
     "戌申午辰寅子", kParents, 6, false,
     "果於卯日得信……應卯日得信者，破而逢合之日也", "卯", "", TimingRule::kBrokenFilled},
    // 旬空最愛填沖
    {"月將章第十六：如寅月庚戌日占求財，得火天大有", "寅", "庚戌", "大有", "大有",
     "巳未酉辰寅子", kWealth, 2, false,
     "但目下尚空，要到甲寅日出空可得。果於甲寅得之", "寅", "甲寅",
     TimingRule::kVoidFilledClashed},
    {"隨鬼入墓章第三十：如申月戊辰日占夫病癸亥命（同人之離）", "申", "戊辰", "同人", "離",
     "戌申午亥丑卯", kOfficial, 3, false,
     "明日己巳沖起亥水，得遇金生，其病如失，果於次日大愈", "巳", "己巳",
     TimingRule::kVoidFilledClashed},
    {"兩現章第三十二：未月甲午日占升遷，得師之渙卦", "未", "甲午", "師", "渙", "酉亥丑午辰寅",
     kOfficial, 2, false,
     "卦中官星兩現，一空一破，至辰年官而出空一定高升……果於辰年，調于河南", "辰", "",
     TimingRule::kVoidFilledClashed},
    {"婚姻章第又八十二：子月癸酉日自占婚，得恒變鼎", "子", "癸酉", "恆", "鼎", "戌申午酉亥丑",
     kWealth, 6, false,
     "戌土雖值旬空，動不為空，明日出空之日，求之必允，果于次日巳時允婚", "戌", "甲戌",
     TimingRule::kVoidFilledClashed},
    // 大象吉而受克，須待克神受克
    {"囤貨賣貨章第七十三：如子月己丑日占何時得價，得歸妹之兌", "子", "己丑", "歸妹", "兌",
     "戌申午丑卯巳", kWealth, 2, false,
     "待寅月沖去申金，其價必漲，果于正月勃然大長，此乃財爻被克待沖去克神之月", "寅", "",
     TimingRule::kControllerControlled},
    {"行人章第九十四：亥月甲子日占夫在外還往他省去否，得大壯之大過", "亥", "甲子", "大壯", "大過",
     "戌申午辰寅子", kOfficial, 2, false,
     "巳日必到，應巳日者，合住申金之日也。果於巳日到", "巳", "",
     TimingRule::kControllerControlled},
    // 化進神，逢值逢合
    {"進神退神章第二十九：又如卯月丙寅日衙役占官府升否，得解之困", "卯", "丙寅", "解", "困",
     "戌申午午辰寅", kOfficial, 5, false,
     "官動化進神，秋來得令必遷，後報升於巳月，應巳月者，動而逢合之月", "巳", "",
     TimingRule::kAdvancing},
    // 問有應於變爻動爻
    {"進神退神章第二十九：又如卯月癸酉日占父母近病，得萃之否", "卯", "癸酉", "萃", "否",
     "未酉亥卯巳未", kParents, 6, false,
     "未土父母動化進神，戌值旬空，近病逢空即愈，許次日退災，果於甲戌出空即愈", "戌", "甲戌",
     TimingRule::kChangedLine},
    {"月破章第二十七：又如辰月戊子日占父何日歸，得乾之夬", "辰", "戊子", "乾", "夬",
     "戌申午辰寅子", kParents, 6, false,
     "乙未日到家……應未日歸者，父化未土旬空出空之日到也", "未", "乙未",
     TimingRule::kChangedLine},
    {"獨發章第三十一：又如寅月庚戌日占女病，命伊母再占一卦（姤之無妄）", "寅", "庚戌", "姤",
     "無妄", "戌申午酉亥丑", kOffspring, 2, false,
     "亥水子孫化寅木空亡，近病逢空即愈……果于寅日全愈", "寅", "", TimingRule::kChangedLine},
    {"行人章第九十四：未月戊戌日占伯何日來，得屯之隨卦", "未", "戊戌", "屯", "隨",
     "子戌申辰寅子", kParents, 4, false,
     "父母為用神……後於亥月方到，應亥月者父母化出之爻也", "亥", "", TimingRule::kChangedLine},
    // 伏神 (飛伏神章)
    {"飛伏神章第二十八：如卯月壬辰日占候文書何日得領，得山火賁卦", "卯", "壬辰", "賁", "賁",
     "寅子戌亥丑卯", kParents, 2, true,
     "午火父母為用神，空而伏於二爻丑土之下……許甲午日出空必得，果得於甲午日", "午", "甲午",
     TimingRule::kHiddenSpirit},
    {"飛伏神章第二十八：又酉月丙辰日占子病，得地風升", "酉", "丙辰", "升", "升", "酉亥丑酉亥丑",
     kOffspring, 4, true,
     "此卦午火子孫伏於丑土之下，丑土旬空伏易出，許午日子孫出現必愈，果於午日起床", "午", "",
     TimingRule::kHiddenSpirit},
};
// clang-format on

TEST(ReadingTimingBook, TheRecordedBranchIsListed) {
  for (const BookCase& c : kCases) {
    SCOPED_TRACE(std::string(c.where) + "：「" + c.came + "」");
    const DatedMoment dated =
        fromPillars({std::nullopt, branchNamed(c.month), stemBranchNamed(c.day), std::nullopt});
    const Chart chart =
        makeChart(dated, castFromPatterns(patternNamed(c.primary), patternNamed(c.changed)));
    std::string lines;
    for (const StemBranch& l : chart.primaryLines) lines += nameOf(l.branch);
    ASSERT_EQ(lines, c.lines) << "not the chart the book prints";

    const Reading r = makeReading(chart, kDefaultMarginMinutes, c.use);
    ASSERT_TRUE(r.useGod);
    EXPECT_EQ(r.useGod->line.value_or(0), c.line);
    EXPECT_EQ(r.useGod->hidden, c.hidden);
    const std::vector<WhenBranch>& when = r.useGod->when;
    const auto listed = std::ranges::find(when, branchNamed(c.branch), &WhenBranch::branch);
    ASSERT_TRUE(listed != when.end()) << c.branch << " is not among " << describe(when);
    EXPECT_TRUE(std::ranges::find(listed->causes, c.rule, &TimingCause::rule) !=
                listed->causes.end())
        << nameOf(c.rule) << " does not name " << c.branch << ": " << describe(when);
    // Where the record names the day, the next day of the branch is that day.
    if (*c.on) {
      EXPECT_EQ(nameOf(listed->day.stemBranch), c.on);
    }
  }
}

}  // namespace
}  // namespace shiheng

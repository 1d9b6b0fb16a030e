// The vocabulary: every kind of name that the chart and its reading print, and one table of its
// names per kind, {traditional, simplified}. The chart and the reading hold the kinds as numbers;
// only the renderers ask for names:
//
//   name(Relative::kWealth, Script::simplified)  // "妻财", UTF-8
//   big5Name(BranchIndex(0))                     // "子" in Big5, made at compile time
//   words(hexagram)                              // all forms: .big5, .traditional, .simplified
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "vocabulary/cycle.h"
#include "vocabulary/words.h"

namespace shiheng {

// ---- The kinds that are places in a table (stems, branches and elements are in cycle.h)

using TrigramIndex = CycleIndex<8, struct TrigramTag>;     // 乾 兌 離 震 巽 坎 艮 坤
using HexagramIndex = CycleIndex<64, struct HexagramTag>;  // 乾為天 0 .. 火水未濟 63, by number
using TermIndex = CycleIndex<24, struct TermTag>;          // 小寒 0 .. 冬至 23

// A hexagram's generation in its palace.
enum class Generation : std::uint8_t {
  kPure,  // 本宮卦
  kFirst,
  kSecond,
  kThird,
  kFourth,
  kFifth,
  kWandering,  // 遊魂卦
  kReturning,  // 歸魂卦
};

// The six relatives (六親), in the order that hidden spirits are sought in.
enum class Relative : std::uint8_t { kParents, kBrothers, kOffspring, kWealth, kOfficial };

// The six beasts (六獸), in the order of their cycle from the bottom line up.
enum class Beast : std::uint8_t { kDragon, kBird, kHook, kSnake, kTiger, kTortoise };

// What the month does to a line (旺相休囚死).
enum class Strength : std::uint8_t { kProsperous, kAssisted, kResting, kConfined, kDead };

// What the month branch or the day branch does to a line.
enum class Tag : std::uint8_t {
  kSupports,   // 扶: the same element
  kGenerates,  // 生
  kControls,   // 剋
  kCombines,   // 合
  kClashes,    // 沖
  kFillsVoid,  // 沖空: the day's clash on a still void line, which fills the void
  kPunishes,   // 刑
  kHarms,      // 害
  kPresides,   // 臨: the line's branch is the month's or the day's own
};

// 長生十二宮, from 長生.
enum class Growth : std::uint8_t {
  kBirth,
  kBath,
  kCapping,
  kOffice,
  kPeak,
  kDecline,
  kSickness,
  kDeath,
  kTomb,  // 墓
  kCut,   // 絕
  kWomb,
  kNurture,
};

// What a moving line's change makes of it.
enum class Change : std::uint8_t {
  kAdvancing,        // 進神
  kRetreating,       // 退神
  kReturnGenerates,  // 回頭生
  kReturnControls,   // 回頭剋
  kToVoid,           // 化空
  kToBroken,         // 化破
  kToTomb,           // 化墓
  kToCut,            // 化絕
  kOppose,           // 反吟
  kRepeat,           // 伏吟
};

// 飛伏: the line on a row (飛) and the hidden spirit under it (伏).
enum class Flying : std::uint8_t {
  kSame,             // 比和
  kFlyingGenerates,  // 飛生伏
  kFlyingControls,   // 飛剋伏
  kHiddenGenerates,  // 伏生飛
  kHiddenControls,   // 伏剋飛
};

// Who the question is about (用神): one of the relatives, in their order, or 世 or 應.
enum class UseWho : std::uint8_t {
  kParents,
  kBrothers,
  kOffspring,
  kWealth,
  kOfficial,
  kSelf,      // 世
  kResponse,  // 應
};

// The rule that chose the use god's line, in the order the rules are tried.
enum class UseRule : std::uint8_t {
  kOnly,       // the relative shows once
  kStrong,     // 旺相 over 休囚死
  kMoving,     // a moving line (暗動 too) over a still one
  kNotBroken,  // not month-broken over broken
  kNotVoid,    // not void over void
  kUnharmed,   // not clashed by the day, nor clashed or controlled by a moving line
  kSelf,       // the line holding 世
  kResponse,   // the line holding 應
  kLower,      // the lower line, a fixed last resort
  kHidden,     // the relative is absent: its hidden spirit
  kMonth,      // the relative is absent: the month branch is it
  kDay,        // the relative is absent: the day branch is it
  kAbsent,     // neither shown nor hidden
};

// Why a 原神 can or cannot generate the use god, or a 忌神 harm it (元神忌神衰旺章).
enum class AbleWhy : std::uint8_t {
  // Able.
  kStrong,           // 旺相
  kPresides,         // on the month's or the day's branch
  kHelped,           // generated or supported by the month, the day or a moving line
  kReturnGenerates,  // 化回頭生
  kAdvancing,        // 化進神
  kBirthAtDay,       // 長生 at the day
  kPeakAtDay,        // 帝旺 at the day
  kWithTaboo,        // a 原神 moving together with the 忌神
  kWithEnemy,        // a 忌神 moving together with the 仇神
  kMovingNotVoid,    // strong and moving, void or changing into void (動不為空)
  // Not able.
  kWeakStill,       // 休囚 and still
  kWeakHarmed,      // moving, 休囚 and harmed
  kVoidOrBroken,    // a weak 原神, or a still 忌神, void or month-broken
  kTomb,            // in one of the three tombs
  kWeakRetreating,  // weak and 化退神
  kWeakCut,         // weak and 絕 at the day
  kChangesBadly,    // changing into 絕, 剋, 破 or 散
  kWithSource,      // a 忌神 moving together with the 原神
};

// A line's role towards the use god.
enum class Role : std::uint8_t {
  kUse,     // 用神
  kSource,  // 原神: generates the use god
  kTaboo,   // 忌神: controls the use god
  kEnemy,   // 仇神: generates the 忌神
};

// How an element stands to the use god's.
enum class ToUseGod : std::uint8_t {
  kSame,
  kGenerates,     // generates the use god
  kControls,      // controls the use god
  kGeneratedBy,   // the use god generates it
  kControlledBy,  // the use god controls it
  kMember,        // the use god is a member of the triad (用神入局)
};

// Where a branch of a triad (三合局) comes from.
enum class TriadSource : std::uint8_t {
  kMoving,        // a line that moves openly
  kHiddenMoving,  // a still line stirred by the day (暗動)
  kChanged,       // the changed line of a moving line
  kStill,         // a still line
  kMonth,
  kDay,
};

// Why a hidden spirit cannot come out (伏神不出).
enum class Blocked : std::uint8_t {
  kWeakUnsupported,  // 休囚死, nothing supports it
  kMonthClashes,
  kMonthControls,
  kDayClashes,
  kDayControls,
  kStrongFlyingControls,  // its flying line, 旺 or 相, controls it
  kTombAtDay,             // 墓 or 絕 at the day
  kTombAtMonth,
  kTombAtFlying,
  kWeakVoidOrBroken,  // 休囚死, and void or month-broken
  kNothingFrees,      // none of the reasons to come out holds
};

// Why a hidden spirit comes out (伏神得出).
enum class Freed : std::uint8_t {
  kStrong,      // 旺 or 相 by the month
  kMonthHelps,  // the month generates it, supports it or is its branch
  kDayHelps,
  kFlyingGenerates,  // 飛生伏
  kMovingGenerates,  // a moving line generates it
  kFlyingWeak,       // its flying line is void, month-broken or 休囚死
  kFlyingTomb,       // its flying line is 墓 or 絕 at the day or the month
  kFlyingStruck,  // its flying line is clashed or controlled by the month, the day or a moving line
};

// The six lines at once, by how many move openly.
enum class Movement : std::uint8_t {
  kQuiet,     // 六爻安靜: none
  kOneMoves,  // 獨發: one
  kOneStill,  // 獨靜: five
  kAllMove,   // 六爻亂動: six
};

// A 六沖 hexagram changing into a 六合 one, or the other way.
enum class ClashHarmonyChange : std::uint8_t {
  kClashToHarmony,
  kHarmonyToClash,
  kClashToClash,
  kHarmonyToHarmony,
};

// A combination (六合) that holds a line, by what combines it and whether it moves (六合章).
enum class Combination : std::uint8_t {
  kRisen,    // 合起: a still line combined by the month, the day or a moving line
  kBound,    // 合絆: a moving line combined by the month or the day
  kFriends,  // 合好: a moving line combined by another moving line
  kHelped,   // 化扶: a moving line combined by its own changed line
};

// How one party stands to another (世 to 應, the use god to 世).
enum class Bond : std::uint8_t {
  kSame,          // 比和
  kGenerates,     // the first generates the second
  kGeneratedBy,   // the second generates the first
  kControls,      // the first controls the second
  kControlledBy,  // the second controls the first
  kCombines,      // 合
  kClashes,       // 沖
};

// A triad (三合局) towards 世: as ToUseGod, and 世 a member of it.
enum class ToSelf : std::uint8_t {
  kSame,
  kGenerates,
  kControls,
  kGeneratedBy,
  kControlledBy,
  kMember,
};

// Why a member of a full triad holds it back until a later day (三合局中若有一空破者…).
enum class TriadWait : std::uint8_t { kVoid, kBroken, kTomb };

// A rule of 應期 (《增刪卜易·各門類應期總注章》) that points to a branch, in the chapter's order.
enum class TimingRule : std::uint8_t {
  kStillValueClash,       // 靜而逢值逢沖
  kMovingCombineValue,    // 動而逢合逢值
  kProsperousTombClash,   // 太旺者逢墓逢沖
  kWeakGenerateProsper,   // 衰絕者遇生遇旺
  kTombClashed,           // 入三墓俱喜衝開
  kCombinedClashed,       // 遇六合亦宜相擊
  kBrokenFilled,          // 月破喜填
  kVoidFilledClashed,     // 旬空最愛填沖
  kControllerControlled,  // 大象吉而受克，須待克神受克
  kControllerGenerated,   // 大象凶而受克，須防克者逢生
  kAdvancing,             // 化進神，逢值逢合
  kRetreating,            // 化退神，忌值忌沖
  kChangedLine,           // 問有應於變爻動爻
  kSourceValue,           // 世空元動，須待元神逢值
  kSourceClashed,         // 世衰元靜，必然是元氣逢沖
  kHiddenSpirit,          // 伏神: its own branch, and the clash of its flying line
  kTriadMissing,          // 虛一待用: the branch a waiting triad lacks
  kTriadCompleting,       // 三合: the day that completes a triad waiting for a member
};
inline constexpr int kTimingRuleCount = 18;

// Which of the classic's words the cast reads (朱熹《易學啟蒙·考變占》), by how many lines move.
enum class TextRule : std::uint8_t {
  kNoneMoves,   // the primary's 卦辭
  kOneMoves,    // the moving line's 爻辭
  kTwoMove,     // both moving lines' 爻辭, the upper leading
  kThreeMove,   // both 卦辭, the primary leading
  kFourMove,    // the changed hexagram's two still lines, the lower leading
  kFiveMove,    // the changed hexagram's still line
  kAllMoveUse,  // 乾 and 坤: 用九, 用六
  kAllMove,     // the changed hexagram's 卦辭
};

// How a trigram stands to the body (體) of a plum-blossom reading, by their elements.
enum class ToBody : std::uint8_t {
  kGenerates,      // 生體
  kBodyControls,   // 體剋
  kSame,           // 比和
  kBodyGenerates,  // 體生
  kControls,       // 剋體
};

// The stars (神煞) of the day and the month.
enum class Spirit : std::uint8_t {
  kNoble,      // 貴人
  kSalary,     // 祿神
  kBlade,      // 羊刃
  kScholar,    // 文昌
  kPostHorse,  // 驛馬
  kPeach,      // 桃花
  kCanopy,     // 華蓋
  kGeneral,    // 將星
  kRobbery,    // 劫煞
  kDisaster,   // 災煞
  kHealer,     // 天醫
};

// ---- The names, in the order of the kinds

namespace names_detail {

inline constexpr std::array<NameRow, 10> kStems{{
    {"甲", "甲"},
    {"乙", "乙"},
    {"丙", "丙"},
    {"丁", "丁"},
    {"戊", "戊"},
    {"己", "己"},
    {"庚", "庚"},
    {"辛", "辛"},
    {"壬", "壬"},
    {"癸", "癸"},
}};

inline constexpr std::array<NameRow, 12> kBranches{{
    {"子", "子"},
    {"丑", "丑"},
    {"寅", "寅"},
    {"卯", "卯"},
    {"辰", "辰"},
    {"巳", "巳"},
    {"午", "午"},
    {"未", "未"},
    {"申", "申"},
    {"酉", "酉"},
    {"戌", "戌"},
    {"亥", "亥"},
}};

inline constexpr std::array<NameRow, 5> kElements{{
    {"木", "木"},
    {"火", "火"},
    {"土", "土"},
    {"金", "金"},
    {"水", "水"},
}};

// 乾 stays 乾: 干, which a general converter gives, is the 干 of 天干.
inline constexpr std::array<NameRow, 8> kTrigrams{{
    {"乾", "乾"},
    {"兌", "兑"},
    {"離", "离"},
    {"震", "震"},
    {"巽", "巽"},
    {"坎", "坎"},
    {"艮", "艮"},
    {"坤", "坤"},
}};

// By number. 遯 is 遁 in the mainland standard (天山遁), though OpenCC keeps 遯.
inline constexpr std::array<NameRow, 64> kHexagrams{{
    {"乾為天", "乾为天"},     {"坤為地", "坤为地"},     {"水雷屯", "水雷屯"},
    {"山水蒙", "山水蒙"},     {"水天需", "水天需"},     {"天水訟", "天水讼"},
    {"地水師", "地水师"},     {"水地比", "水地比"},     {"風天小畜", "风天小畜"},
    {"天澤履", "天泽履"},     {"地天泰", "地天泰"},     {"天地否", "天地否"},
    {"天火同人", "天火同人"}, {"火天大有", "火天大有"}, {"地山謙", "地山谦"},
    {"雷地豫", "雷地豫"},     {"澤雷隨", "泽雷随"},     {"山風蠱", "山风蛊"},
    {"地澤臨", "地泽临"},     {"風地觀", "风地观"},     {"火雷噬嗑", "火雷噬嗑"},
    {"山火賁", "山火贲"},     {"山地剝", "山地剥"},     {"地雷復", "地雷复"},
    {"天雷無妄", "天雷无妄"}, {"山天大畜", "山天大畜"}, {"山雷頤", "山雷颐"},
    {"澤風大過", "泽风大过"}, {"坎為水", "坎为水"},     {"離為火", "离为火"},
    {"澤山咸", "泽山咸"},     {"雷風恆", "雷风恒"},     {"天山遯", "天山遁"},
    {"雷天大壯", "雷天大壮"}, {"火地晉", "火地晋"},     {"地火明夷", "地火明夷"},
    {"風火家人", "风火家人"}, {"火澤睽", "火泽睽"},     {"水山蹇", "水山蹇"},
    {"雷水解", "雷水解"},     {"山澤損", "山泽损"},     {"風雷益", "风雷益"},
    {"澤天夬", "泽天夬"},     {"天風姤", "天风姤"},     {"澤地萃", "泽地萃"},
    {"地風升", "地风升"},     {"澤水困", "泽水困"},     {"水風井", "水风井"},
    {"澤火革", "泽火革"},     {"火風鼎", "火风鼎"},     {"震為雷", "震为雷"},
    {"艮為山", "艮为山"},     {"風山漸", "风山渐"},     {"雷澤歸妹", "雷泽归妹"},
    {"雷火豐", "雷火丰"},     {"火山旅", "火山旅"},     {"巽為風", "巽为风"},
    {"兌為澤", "兑为泽"},     {"風水渙", "风水涣"},     {"水澤節", "水泽节"},
    {"風澤中孚", "风泽中孚"}, {"雷山小過", "雷山小过"}, {"水火既濟", "水火既济"},
    {"火水未濟", "火水未济"},
}};

// The names without their images (天風姤 is 姤), by number.
inline constexpr std::array<NameRow, 64> kHexagramsShort{{
    {"乾", "乾"},     {"坤", "坤"},     {"屯", "屯"},     {"蒙", "蒙"},     {"需", "需"},
    {"訟", "讼"},     {"師", "师"},     {"比", "比"},     {"小畜", "小畜"}, {"履", "履"},
    {"泰", "泰"},     {"否", "否"},     {"同人", "同人"}, {"大有", "大有"}, {"謙", "谦"},
    {"豫", "豫"},     {"隨", "随"},     {"蠱", "蛊"},     {"臨", "临"},     {"觀", "观"},
    {"噬嗑", "噬嗑"}, {"賁", "贲"},     {"剝", "剥"},     {"復", "复"},     {"無妄", "无妄"},
    {"大畜", "大畜"}, {"頤", "颐"},     {"大過", "大过"}, {"坎", "坎"},     {"離", "离"},
    {"咸", "咸"},     {"恆", "恒"},     {"遯", "遁"},     {"大壯", "大壮"}, {"晉", "晋"},
    {"明夷", "明夷"}, {"家人", "家人"}, {"睽", "睽"},     {"蹇", "蹇"},     {"解", "解"},
    {"損", "损"},     {"益", "益"},     {"夬", "夬"},     {"姤", "姤"},     {"萃", "萃"},
    {"升", "升"},     {"困", "困"},     {"井", "井"},     {"革", "革"},     {"鼎", "鼎"},
    {"震", "震"},     {"艮", "艮"},     {"漸", "渐"},     {"歸妹", "归妹"}, {"豐", "丰"},
    {"旅", "旅"},     {"巽", "巽"},     {"兌", "兑"},     {"渙", "涣"},     {"節", "节"},
    {"中孚", "中孚"}, {"小過", "小过"}, {"既濟", "既济"}, {"未濟", "未济"},
}};

inline constexpr std::array<NameRow, 8> kGenerations{{
    {"本宮卦", "本宫卦"},
    {"一世卦", "一世卦"},
    {"二世卦", "二世卦"},
    {"三世卦", "三世卦"},
    {"四世卦", "四世卦"},
    {"五世卦", "五世卦"},
    {"遊魂卦", "游魂卦"},
    {"歸魂卦", "归魂卦"},
}};

inline constexpr std::array<NameRow, 5> kRelatives{{
    {"父母", "父母"},
    {"兄弟", "兄弟"},
    {"子孫", "子孙"},
    {"妻財", "妻财"},
    {"官鬼", "官鬼"},
}};

inline constexpr std::array<NameRow, 6> kBeasts{{
    {"青龍", "青龙"},
    {"朱雀", "朱雀"},
    {"勾陳", "勾陈"},
    {"螣蛇", "螣蛇"},
    {"白虎", "白虎"},
    {"玄武", "玄武"},
}};

inline constexpr std::array<NameRow, 5> kStrengths{{
    {"旺", "旺"},
    {"相", "相"},
    {"休", "休"},
    {"囚", "囚"},
    {"死", "死"},
}};

inline constexpr std::array<NameRow, 9> kTags{{
    {"扶", "扶"},
    {"生", "生"},
    {"剋", "克"},
    {"合", "合"},
    {"沖", "冲"},
    {"沖空", "冲空"},
    {"刑", "刑"},
    {"害", "害"},
    {"臨", "临"},
}};

inline constexpr std::array<NameRow, 12> kGrowths{{
    {"長生", "长生"},
    {"沐浴", "沐浴"},
    {"冠帶", "冠带"},
    {"臨官", "临官"},
    {"帝旺", "帝旺"},
    {"衰", "衰"},
    {"病", "病"},
    {"死", "死"},
    {"墓", "墓"},
    {"絕", "绝"},
    {"胎", "胎"},
    {"養", "养"},
}};

inline constexpr std::array<NameRow, 10> kChanges{{
    {"進神", "进神"},
    {"退神", "退神"},
    {"回頭生", "回头生"},
    {"回頭剋", "回头克"},
    {"化空", "化空"},
    {"化破", "化破"},
    {"化墓", "化墓"},
    {"化絕", "化绝"},
    {"反吟", "反吟"},
    {"伏吟", "伏吟"},
}};

inline constexpr std::array<NameRow, 5> kFlyings{{
    {"比和", "比和"},
    {"飛生伏", "飞生伏"},
    {"飛剋伏", "飞克伏"},
    {"伏生飛", "伏生飞"},
    {"伏剋飛", "伏克飞"},
}};

inline constexpr std::array<NameRow, 11> kSpirits{{
    {"貴人", "贵人"},
    {"祿神", "禄神"},
    {"羊刃", "羊刃"},
    {"文昌", "文昌"},
    {"驛馬", "驿马"},
    {"桃花", "桃花"},
    {"華蓋", "华盖"},
    {"將星", "将星"},
    {"劫煞", "劫煞"},
    {"災煞", "灾煞"},
    {"天醫", "天医"},
}};

inline constexpr std::array<NameRow, 4> kPillars{{
    {"年", "年"},
    {"月", "月"},
    {"日", "日"},
    {"時", "时"},
}};

inline constexpr std::array<NameRow, 24> kTerms{{
    {"小寒", "小寒"}, {"大寒", "大寒"}, {"立春", "立春"}, {"雨水", "雨水"}, {"驚蟄", "惊蛰"},
    {"春分", "春分"}, {"清明", "清明"}, {"穀雨", "谷雨"}, {"立夏", "立夏"}, {"小滿", "小满"},
    {"芒種", "芒种"}, {"夏至", "夏至"}, {"小暑", "小暑"}, {"大暑", "大暑"}, {"立秋", "立秋"},
    {"處暑", "处暑"}, {"白露", "白露"}, {"秋分", "秋分"}, {"寒露", "寒露"}, {"霜降", "霜降"},
    {"立冬", "立冬"}, {"小雪", "小雪"}, {"大雪", "大雪"}, {"冬至", "冬至"},
}};

// The lunar months; a leap month takes its number, 閏十一月 rather than 閏冬月, as the almanacs
// print it.
inline constexpr std::array<NameRow, 12> kLunarMonths{{
    {"正月", "正月"},
    {"二月", "二月"},
    {"三月", "三月"},
    {"四月", "四月"},
    {"五月", "五月"},
    {"六月", "六月"},
    {"七月", "七月"},
    {"八月", "八月"},
    {"九月", "九月"},
    {"十月", "十月"},
    {"冬月", "冬月"},
    {"臘月", "腊月"},
}};
inline constexpr std::array<NameRow, 12> kLeapMonths{{
    {"閏正月", "闰正月"},
    {"閏二月", "闰二月"},
    {"閏三月", "闰三月"},
    {"閏四月", "闰四月"},
    {"閏五月", "闰五月"},
    {"閏六月", "闰六月"},
    {"閏七月", "闰七月"},
    {"閏八月", "闰八月"},
    {"閏九月", "闰九月"},
    {"閏十月", "闰十月"},
    {"閏十一月", "闰十一月"},
    {"閏十二月", "闰十二月"},
}};
inline constexpr std::array<NameRow, 30> kLunarDays{{
    {"初一", "初一"}, {"初二", "初二"}, {"初三", "初三"}, {"初四", "初四"}, {"初五", "初五"},
    {"初六", "初六"}, {"初七", "初七"}, {"初八", "初八"}, {"初九", "初九"}, {"初十", "初十"},
    {"十一", "十一"}, {"十二", "十二"}, {"十三", "十三"}, {"十四", "十四"}, {"十五", "十五"},
    {"十六", "十六"}, {"十七", "十七"}, {"十八", "十八"}, {"十九", "十九"}, {"二十", "二十"},
    {"廿一", "廿一"}, {"廿二", "廿二"}, {"廿三", "廿三"}, {"廿四", "廿四"}, {"廿五", "廿五"},
    {"廿六", "廿六"}, {"廿七", "廿七"}, {"廿八", "廿八"}, {"廿九", "廿九"}, {"三十", "三十"},
}};

inline constexpr std::array<NameRow, 7> kUseWhos{{
    {"父母", "父母"},
    {"兄弟", "兄弟"},
    {"子孫", "子孙"},
    {"妻財", "妻财"},
    {"官鬼", "官鬼"},
    {"世", "世"},
    {"應", "应"},
}};

inline constexpr std::array<NameRow, 13> kUseRules{{
    {"獨現", "独现"},
    {"舍休囚用旺相", "舍休囚用旺相"},
    {"舍靜用動", "舍静用动"},
    {"舍破用不破", "舍破用不破"},
    {"舍空用不空", "舍空用不空"},
    {"舍傷用不傷", "舍伤用不伤"},
    {"持世", "持世"},
    {"持應", "持应"},
    {"取下爻", "取下爻"},
    {"取伏神", "取伏神"},
    {"取月建", "取月建"},
    {"取日辰", "取日辰"},
    {"卦中無此親", "卦中无此亲"},
}};

inline constexpr std::array<NameRow, 18> kAbleWhys{{
    {"旺相", "旺相"},
    {"臨月日", "临月日"},
    {"得生扶", "得生扶"},
    {"化回頭生", "化回头生"},
    {"化進神", "化进神"},
    {"長生於日", "长生于日"},
    {"帝旺於日", "帝旺于日"},
    {"與忌神同動", "与忌神同动"},
    {"與仇神同動", "与仇神同动"},
    {"旺動不為空", "旺动不为空"},
    {"休囚不動", "休囚不动"},
    {"動而休囚受傷", "动而休囚受伤"},
    {"臨空破", "临空破"},
    {"入墓", "入墓"},
    {"衰化退神", "衰化退神"},
    {"衰而絕", "衰而绝"},
    {"化絕剋破散", "化绝克破散"},
    {"與原神同動", "与原神同动"},
}};

inline constexpr std::array<NameRow, 4> kRoles{{
    {"用神", "用神"},
    {"原神", "原神"},
    {"忌神", "忌神"},
    {"仇神", "仇神"},
}};

inline constexpr std::array<NameRow, 6> kToUseGods{{
    {"同用神", "同用神"},
    {"生用神", "生用神"},
    {"剋用神", "克用神"},
    {"用神所生", "用神所生"},
    {"用神所剋", "用神所克"},
    {"用神入局", "用神入局"},
}};

inline constexpr std::array<NameRow, 6> kToSelves{{
    {"局比和世", "局比和世"},
    {"局生世", "局生世"},
    {"局剋世", "局克世"},
    {"世生局", "世生局"},
    {"世剋局", "世克局"},
    {"世在局", "世在局"},
}};

inline constexpr std::array<NameRow, 4> kCombinations{{
    {"合起", "合起"},
    {"合絆", "合绊"},
    {"合好", "合好"},
    {"化扶", "化扶"},
}};

// A bond as a verb between its two parties; 比和, 合 and 沖 take none.
inline constexpr std::array<NameRow, 7> kBonds{{
    {"比和", "比和"},
    {"生", "生"},
    {"生", "生"},
    {"剋", "克"},
    {"剋", "克"},
    {"相合", "相合"},
    {"相沖", "相冲"},
}};

inline constexpr std::array<NameRow, 3> kTriadWaits{{
    {"空", "空"},
    {"月破", "月破"},
    {"入墓", "入墓"},
}};

// Short names of the timing rules, as the detail view lists them beside a branch.
inline constexpr std::array<NameRow, kTimingRuleCount> kTimingRules{{
    {"靜值沖", "静值冲"},
    {"動合值", "动合值"},
    {"旺墓沖", "旺墓冲"},
    {"衰生旺", "衰生旺"},
    {"沖墓", "冲墓"},
    {"沖合", "冲合"},
    {"填破", "填破"},
    {"空填沖", "空填冲"},
    {"制剋神", "制克神"},
    {"剋逢生", "克逢生"},
    {"進神", "进神"},
    {"退神", "退神"},
    {"變爻", "变爻"},
    {"元神值", "元神值"},
    {"元神沖", "元神冲"},
    {"伏神", "伏神"},
    {"虛一", "虚一"},
    {"成局", "成局"},
}};

inline constexpr std::array<NameRow, 6> kTriadSources{{
    {"動", "动"},
    {"暗動", "暗动"},
    {"變", "变"},
    {"靜", "静"},
    {"月", "月"},
    {"日", "日"},
}};

inline constexpr std::array<NameRow, 11> kBlockeds{{
    {"休囚無助", "休囚无助"},
    {"月沖", "月冲"},
    {"月剋", "月克"},
    {"日沖", "日冲"},
    {"日剋", "日克"},
    {"飛旺剋伏", "飞旺克伏"},
    {"墓絕於日", "墓绝于日"},
    {"墓絕於月", "墓绝于月"},
    {"墓絕於飛", "墓绝于飞"},
    {"休囚逢空破", "休囚逢空破"},
    {"無出之由", "无出之由"},
}};

inline constexpr std::array<NameRow, 8> kFreeds{{
    {"旺相", "旺相"},
    {"月生扶", "月生扶"},
    {"日生扶", "日生扶"},
    {"飛生伏", "飞生伏"},
    {"動爻生", "动爻生"},
    {"飛爻空破休囚", "飞爻空破休囚"},
    {"飛爻墓絕", "飞爻墓绝"},
    {"飛爻受沖剋", "飞爻受冲克"},
}};

inline constexpr std::array<NameRow, 4> kMovements{{
    {"六爻安靜", "六爻安静"},
    {"獨發", "独发"},
    {"獨靜", "独静"},
    {"六爻亂動", "六爻乱动"},
}};

inline constexpr std::array<NameRow, 4> kClashHarmonyChanges{{
    {"六沖化六合", "六冲化六合"},
    {"六合化六沖", "六合化六冲"},
    {"六沖變六沖", "六冲变六冲"},
    {"六合變六合", "六合变六合"},
}};

inline constexpr std::array<NameRow, 8> kTextRules{{
    {"六爻不變，占本卦卦辭", "六爻不变，占本卦卦辞"},
    {"一爻變，占本卦變爻", "一爻变，占本卦变爻"},
    {"二爻變，占本卦二變爻，上爻為主", "二爻变，占本卦二变爻，上爻为主"},
    {"三爻變，占本卦及之卦卦辭，本卦為主", "三爻变，占本卦及之卦卦辞，本卦为主"},
    {"四爻變，占之卦二不變爻，下爻為主", "四爻变，占之卦二不变爻，下爻为主"},
    {"五爻變，占之卦不變爻", "五爻变，占之卦不变爻"},
    {"六爻變，乾坤占二用", "六爻变，乾坤占二用"},
    {"六爻變，占之卦卦辭", "六爻变，占之卦卦辞"},
}};

// The use trigram (用) to the body, then any trigram to it.
inline constexpr std::array<NameRow, 5> kUseToBodies{{
    {"用生體", "用生体"},
    {"體剋用", "体克用"},
    {"比和", "比和"},
    {"體生用", "体生用"},
    {"用剋體", "用克体"},
}};
inline constexpr std::array<NameRow, 5> kToBodies{{
    {"生體", "生体"},
    {"體剋", "体克"},
    {"比和", "比和"},
    {"體生", "体生"},
    {"剋體", "克体"},
}};

// By line number, from the bottom.
inline constexpr std::array<NameRow, 6> kLines{{
    {"初爻", "初爻"},
    {"二爻", "二爻"},
    {"三爻", "三爻"},
    {"四爻", "四爻"},
    {"五爻", "五爻"},
    {"上爻", "上爻"},
}};

}  // namespace names_detail

inline constexpr auto& kStemNames = kWordsOf<names_detail::kStems>;
inline constexpr auto& kBranchNames = kWordsOf<names_detail::kBranches>;
inline constexpr auto& kElementNames = kWordsOf<names_detail::kElements>;
inline constexpr auto& kTrigramNames = kWordsOf<names_detail::kTrigrams>;
inline constexpr auto& kHexagramNames = kWordsOf<names_detail::kHexagrams>;
inline constexpr auto& kHexagramShortNames = kWordsOf<names_detail::kHexagramsShort>;
inline constexpr auto& kGenerationNames = kWordsOf<names_detail::kGenerations>;
inline constexpr auto& kRelativeNames = kWordsOf<names_detail::kRelatives>;
inline constexpr auto& kBeastNames = kWordsOf<names_detail::kBeasts>;
inline constexpr auto& kStrengthNames = kWordsOf<names_detail::kStrengths>;
inline constexpr auto& kTagNames = kWordsOf<names_detail::kTags>;
inline constexpr auto& kGrowthNames = kWordsOf<names_detail::kGrowths>;
inline constexpr auto& kChangeNames = kWordsOf<names_detail::kChanges>;
inline constexpr auto& kFlyingNames = kWordsOf<names_detail::kFlyings>;
inline constexpr auto& kSpiritNames = kWordsOf<names_detail::kSpirits>;
inline constexpr auto& kPillarNames = kWordsOf<names_detail::kPillars>;
inline constexpr auto& kTermNames = kWordsOf<names_detail::kTerms>;
inline constexpr auto& kLunarMonthNames = kWordsOf<names_detail::kLunarMonths>;
inline constexpr auto& kLeapMonthNames = kWordsOf<names_detail::kLeapMonths>;
inline constexpr auto& kLunarDayNames = kWordsOf<names_detail::kLunarDays>;
inline constexpr auto& kLineNames = kWordsOf<names_detail::kLines>;
inline constexpr auto& kUseWhoNames = kWordsOf<names_detail::kUseWhos>;
inline constexpr auto& kUseRuleNames = kWordsOf<names_detail::kUseRules>;
inline constexpr auto& kRoleNames = kWordsOf<names_detail::kRoles>;
inline constexpr auto& kAbleWhyNames = kWordsOf<names_detail::kAbleWhys>;
inline constexpr auto& kToUseGodNames = kWordsOf<names_detail::kToUseGods>;
inline constexpr auto& kTriadSourceNames = kWordsOf<names_detail::kTriadSources>;
inline constexpr auto& kBlockedNames = kWordsOf<names_detail::kBlockeds>;
inline constexpr auto& kFreedNames = kWordsOf<names_detail::kFreeds>;
inline constexpr auto& kMovementNames = kWordsOf<names_detail::kMovements>;
inline constexpr auto& kClashHarmonyChangeNames = kWordsOf<names_detail::kClashHarmonyChanges>;
inline constexpr auto& kToSelfNames = kWordsOf<names_detail::kToSelves>;
inline constexpr auto& kCombinationNames = kWordsOf<names_detail::kCombinations>;
inline constexpr auto& kBondNames = kWordsOf<names_detail::kBonds>;
inline constexpr auto& kTriadWaitNames = kWordsOf<names_detail::kTriadWaits>;
inline constexpr auto& kTimingRuleNames = kWordsOf<names_detail::kTimingRules>;
inline constexpr auto& kTextRuleNames = kWordsOf<names_detail::kTextRules>;
inline constexpr auto& kUseToBodyNames = kWordsOf<names_detail::kUseToBodies>;
inline constexpr auto& kToBodyNames = kWordsOf<names_detail::kToBodies>;

// Every table of names, for the checks that walk them all.
inline constexpr std::array<std::span<const Words>, 39> kAllNames{
    kStemNames,       kBranchNames,      kElementNames,
    kTrigramNames,    kHexagramNames,    kHexagramShortNames,
    kGenerationNames, kRelativeNames,    kBeastNames,
    kStrengthNames,   kTagNames,         kGrowthNames,
    kChangeNames,     kFlyingNames,      kSpiritNames,
    kPillarNames,     kTermNames,        kLunarMonthNames,
    kLeapMonthNames,  kLunarDayNames,    kLineNames,
    kUseWhoNames,     kUseRuleNames,     kRoleNames,
    kToUseGodNames,   kTriadSourceNames, kBlockedNames,
    kFreedNames,      kMovementNames,    kClashHarmonyChangeNames,
    kToSelfNames,     kCombinationNames, kBondNames,
    kTriadWaitNames,  kTextRuleNames,    kUseToBodyNames,
    kToBodyNames,     kAbleWhyNames,     kTimingRuleNames,
};

inline constexpr int kSpiritCount = static_cast<int>(kSpiritNames.size());

// ---- A name of each kind in every form

namespace names_detail {
template <class Index, std::size_t N>
constexpr const Words& at(const std::array<Words, N>& names, Index i) {
  return names[static_cast<std::size_t>(i.place())];
}
template <class E, std::size_t N>
constexpr const Words& of(const std::array<Words, N>& names, E e) {
  return names[static_cast<std::size_t>(e)];
}
}  // namespace names_detail

constexpr const Words& words(StemIndex s) {
  return names_detail::at(kStemNames, s);
}
constexpr const Words& words(BranchIndex b) {
  return names_detail::at(kBranchNames, b);
}
constexpr const Words& words(ElementIndex e) {
  return names_detail::at(kElementNames, e);
}
constexpr const Words& words(TrigramIndex t) {
  return names_detail::at(kTrigramNames, t);
}
constexpr const Words& words(HexagramIndex h) {
  return names_detail::at(kHexagramNames, h);
}
constexpr const Words& shortWords(HexagramIndex h) {
  return names_detail::at(kHexagramShortNames, h);
}
constexpr const Words& words(TermIndex t) {
  return names_detail::at(kTermNames, t);
}
constexpr const Words& words(Generation g) {
  return names_detail::of(kGenerationNames, g);
}
constexpr const Words& words(Relative r) {
  return names_detail::of(kRelativeNames, r);
}
constexpr const Words& words(Beast b) {
  return names_detail::of(kBeastNames, b);
}
constexpr const Words& words(Strength s) {
  return names_detail::of(kStrengthNames, s);
}
constexpr const Words& words(Tag t) {
  return names_detail::of(kTagNames, t);
}
constexpr const Words& words(Growth g) {
  return names_detail::of(kGrowthNames, g);
}
constexpr const Words& words(Change c) {
  return names_detail::of(kChangeNames, c);
}
constexpr const Words& words(Flying f) {
  return names_detail::of(kFlyingNames, f);
}
constexpr const Words& words(Spirit s) {
  return names_detail::of(kSpiritNames, s);
}
constexpr const Words& words(Pillar p) {
  return names_detail::of(kPillarNames, p);
}
// Month 1 to 12 of the lunar year, or the leap month that repeats it.
constexpr const Words& lunarMonthWords(int month, bool leap) {
  const auto m = static_cast<std::size_t>(month - 1) % kLunarMonthNames.size();
  return leap ? kLeapMonthNames[m] : kLunarMonthNames[m];
}
// Day 1 to 30 of a lunar month.
constexpr const Words& lunarDayWords(int day) {
  return kLunarDayNames[static_cast<std::size_t>(day - 1) % kLunarDayNames.size()];
}
// Line 1 (the bottom) to 6.
constexpr const Words& words(UseWho x) {
  return names_detail::of(kUseWhoNames, x);
}
constexpr const Words& words(UseRule x) {
  return names_detail::of(kUseRuleNames, x);
}
constexpr const Words& words(Role x) {
  return names_detail::of(kRoleNames, x);
}
constexpr const Words& words(AbleWhy x) {
  return names_detail::of(kAbleWhyNames, x);
}
constexpr const Words& words(ToUseGod x) {
  return names_detail::of(kToUseGodNames, x);
}
constexpr const Words& words(TriadSource x) {
  return names_detail::of(kTriadSourceNames, x);
}
constexpr const Words& words(Blocked x) {
  return names_detail::of(kBlockedNames, x);
}
constexpr const Words& words(Freed x) {
  return names_detail::of(kFreedNames, x);
}
constexpr const Words& words(Movement x) {
  return names_detail::of(kMovementNames, x);
}
constexpr const Words& words(ClashHarmonyChange x) {
  return names_detail::of(kClashHarmonyChangeNames, x);
}
constexpr const Words& words(ToSelf x) {
  return names_detail::of(kToSelfNames, x);
}
constexpr const Words& words(Combination x) {
  return names_detail::of(kCombinationNames, x);
}
constexpr const Words& words(Bond x) {
  return names_detail::of(kBondNames, x);
}
constexpr const Words& words(TriadWait x) {
  return names_detail::of(kTriadWaitNames, x);
}
constexpr const Words& words(TimingRule x) {
  return names_detail::of(kTimingRuleNames, x);
}
constexpr const Words& words(TextRule x) {
  return names_detail::of(kTextRuleNames, x);
}
constexpr const Words& words(ToBody x) {
  return names_detail::of(kToBodyNames, x);
}
// The use trigram's relation to the body: 用生體, 體剋用, ...
constexpr const Words& useWords(ToBody x) {
  return names_detail::of(kUseToBodyNames, x);
}
constexpr const Words& lineWords(int line) {
  return kLineNames[static_cast<std::size_t>(line - 1) % kLineNames.size()];
}

// The name of anything that words() names, in UTF-8 or in Big5.
template <class Kind>
constexpr std::string_view name(Kind k, Script s) {
  return words(k).in(s);
}
template <class Kind>
constexpr std::string_view big5Name(Kind k) {
  return words(k).big5;
}

}  // namespace shiheng

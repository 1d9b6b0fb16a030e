// Text that several printed forms share, composed from the vocabulary in the form asked for.
#pragma once

#include <array>
#include <boost/date_time/posix_time/ptime.hpp>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "calendar/lunar_calendar.h"
#include "calendar/sexagenary_calendar.h"
#include "chart/cast.h"
#include "reading/reading.h"
#include "vocabulary/cycle.h"
#include "vocabulary/names.h"
#include "vocabulary/words.h"

namespace shiheng {

// The school's choices, as the reading states them. Other schools differ on each.
inline constexpr std::array<Words, 56> kConventions{
    "子時自 23:00 起，取次日的子時為時柱；日柱到 00:00 才換。"_words,
    "年以立春為界。"_words,
    "月以十二節為界（立春、驚蟄、清明等），不以中氣。"_words,
    "變卦的六親依本卦之宮的五行而定。"_words,
    "卦身：陽世從子、陰世從午，自初爻數至世爻。"_words,
    "長生十二宮：水土同宮，土隨水長生於申。"_words,
    "靜爻逢日沖，旺相不月破為暗動，餘為日破；動爻無日破（《增刪卜易》）。"_words,
    "三刑逐對而論：子卯相刑，寅巳申、丑戌未兩兩相刑，辰午酉亥自刑。"_words,
    "貴人：甲戊庚牛羊，乙己鼠猴鄉，丙丁豬雞位，壬癸兔蛇藏，六辛逢虎馬。"_words,
    "羊刃取祿神的下一支（如甲祿在寅，刃在卯），十干皆同。"_words,
    "反吟、伏吟逐爻而論：動爻化出相沖之支為反吟，化出同支為伏吟。"_words,
    "卦之反吟：內外卦化後天相對之卦（乾巽坎離艮坤震兌）或坤巽互化。"_words,
    "卦之伏吟：內外卦乾震互化，納支相同。"_words,
    "爻支與月建、日辰同為臨，不作扶，亦不作刑。"_words,
    "靜爻旬空不月破而逢日沖為沖空，空逢沖而有用，不作日破、暗動。"_words,
    "旺不為空：旺相、明動或得日、動爻生扶者為假空（空）；月破者為真空。"_words,
    "用神兩現：先旺相，次動（暗動亦是），次不月破，次不旬空，次不受傷。"_words,
    "受傷：日沖，或動爻沖剋。書所不言者，次持世、持應，後取下爻。"_words,
    "兩現之空破者，野鶴取以定應期，列為應期之候。"_words,
    "用神不上卦：月建為此親者取月建，次取日辰，皆非則取伏神。"_words,
    "原神、忌神：有力之條成立而無力之條皆不成立者為有力，諸條盡列。"_words,
    "原神與忌神同動必有力，忌神與原神同動必無力；化散作化沖（反吟）。"_words,
    "用神月破又受日剋為無根，原神雖有力亦生之不起。"_words,
    "合局：明動、暗動、動爻之變、月建、日辰補支，靜爻至多一支，須兩動爻。"_words,
    "動爻與其變爻可同成局（半合則否）；局中旬空、月破、入墓者待填實沖開。"_words,
    "伏神：伏神終不得出者有五（《增刪卜易》）；生扶伏神之動爻只計明動。"_words,
    "月破：靜而無日辰、動爻生扶者為到底破（月破），餘為假破（(月破)）。"_words,
    "沖散：動爻逢日沖，休囚而無動爻生扶、不化回頭生者為散；旺相有氣不散。"_words,
    "合：靜爻逢月日動爻合為合起；動爻逢月日合為合絆，逢動爻合為合好。"_words,
    "動爻化出之爻回頭相合為化扶；兩靜爻不論合。"_words,
    "入墓：墓於日辰或動爻；世爻墓於動官鬼為隨鬼入墓；沖墓之日開墓。"_words,
    "長生十二宮只示長生、帝旺、墓、絕（生旺墓絕章）；JSON 列全十二宮。"_words,
    "節氣時刻取自節氣資料檔；隨附者以 ERFA 算太陽視黃經，UTC+8。"_words,
    "卦爻辭依朱熹《周易本義》（四庫全書本），取辭依《易學啟蒙》〈考變占〉。"_words,
    "Big5 無之字以近形代之（無、床、群、恆）；UTF-8、GB18030、JSON 照原書。"_words,
    "體用依《梅花易數》：一爻動時，不動之卦為體，動爻之卦為用。"_words,
    "體之卦氣：以月建的五行論旺相休囚死，辰戌丑未月為土。"_words,
    "應期依《增刪卜易》各門類應期總注章；日、月、年三者皆列。"_words,
    "應期之序：數條所指之支在前，次依章中條目之序。"_words,
    "靜值沖：用神靜，待其本支（值）與沖之之支。"_words,
    "動合值：用神動，待合之之支（六合）與其本支（值）。"_words,
    "旺墓沖：用神月旺，又臨日、得日生扶或同類動爻，待其墓與沖之之支。"_words,
    "衰生旺：用神月休囚死或絕於日，待生之之五行與其本五行之支。"_words,
    "沖墓：用神入日墓、動墓或化墓，待沖開其墓之支。"_words,
    "沖合：用神逢月、日、動爻合或化合，待沖之之支與沖其合神之支。"_words,
    "填破：用神月破，待實破（本支）、合破（合之之支）、出破（下月）。"_words,
    "空填沖：用神旬空，待填實、旬內沖空與出空（下一甲日）之支。"_words,
    "制剋神：用神得月日動爻生扶而受日或動爻剋，待沖剋神、剋剋神之支。"_words,
    "剋逢生：用神無生扶而受日或動爻剋，防剋神之五行與生剋神者之支。"_words,
    "進神、退神：化進神待本支與合之之支；化退神忌變支與沖之之支。"_words,
    "變爻：用神動，其變爻之支亦應。"_words,
    "元神值、元神沖：世空而元神動待元神之支；世衰而元神靜待沖元神。"_words,
    "伏神：用神伏藏，待其本支與沖飛神之支。"_words,
    "虛一、成局：含用神或生用神之半合待所缺之支；全局待成局之日。"_words,
    "太旺之同類取動爻；世空以旬空未沖實論；元神只取卦中之爻，不取伏神。"_words,
    "下年以後之節與立春，以資料檔之節氣加回歸年推其日；近子夜者讀該年之檔。"_words,
};

// The first convention for the schools that turn the day at 23:00, in place of kConventions[0].
// The time cast then counts the lunar day the day pillar names.
inline constexpr Words kDayFromElevenPmConvention =
    "子時與日柱皆自 23:00 換為次日；時間起卦也取次日的農曆日。"_words;

// The conventions the chart was read by, in order.
constexpr const Words& convention(std::size_t i, bool dayFromElevenPm) {
  return i == 0 && dayFromElevenPm ? kDayFromElevenPmConvention : kConventions[i];
}

// How the chart was cast, as a short phrase: "數字起卦：3、5", "隨機，依三枚錢的機率".
std::string castingText(const Casting& casting, Form form);

// castingText piece by piece, each given to `put`, for a writer that takes pieces in place.
template <class Put>
void castingPieces(const Casting& casting, Form form, Put put) {
  constexpr std::array<Words, 7> kPhrases{
      "隨機，四種爻機率相同"_words, "隨機，依三枚錢的機率"_words, "隨機，依蓍草的機率"_words,
      "依所給的六爻"_words,         "時間起卦："_words,           "數字起卦："_words,
      "依所給的卦名"_words,
  };
  const auto number = [&](long n) {
    std::array<char, 20> digits;
    const char* end = std::to_chars(digits.data(), digits.data() + digits.size(), n).ptr;
    put(std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
  };
  put(kPhrases[static_cast<std::size_t>(casting.method)].in(form));
  if (casting.method == CastMethod::kTime && casting.numbers.size() == 4) {
    constexpr std::array<Words, 4> kParts{"年 "_words, "、月 "_words, "、日 "_words, "、時 "_words};
    for (std::size_t i = 0; i < 4; ++i) {
      put(kParts[i].in(form));
      number(casting.numbers[i]);
    }
  } else if (casting.method == CastMethod::kNumbers) {
    for (std::size_t i = 0; i < casting.numbers.size(); ++i) {
      if (i > 0) put("、"_words.in(form));
      number(casting.numbers[i]);
    }
  }
}

// A date's year, month and day from its day number, by the multiplications of Neri and
// Schneider ("Euclidean affine functions and their application to calendar algorithms", 2022):
// Boost's year_month_day() checks the range of each field as it makes it, and a chain of
// divisions costs more than the rest of the line that shows the date.
struct YearMonthDay {
  int year;
  int month;  // [1:12]
  int day;    // [1:31]
};
inline YearMonthDay yearMonthDay(boost::gregorian::date d) {
  // Days since 1 March of the year -32800, 82 cycles of 400 years before the year 0, so that the
  // count stays positive and a leap day ends its year; Boost counts Julian days.
  constexpr std::uint32_t kEras = 82;
  const auto n = static_cast<std::uint32_t>(d.day_number() - 1721120 + 146097 * kEras);
  // The century, and the day within it.
  const std::uint32_t n1 = 4 * n + 3;
  const std::uint32_t century = n1 / 146097;
  const std::uint32_t ofCentury = n1 % 146097 / 4;
  // The year within the century, and the day within the year (from 1 March).
  const std::uint64_t p2 = std::uint64_t{2939745} * (4 * ofCentury + 3);
  const auto yearOfCentury = static_cast<std::uint32_t>(p2 >> 32);
  const std::uint32_t ofYear = static_cast<std::uint32_t>(p2) / 2939745 / 4;
  // The month (March is 3, February 14) and the day within it.
  const std::uint32_t n3 = 2141 * ofYear + 197913;
  const std::uint32_t month = n3 >> 16;
  const std::uint32_t day = (n3 & 0xFFFF) / 2141 + 1;
  const bool january = ofYear >= 306;  // January or February: the next year's
  return {static_cast<int>(100 * century + yearOfCentury + january) - static_cast<int>(400 * kEras),
          static_cast<int>(january ? month - 12 : month), static_cast<int>(day)};
}

// "2024-03-05".
std::string isoDate(boost::gregorian::date d);

// "2024-03-05T10:22:46", or with a space between date and time; whole seconds.
std::string isoTime(boost::posix_time::ptime t, char between = 'T');
// The same as characters, for a writer that copies them in place.
std::array<char, 19> isoTimeChars(boost::posix_time::ptime t, char between = 'T');

// "甲子".
std::string stemBranchText(StemBranch sb, Form form);

// "甲辰年正月廿一": the year's stem-branch, 正月 ... 十月, 冬月, 臘月 (a leap month 閏 and its
// number: 閏四月, 閏十一月), 初一 ... 初十, 十一 ... 二十, 廿一 ... 廿九, 三十.
std::string lunarDateText(const LunarDate& date, Form form);

// lunarDateText piece by piece, each given to `put`.
template <class Put>
void lunarDatePieces(const LunarDate& date, Form form, Put put) {
  const StemBranch year = stemBranchOfYear(date.year);
  put(words(year.stem).in(form));
  put(words(year.branch).in(form));
  put(words(Pillar::kYear).in(form));
  put(lunarMonthWords(date.month, date.leap).in(form));
  put(lunarDayWords(date.day).in(form));
}

// The cells and notes of a row of the reading's table that every form shows alike.

// 空 for a true void, (空) for a false one (旺不為空); nothing where the line is not void or the
// day's clash fills its void (沖空).
constexpr std::string_view voidMarkText(const LineReading& r, Form form) {
  if (!r.isVoid || r.voidFilled) return {};
  return (r.trueVoid ? "空"_words : "(空)"_words).in(form);
}

// 月破 (a true break) or (月破) (a false one), 日破 and 暗動, those that hold, each given to `put`.
template <class Put>
void brokenOrStirred(const LineReading& r, Form form, Put put) {
  if (r.monthBroken)
    put((r.breakKind == BreakKind::kFalse ? "(月破)"_words : "月破"_words).in(form));
  if (r.dayBroken) put("日破"_words.in(form));
  if (r.hiddenMoving) put("暗動"_words.in(form));
}

// 生旺墓絕章: of the twelve stages only 長生, 帝旺, 墓 and 絕 count, and only they are shown.
constexpr bool shownGrowth(Growth g) {
  return g == Growth::kBirth || g == Growth::kPeak || g == Growth::kTomb || g == Growth::kCut;
}

// The notes of a hidden spirit's row, each given to `put(head, note)`: its relation to its flying
// line (飛伏), then whether it comes out with each reason, the head ("伏出：" or "伏不出：") with
// the first reason and empty elsewhere. Where 飛生伏 is a reason to come out it is said there
// alone, not twice.
template <class Put>
void hiddenNotes(Flying flying, const HiddenOut& h, Form form, Put put) {
  if (!(h.out && h.freed.has(Freed::kFlyingGenerates))) put({}, words(flying).in(form));
  std::string_view head = (h.out ? "伏出："_words : "伏不出："_words).in(form);
  const auto reason = [&](std::string_view why) {
    put(head, why);
    head = {};
  };
  if (h.out)
    h.freed.forEach([&](Freed f) { reason(words(f).in(form)); });
  else
    h.blocked.forEach([&](Blocked b) { reason(words(b).in(form)); });
}

// Between 23:00 and 24:00, the note on the day pillar of the schools that start the day at 23:00,
// which follows the first convention (the hour that starts the 子 hour); empty otherwise.
std::string elevenPmNote(const Reading& reading, Form form);

}  // namespace shiheng

#include "render/reading_text.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "calendar/sexagenary_calendar.h"
#include "vocabulary/names.h"

namespace shiheng {

namespace {

// `digits` decimal digits of `value` at `at`: snprintf or a stream would cost more than the rest
// of a line that shows a date.
void putDigits(std::string& text, std::size_t at, long value, std::size_t digits) {
  for (std::size_t i = digits; i-- > 0; value /= 10)
    text[at + i] = static_cast<char>('0' + value % 10);
}

}  // namespace

std::string isoDate(boost::gregorian::date d) {
  const auto ymd = d.year_month_day();
  std::string text = "0000-00-00";
  putDigits(text, 0, ymd.year, 4);
  putDigits(text, 5, ymd.month, 2);
  putDigits(text, 8, ymd.day, 2);
  return text;
}

std::string isoTime(boost::posix_time::ptime t, char between) {
  const auto time = t.time_of_day();
  std::string text = isoDate(t.date()) + "T00:00:00";
  text[10] = between;
  putDigits(text, 11, time.hours(), 2);
  putDigits(text, 14, time.minutes(), 2);
  putDigits(text, 17, time.seconds(), 2);
  return text;
}

std::string stemBranchText(StemBranch sb, Form form) {
  return std::string(words(sb.stem).in(form)).append(words(sb.branch).in(form));
}

std::string lunarDateText(const LunarDate& date, Form form) {
  return stemBranchText(stemBranchOfYear(date.year), form)
      .append(words(Pillar::kYear).in(form))
      .append(lunarMonthWords(date.month, date.leap).in(form))
      .append(lunarDayWords(date.day).in(form));
}

std::string castingText(const Casting& casting, Form form) {
  constexpr std::array<Words, 7> kPhrases{
      "隨機，四種爻機率相同"_words, "隨機，依三枚錢的機率"_words, "隨機，依蓍草的機率"_words,
      "依所給的六爻"_words,         "時間起卦："_words,           "數字起卦："_words,
      "依所給的卦名"_words,
  };
  std::string text(kPhrases[static_cast<std::size_t>(casting.method)].in(form));
  if (casting.method == CastMethod::kTime && casting.numbers.size() == 4) {
    constexpr std::array<Words, 4> kParts{"年 "_words, "、月 "_words, "、日 "_words, "、時 "_words};
    for (std::size_t i = 0; i < 4; ++i)
      text.append(kParts[i].in(form)).append(std::to_string(casting.numbers[i]));
  } else if (casting.method == CastMethod::kNumbers) {
    for (std::size_t i = 0; i < casting.numbers.size(); ++i)
      text.append(i == 0 ? "" : "、"_words.in(form)).append(std::to_string(casting.numbers[i]));
  }
  return text;
}

std::string elevenPmNote(const Reading& reading, Form form) {
  if (!reading.dayFromElevenPm) return {};
  return std::string("此刻在 23:00 與 24:00 之間：以 23:00 換日的學派記作次日"_words.in(form))
      .append(stemBranchText(*reading.dayFromElevenPm, form))
      .append(words(Pillar::kDay).in(form))
      .append("。"_words.in(form));
}

}  // namespace shiheng

#include "render/reading_text.h"

#include <array>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <cstring>

#include "calendar/sexagenary_calendar.h"
#include "vocabulary/names.h"

namespace shiheng {

namespace {

// "00" to "99", two digits at a time: snprintf or a stream would cost more than the rest of a
// line that shows a date, and so would a division for each digit.
constexpr auto kTwoDigits = [] {
  std::array<char, 200> digits{};
  for (std::size_t n = 0; n < 100; ++n) {
    digits[2 * n] = static_cast<char>('0' + n / 10);
    digits[2 * n + 1] = static_cast<char>('0' + n % 10);
  }
  return digits;
}();

// `digits` (an even number) decimal digits of `value` at `at`.
void putDigits(char* text, std::size_t at, long value, std::size_t digits) {
  for (std::size_t i = digits; i > 0; i -= 2, value /= 100)
    std::memcpy(text + at + i - 2, &kTwoDigits[static_cast<std::size_t>(value % 100) * 2], 2);
}

void putIsoDate(char* text, boost::gregorian::date d) {
  const YearMonthDay ymd = yearMonthDay(d);
  putDigits(text, 0, ymd.year, 4);
  text[4] = '-';
  putDigits(text, 5, ymd.month, 2);
  text[7] = '-';
  putDigits(text, 8, ymd.day, 2);
}

}  // namespace

std::string isoDate(boost::gregorian::date d) {
  std::string text(10, '-');
  putIsoDate(text.data(), d);
  return text;
}

std::array<char, 19> isoTimeChars(boost::posix_time::ptime t, char between) {
  // The seconds of the day once, where each of hours(), minutes() and seconds() divides the ticks.
  const long seconds = t.time_of_day().total_seconds();
  std::array<char, 19> text;
  putIsoDate(text.data(), t.date());
  text[10] = between;
  putDigits(text.data(), 11, seconds / 3600, 2);
  text[13] = ':';
  putDigits(text.data(), 14, seconds / 60 % 60, 2);
  text[16] = ':';
  putDigits(text.data(), 17, seconds % 60, 2);
  return text;
}

std::string isoTime(boost::posix_time::ptime t, char between) {
  const std::array<char, 19> text = isoTimeChars(t, between);
  return std::string(text.data(), text.size());
}

std::string stemBranchText(StemBranch sb, Form form) {
  return std::string(words(sb.stem).in(form)).append(words(sb.branch).in(form));
}

std::string lunarDateText(const LunarDate& date, Form form) {
  std::string text;
  lunarDatePieces(date, form, [&](std::string_view piece) { text.append(piece); });
  return text;
}

std::string castingText(const Casting& casting, Form form) {
  std::string text;
  castingPieces(casting, form, [&](std::string_view piece) { text.append(piece); });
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

#include "calendar/solar_term_table.h"

#include <array>
#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <system_error>
#include <vector>

#include "calendar/solar_term_names.h"
#include "vocabulary/big5.h"

namespace shiheng {
namespace {

constexpr std::size_t kRecords = jieQi.size();
constexpr std::size_t kTokensPerRecord = 8;
constexpr std::size_t kTokens = kRecords * kTokensPerRecord;

// The numeric fields of a record, tokens 2 to 7, as messages name them.
constexpr std::array<std::string_view, 6> kFieldNames{
    "年份"_big5, "月份"_big5, "日期"_big5, "小時"_big5, "分鐘"_big5, "秒數"_big5,
};

// White space of the C locale; Big5 bytes are never among these, so splitting on them is safe.
constexpr bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::vector<std::string_view> firstTokens(std::string_view text, std::size_t limit) {
  std::vector<std::string_view> tokens;
  std::size_t i = 0;
  while (tokens.size() < limit) {
    while (i < text.size() && isSpace(text[i])) ++i;
    if (i == text.size()) break;
    const std::size_t start = i;
    while (i < text.size() && !isSpace(text[i])) ++i;
    tokens.push_back(text.substr(start, i - start));
  }
  return tokens;
}

std::string operator+(std::string s, std::string_view t) {
  return s.append(t);
}

std::string recordLine(std::string_view fileName, std::size_t record, std::string_view term) {
  std::string line = std::string("節氣資料檔 "_big5) + fileName + " 第 "_big5 +
                     std::to_string(record + 1) + " 筆"_big5;
  if (!term.empty()) line = line + "（"_big5 + term + "）"_big5;
  return line + "："_big5;
}

[[noreturn]] void fail(std::string lines) {
  throw SolarTermFileError(lines);
}

// Quoted for a message only when it is short printable ASCII; other bytes could upset a Big5
// console.
std::string quoted(std::string_view token) {
  if (token.size() > 20) return {};
  for (char c : token)
    if (c < '!' || c > '~') return {};
  return std::string("「"_big5) + token + "」"_big5;
}

std::string formatTime(const boost::posix_time::ptime& t) {
  const auto ymd = t.date().year_month_day();
  const auto tod = t.time_of_day();
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", int{ymd.year}, int{ymd.month},
                int{ymd.day}, static_cast<int>(tod.hours()), static_cast<int>(tod.minutes()),
                static_cast<int>(tod.seconds()));
  return buf;
}

std::optional<std::size_t> termIndex(std::string_view name) {
  for (std::size_t k = 0; k < jieQi.size(); ++k)
    if (jieQi[k] == name) return k;
  return std::nullopt;
}

bool isWholeNumber(std::string_view token) {
  if (token.empty()) return false;
  for (char c : token)
    if (c < '0' || c > '9') return false;
  return true;
}

// The value of a whole-number token; -1 when it has more than nine significant digits, which no
// field can hold.
int valueOf(std::string_view digits) {
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  if (digits.size() > 9) return -1;
  int value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return value;
}

// The time of the six fields, when that date and time exist (years as the date library takes them).
std::optional<boost::posix_time::ptime> timeOf(const std::array<int, 6>& f) {
  const auto [year, month, day, hour, minute, second] = f;
  if (year < 1400 || year > 9999 || month < 1 || month > 12 || day < 1) return std::nullopt;
  using Calendar = boost::gregorian::gregorian_calendar;
  if (day > Calendar::end_of_month_day(static_cast<unsigned short>(year),
                                       static_cast<unsigned short>(month)))
    return std::nullopt;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
    return std::nullopt;
  const boost::gregorian::date date(static_cast<unsigned short>(year),
                                    static_cast<unsigned short>(month),
                                    static_cast<unsigned short>(day));
  return boost::posix_time::ptime(date, boost::posix_time::time_duration(hour, minute, second));
}

struct Record {
  std::size_t term;  // index into jieQi
  boost::posix_time::ptime time;
};

Record readRecord(const std::vector<std::string_view>& tokens, std::size_t r,
                  std::string_view fileName, std::optional<int> year) {
  const std::string_view* field = &tokens[r * kTokensPerRecord];
  const auto term = termIndex(field[0]);
  if (!term)
    fail(recordLine(fileName, r, {}) + "名稱不是二十四節氣之一（檔案須以 Big5 編碼存檔）。\n"_big5);
  const std::string_view name = jieQi[*term];

  std::array<int, 6> values{};
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::string_view token = field[i + 1];
    if (!isWholeNumber(token))
      fail(recordLine(fileName, r, name) + kFieldNames[i] + "欄"_big5 + quoted(token) +
           "不是整數。\n"_big5);
    values[i] = valueOf(token);
  }
  const auto time = timeOf(values);
  if (!time) {
    const std::string text = std::string(field[1]) + "-" + field[2] + "-" + field[3] + " " +
                             field[4] + ":" + field[5] + ":" + field[6];
    fail(recordLine(fileName, r, name) + "日期時間 "_big5 + text + " 不存在。\n"_big5);
  }
  if (year && time->date().year() != *year)
    fail(recordLine(fileName, r, name) + "時間 "_big5 + formatTime(*time) + " 不在 "_big5 +
         std::to_string(*year) + " 年內。\n"_big5);
  return {*term, *time};
}

// The year that a data file's name gives: its stem when that is all digits.
std::optional<int> yearOfFileName(const std::filesystem::path& path) {
  const std::string stem = path.stem().string();
  if (stem.empty() || stem.size() > 9 || !isWholeNumber(stem)) return std::nullopt;
  return valueOf(stem);
}

}  // namespace

SolarTermTable parseSolarTermTable(std::string_view text, std::string_view fileName,
                                   std::optional<int> year) {
  const std::vector<std::string_view> tokens = firstTokens(text, kTokens);
  if (tokens.size() < kTokens)
    fail(recordLine(fileName, tokens.size() / kTokensPerRecord, {}) + "資料不完整，全檔只有 "_big5 +
         std::to_string(tokens.size()) + " 個欄位，24 筆資料需要 192 個。\n"_big5);

  std::array<std::optional<std::size_t>, kRecords> recordOfTerm{};  // by jieQi index
  std::array<boost::posix_time::ptime, kRecords> timeOfTerm{};
  std::vector<Record> records;
  for (std::size_t r = 0; r < kRecords; ++r)
    records.push_back(readRecord(tokens, r, fileName, year));

  for (std::size_t r = 0; r < kRecords; ++r) {
    const Record& record = records[r];
    if (auto& seen = recordOfTerm[record.term]; seen) {
      std::string missing;
      for (std::size_t k = 0; k < kRecords; ++k) {
        bool present = false;
        for (const Record& other : records) present = present || other.term == k;
        if (!present) missing = missing + (missing.empty() ? "" : "、"_big5) + jieQi[k];
      }
      fail(std::string("關連式陣列資料不足!!\n"_big5) +
           recordLine(fileName, r, jieQi[record.term]) + "與第 "_big5 + std::to_string(*seen + 1) +
           " 筆重複，缺少"_big5 + missing + "。\n"_big5);
    } else {
      seen = r;
      timeOfTerm[record.term] = record.time;
    }
  }

  // The terms follow one another through the year; times out of that order would date charts
  // against the wrong term.
  for (std::size_t k = 1; k < kRecords; ++k)
    if (timeOfTerm[k] <= timeOfTerm[k - 1])
      fail(recordLine(fileName, *recordOfTerm[k], jieQi[k]) + "時間 "_big5 +
           formatTime(timeOfTerm[k]) + " 不在"_big5 + jieQi[k - 1] + "（第 "_big5 +
           std::to_string(*recordOfTerm[k - 1] + 1) + " 筆，"_big5 + formatTime(timeOfTerm[k - 1]) +
           "）之後。\n"_big5);

  SolarTermTable table;
  for (std::size_t k = 0; k < kRecords; ++k) table.emplace(jieQi[k], timeOfTerm[k]);
  return table;
}

SolarTermTable loadSolarTermTable(const std::string& fileName) {
  const std::filesystem::path path(fileName);
  const auto unusable = [&](std::string_view why) {
    fail(std::string("未發現檔案 "_big5) + fileName + "。\n"_big5 + "節氣資料檔 "_big5 + fileName +
         "："_big5 + why + "\n");
  };
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (!std::filesystem::exists(status)) unusable("檔案不存在。"_big5);
  // A directory or a device would open but could not serve (or never end).
  if (!std::filesystem::is_regular_file(status)) unusable("不是一般檔案。"_big5);
  std::ifstream in(path, std::ios::binary);
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (!in.is_open() || error) unusable("檔案無法讀取。"_big5);
  std::string text(static_cast<std::size_t>(size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad()) unusable("檔案無法讀取。"_big5);
  text.resize(static_cast<std::size_t>(in.gcount()));
  return parseSolarTermTable(text, fileName, yearOfFileName(path));
}

std::filesystem::path solarTermFilePath(const std::filesystem::path& directory, int year) {
  const std::string name = std::to_string(year) + ".txt";
  return directory.empty() ? std::filesystem::path(name) : directory / name;
}

}  // namespace shiheng

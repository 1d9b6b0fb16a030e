#include "calendar/solar_term_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>
#include <variant>

#include "calendar/solar_term_names.h"
#include "calendar/zone_name.h"
#include "vocabulary/big5.h"
#include "vocabulary/quoted.h"

namespace shiheng {
namespace {

namespace fs = std::filesystem;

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

std::string operator+(std::string s, std::string_view t) {
  return s.append(t);
}

std::string recordLine(std::string_view fileName, std::size_t record, std::string_view term) {
  std::string line = std::string("節氣資料檔 "_big5) + fileName + " 第 "_big5 +
                     std::to_string(record + 1) + " 筆"_big5;
  if (!term.empty()) line = line + "（"_big5 + term + "）"_big5;
  return line + "："_big5;
}

std::string fileLine(std::string_view fileName) {
  return std::string("節氣資料檔 "_big5) + fileName + "："_big5;
}

[[noreturn]] void fail(std::string lines) {
  throw SolarTermFileError(lines);
}

// Outside bytes in a message pass as ASCII alone, escaped where needed: the message is Big5 and
// may still be converted for the terminal, which any other byte would garble.
std::string safeText(std::string_view outside, std::size_t maxCharacters = 200) {
  return quoted(outside, Charset::other, maxCharacters);
}

std::string bracketed(std::string_view token) {
  return std::string("「"_big5) + safeText(token, 20) + "」"_big5;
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

// The form the generator writes the eighth token in: a sign and four digits, hhmm.
bool hasOffsetForm(std::string_view token) {
  return token.size() == 5 && (token[0] == '+' || token[0] == '-') &&
         isWholeNumber(token.substr(1));
}

// The seconds east of UTC of an offset-form token, when it is a real offset (at most 14:00).
std::optional<int> offsetSeconds(std::string_view token) {
  const int hours = valueOf(token.substr(1, 2)), minutes = valueOf(token.substr(3, 2));
  if (minutes > 59 || hours * 60 + minutes > 14 * 60) return std::nullopt;
  const int seconds = (hours * 60 + minutes) * 60;
  return token[0] == '-' ? -seconds : seconds;
}

struct Record {
  std::size_t term;                  // index into jieQi
  boost::posix_time::ptime written;  // as the file writes it, for messages
  Instant instant;
};

Record readRecord(const std::vector<std::string>& tokens, std::size_t r, std::string_view fileName,
                  std::optional<int> year) {
  const std::string* field = &tokens[r * kTokensPerRecord];
  const auto term = termIndex(field[0]);
  if (!term)
    fail(recordLine(fileName, r, {}) + "名稱不是二十四節氣之一（檔案須以 Big5 編碼存檔）。\n"_big5);
  const std::string_view name = jieQi[*term];

  std::array<int, 6> values{};
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::string_view token = field[i + 1];
    if (!isWholeNumber(token))
      fail(recordLine(fileName, r, name) + kFieldNames[i] + "欄"_big5 + bracketed(token) +
           "不是整數。\n"_big5);
    values[i] = valueOf(token);
  }
  const auto time = timeOf(values);
  if (!time) {
    const std::string text = field[1] + "-" + field[2] + "-" + field[3] + " " + field[4] + ":" +
                             field[5] + ":" + field[6];
    fail(recordLine(fileName, r, name) + "日期時間 "_big5 + text + " 不存在。\n"_big5);
  }
  if (year && time->date().year() != *year)
    fail(recordLine(fileName, r, name) + "時間 "_big5 + formatCivil(*time) + " 不在 "_big5 +
         std::to_string(*year) + " 年內。\n"_big5);

  const std::string_view offset = field[7];
  if (hasOffsetForm(offset)) {
    const auto seconds = offsetSeconds(offset);
    if (!seconds)
      fail(recordLine(fileName, r, name) + "UTC 偏移"_big5 + bracketed(offset) +
           "不存在：須在 -1400 到 +1400 之間，分鐘不過 59。\n"_big5);
    return {*term, *time, instantAtOffset(*time, *seconds)};
  }
  // Any other eighth token leaves the time on the wall clock of this machine's zone.
  const auto instant = instantOfLocalTime(*time);
  if (!instant) {
    const std::string zone = localZoneName();
    fail(
        recordLine(fileName, r, name) + "當地時間 "_big5 + formatCivil(*time) + " 在本地時區"_big5 +
        (zone.empty() ? "" : " " + zone + " ") +
        "並不存在（時鐘撥快時跳過了這段時間）；請在第八欄寫明這筆時間的 UTC 偏移，如 +0800。\n"_big5);
  }
  return {*term, *time, *instant};
}

// The first 192 tokens of a file, taken as its bytes arrive; what follows them is never needed.
class FirstTokens {
 public:
  explicit FirstTokens(std::string_view fileName) : fileName_(fileName) {}

  // Takes the next bytes of the file; false once the 192nd token is complete.
  bool take(std::string_view bytes) {
    for (const char c : bytes) {
      if (!isSpace(c)) {
        if (pending_.size() == kMaxTokenBytes) overrun();
        pending_ += c;
      } else if (!pending_.empty()) {
        tokens_.push_back(std::exchange(pending_, {}));
        if (tokens_.size() == kTokens) return false;
      }
    }
    return true;
  }

  // The end of the file ends the last token.
  std::vector<std::string> end() {
    if (!pending_.empty() && tokens_.size() < kTokens)
      tokens_.push_back(std::exchange(pending_, {}));
    return std::move(tokens_);
  }

 private:
  [[noreturn]] void overrun() const {
    const std::size_t token = tokens_.size();
    fail(recordLine(fileName_, token / kTokensPerRecord, {}) + "第 "_big5 +
         std::to_string(token % kTokensPerRecord + 1) + " 欄長過 "_big5 +
         std::to_string(kMaxTokenBytes) + " 位元組，不是節氣資料。\n"_big5);
  }

  std::string_view fileName_;
  std::vector<std::string> tokens_;
  std::string pending_;
};

SolarTermTable tableOf(const std::vector<std::string>& tokens, std::string_view fileName,
                       std::optional<int> year) {
  if (tokens.size() < kTokens)
    fail(recordLine(fileName, tokens.size() / kTokensPerRecord, {}) + "資料不完整，全檔只有 "_big5 +
         std::to_string(tokens.size()) + " 個欄位，24 筆資料需要 192 個。\n"_big5);

  std::array<std::optional<std::size_t>, kRecords> recordOfTerm{};  // by jieQi index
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
    }
  }

  // The terms follow one another through the year; times out of that order would date charts
  // against the wrong term.
  for (std::size_t k = 1; k < kRecords; ++k) {
    const Record& earlier = records[*recordOfTerm[k - 1]];
    const Record& later = records[*recordOfTerm[k]];
    if (later.instant <= earlier.instant)
      fail(recordLine(fileName, *recordOfTerm[k], jieQi[k]) + "時間 "_big5 +
           formatCivil(later.written) + " 不在"_big5 + jieQi[k - 1] + "（第 "_big5 +
           std::to_string(*recordOfTerm[k - 1] + 1) + " 筆，"_big5 + formatCivil(earlier.written) +
           "）之後。\n"_big5);
  }

  SolarTermTable table;
  for (const Record& record : records) table.emplace(jieQi[record.term], record.instant);
  return table;
}

// The year that a data file's name gives: its stem when that is all digits.
std::optional<int> yearOfFileName(const fs::path& path) {
  const std::string stem = path.stem().string();
  if (stem.empty() || stem.size() > 9 || !isWholeNumber(stem)) return std::nullopt;
  return valueOf(stem);
}

// The C library's own description of an error, in English whatever the locale.
std::string describe(int error) {
  const char* text = strerrordesc_np(error);
  return text != nullptr ? text : "error " + std::to_string(error);
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { close(fd_); }
  int get() const { return fd_; }

 private:
  int fd_;
};

struct NotThere {};

// Opens `path` to read, or says that nothing of that name is there, or throws the reason why the
// file that is there cannot serve.
std::variant<NotThere, int> openDataFile(const fs::path& path, const std::string& shown) {
  // Not blocking, so that a FIFO in the file's place is refused instead of waited on.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0) {
    struct stat st {};
    const int error = fstat(fd, &st) == 0 ? 0 : errno;
    if (error == 0 && S_ISREG(st.st_mode)) return fd;
    close(fd);
    if (error != 0) fail(fileLine(shown) + "無法查看（"_big5 + describe(error) + "）。\n"_big5);
    fail(fileLine(shown) + "不是一般檔案。\n"_big5);
  }
  const int error = errno;
  if (error == ENOENT || error == ENOTDIR) {
    // A link that leads nowhere is a name that is there, and broken.
    struct stat st {};
    if (error == ENOENT && lstat(path.c_str(), &st) == 0)
      fail(fileLine(shown) + "是指向不存在之處的連結。\n"_big5);
    return NotThere{};
  }
  if (error == EACCES) {
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) fail(fileLine(shown) + "沒有讀取權限。\n"_big5);
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    fail(fileLine(shown) + "無法查看資料夾 "_big5 + safeText(folder.string()) +
         " 的內容（沒有權限），不知道檔案在不在。\n"_big5);
  }
  fail(fileLine(shown) + "無法開啟（"_big5 + describe(error) + "）。\n"_big5);
}

SolarTermTable readDataFile(int fd, const std::string& shown, std::optional<int> year) {
  const FileDescriptor file(fd);
  FirstTokens tokens(shown);
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(file.get(), buffer, sizeof buffer);
    const int error = n < 0 ? errno : 0;
    if (error == EINTR) continue;
    if (error != 0) fail(fileLine(shown) + "讀取失敗（"_big5 + describe(error) + "）。\n"_big5);
    if (n == 0 || !tokens.take({buffer, static_cast<std::size_t>(n)})) break;
  }
  return tableOf(tokens.end(), shown, year);
}

// Built in one expression: clang 14 crashes on a local string initialised from a Big5 literal.
std::string shihengDataProblem(const char* value, std::string_view problem) {
  return std::string("環境變數 SHIHENG_DATA 所指的 "_big5).append(safeText(value)).append(problem);
}

std::string placeName(const DataPlaces::Folder& folder) {
  using Kind = DataPlaces::Folder::Kind;
  switch (folder.kind) {
    case Kind::workingDirectory: {
      std::error_code ec;
      const fs::path cwd = fs::current_path(ec);
      // Appended, not `" " + text`: GCC 12 sees a false overlap (-Wrestrict) in that insert.
      return ec ? std::string("工作目錄"_big5)
                : std::string("工作目錄 "_big5).append(safeText(cwd.string()));
    }
    case Kind::environment: return "SHIHENG_DATA " + safeText(folder.path.string());
    case Kind::installed: return std::string("安裝目錄 "_big5) + safeText(folder.path.string());
    case Kind::given: break;
  }
  return std::string("資料夾 "_big5) + safeText(folder.path.string());
}

}  // namespace

SolarTermTable parseSolarTermTable(std::string_view text, std::string_view fileName,
                                   std::optional<int> year) {
  FirstTokens tokens(fileName);
  tokens.take(text);
  return tableOf(tokens.end(), fileName, year);
}

SolarTermTable loadSolarTermTable(const std::string& fileName) {
  const fs::path path(fileName);
  const auto opened = openDataFile(path, fileName);
  if (std::holds_alternative<NotThere>(opened))
    fail(std::string("未發現檔案 "_big5) + fileName + "。\n"_big5);
  return readDataFile(std::get<int>(opened), fileName, yearOfFileName(path));
}

DataPlaces::DataPlaces() : folders{{Folder::Kind::workingDirectory, {}}} {}

DataPlaces::DataPlaces(fs::path folder) : folders{{Folder::Kind::given, std::move(folder)}} {}

DataPlaces DataPlaces::search(const char* shihengData, const std::optional<fs::path>& executable) {
  DataPlaces places;
  places.folders.clear();
  if (shihengData != nullptr && *shihengData != '\0') {
    const fs::path folder(shihengData);
    struct stat st {};
    const int error = stat(folder.c_str(), &st) == 0 ? 0 : errno;
    if (error != 0)
      places.problem = shihengDataProblem(
          shihengData, error == ENOENT
                           ? std::string(" 不存在。\n"_big5)
                           : std::string(" 無法查看（"_big5) + describe(error) + "）。\n");
    else if (!S_ISDIR(st.st_mode))
      places.problem = shihengDataProblem(shihengData, " 不是資料夾。\n"_big5);
    places.folders.push_back({Folder::Kind::environment, folder});
  }
  places.folders.push_back({Folder::Kind::workingDirectory, {}});
  if (executable)
    places.folders.push_back(
        {Folder::Kind::installed,
         (executable->parent_path() / "../share/shiheng/terms").lexically_normal()});
  return places;
}

DataPlaces DataPlaces::ofThisProcess() {
  std::error_code ec;
  const fs::path executable = fs::read_symlink("/proc/self/exe", ec);
  return search(std::getenv("SHIHENG_DATA"), ec ? std::nullopt : std::optional(executable));
}

SolarTermTable loadSolarTermTable(int year, const DataPlaces& places) {
  if (!places.problem.empty()) fail(places.problem);
  const std::string name = std::to_string(year) + ".txt";
  // The way to another folder, for whoever meets a file here that cannot serve.
  const bool searched = std::any_of(
      places.folders.begin(), places.folders.end(),
      [](const DataPlaces::Folder& f) { return f.kind != DataPlaces::Folder::Kind::given; });
  std::string
      choosing;  // appended to: clang 14 crashes on a string initialised from a Big5 literal
  if (searched) choosing.append("可用環境變數 SHIHENG_DATA 指定最先找的資料夾。\n"_big5);
  std::string tried;
  for (const DataPlaces::Folder& folder : places.folders)
    tried = tried + (tried.empty() ? "" : "、"_big5) + placeName(folder);
  for (const DataPlaces::Folder& folder : places.folders) {
    const fs::path path = folder.path.empty() ? fs::path(name) : folder.path / name;
    // Named in full, wherever it was found: a relative name says nothing of where that was.
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    const std::string shown = safeText((ec ? path : absolute).string());
    try {
      const auto opened = openDataFile(path, shown);
      if (const int* fd = std::get_if<int>(&opened)) return readDataFile(*fd, shown, year);
    } catch (const SolarTermFileError& e) {
      if (!searched) throw;
      fail(e.what() + std::string("找檔的順序："_big5) + tried + "，用最先找到的檔案。\n"_big5 +
           choosing);
    }
  }
  const bool latinFirst = !tried.empty() && static_cast<unsigned char>(tried[0]) < 0x80;
  fail(std::string("未發現檔案 "_big5) + name + "。\n"_big5 + fileLine(name) + "找過"_big5 +
       (latinFirst ? " " : "") + tried + "，都沒有這個檔案。\n"_big5 + choosing);
}

}  // namespace shiheng

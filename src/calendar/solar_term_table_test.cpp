#include "calendar/solar_term_table.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <fstream>
#include <functional>
#include <string>

#include "calendar/solar_term_fixture.h"
#include "calendar/solar_term_names.h"
#include "vocabulary/big5.h"

namespace shiheng {
namespace {

using boost::posix_time::ptime;
using boost::posix_time::time_from_string;
using testing::chinaTime;
using testing::ScopedTz;
using testing::TempDirectory;
using testing::TermFile;

// 2024 with the real times of the terms the tests look at.
TermFile real2024() {
  return TermFile(2024)
      .set("小寒"_big5, {1, 6, 4, 49, 22})
      .set("立春"_big5, {2, 4, 16, 27, 7})
      .set("大雪"_big5, {12, 6, 23, 17, 3})
      .set("冬至"_big5, {12, 21, 17, 20, 35});
}

std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

// The message of parsing `text` as 2024.txt, in UTF-8; empty when it loads.
std::string errorOf(const std::string& text) {
  try {
    parseSolarTermTable(text, "2024.txt", 2024);
  } catch (const SolarTermFileError& e) {
    return toUtf8(e.what());
  }
  return {};
}

TEST(SolarTermTableTest, LoadsEveryTermWithItsTime) {
  const ScopedTz zone("Asia/Taipei");
  const SolarTermTable table = parseSolarTermTable(real2024().text(), "2024.txt", 2024);
  ASSERT_EQ(table.size(), 24u);
  for (std::string_view name : jieQi) EXPECT_EQ(table.count(std::string(name)), 1u);
  EXPECT_EQ(table.at(std::string("立春"_big5)), chinaTime("2024-02-04 16:27:07"));
  EXPECT_EQ(table.at(std::string("冬至"_big5)), chinaTime("2024-12-21 17:20:35"));
  EXPECT_EQ(table.at(std::string("雨水"_big5)), chinaTime("2024-02-19 12:00:00"));
}

TEST(SolarTermTableTest, LayoutVariationsLoadTheSameTable) {
  const ScopedTz zone("Asia/Taipei");
  const TermFile file = real2024();
  const std::string base = file.text();
  const SolarTermTable expected = parseSolarTermTable(base, "2024.txt", 2024);
  std::string reversed, zeroPadded;
  for (std::size_t k = 24; k-- > 0;) reversed += file.line(k);
  for (std::size_t k = 0; k < 24; ++k) {
    std::string line = file.line(k);
    line.replace(0, jieQi[k].size() + 1, std::string(jieQi[k]) + " 0");  // year 02024
    zeroPadded += replaceAll(replaceAll(line, " 1 ", " 01 "), " 4 ", " 004 ");
  }
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"one line", replaceAll(base, "\n", " ")},
      {"one token a line", replaceAll(base, " ", "\n")},
      {"CR LF", replaceAll(base, "\n", "\r\n")},
      {"tabs and runs of blanks", "\n\t " + replaceAll(base, " ", " \t  ") + "\n\n"},
      {"records in reverse order", reversed},
      {"leading zeros", zeroPadded},
      {"a 25th record after the 192nd token",
       base + TermFile(2024).set("立春"_big5, {3, 1, 0, 0, 0}).line(2)},
      {"anything as the unread token", replaceAll(base, " x\n", std::string(" 冬至"_big5) + "\n")},
      {"no line end at the end", base.substr(0, base.size() - 1)},
      {"the offsets of UTC+8", replaceAll(base, " x\n", " +0800\n")},
      {"megabytes after the 192nd token", base + std::string(10'000'000, 'a')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      EXPECT_EQ(parseSolarTermTable(c.text, "2024.txt", 2024), expected);
    } catch (const SolarTermFileError& e) {
      ADD_FAILURE() << toUtf8(e.what());
    }
  }
}

TEST(SolarTermTableTest, BrokenFilesNameTheFileTheRecordAndTheFault) {
  const ScopedTz zone("Asia/Taipei");
  const TermFile file = real2024();
  const std::string base = file.text();
  const auto withLine = [&](std::size_t k, std::string_view line) {
    std::string text;
    for (std::size_t i = 0; i < 24; ++i) text += i == k ? std::string(line) + "\n" : file.line(i);
    return text;
  };
  std::string utf8 = base;
  for (std::string_view name : jieQi) utf8 = replaceAll(utf8, name, toUtf8(name));
  const std::size_t first = base.find(" x\n");
  const struct {
    const char* name;
    std::string text;
    const char* message;
  } cases[] = {
      {"empty file", "",
       "節氣資料檔 2024.txt 第 1 筆：資料不完整，全檔只有 0 個欄位，24 筆資料需要 192 個。\n"},
      {"one token short", base.substr(0, base.size() - 3),
       "節氣資料檔 2024.txt 第 24 筆：資料不完整，全檔只有 191 個欄位，24 筆資料需要 192 個。\n"},
      {"saved as UTF-8", utf8,
       "節氣資料檔 2024.txt 第 1 筆：名稱不是二十四節氣之一（檔案須以 Big5 編碼存檔）。\n"},
      {"a missing token shifts the records", base.substr(0, first) + base.substr(first + 2) + " x",
       "節氣資料檔 2024.txt 第 2 筆：名稱不是二十四節氣之一（檔案須以 Big5 編碼存檔）。\n"},
      {"fraction", withLine(2, std::string("立春"_big5) + " 2024 2.5 4 16 27 7 x"),
       "節氣資料檔 2024.txt 第 3 筆（立春）：月份欄「2.5」不是整數。\n"},
      {"sign", withLine(2, std::string("立春"_big5) + " 2024 2 4 16 27 -7 x"),
       "節氣資料檔 2024.txt 第 3 筆（立春）：秒數欄「-7」不是整數。\n"},
      {"bytes that are not ASCII are shown escaped",
       withLine(2, std::string("立春"_big5) + " 2024 2 4 " + std::string("時"_big5) + " 27 7 x"),
       "節氣資料檔 2024.txt 第 3 筆（立春）：小時欄「\\xAE\\xC9」不是整數。\n"},
      {"control bytes are shown escaped",
       withLine(2, std::string("立春"_big5) + " 2024 2 4 1\x1b[2J 27 7 x"),
       "節氣資料檔 2024.txt 第 3 筆（立春）：小時欄「1\\x1B[2J」不是整數。\n"},
      {"30 February", withLine(2, std::string("立春"_big5) + " 2024 2 30 16 27 7 x"),
       "節氣資料檔 2024.txt 第 3 筆（立春）：日期時間 2024-2-30 16:27:7 不存在。\n"},
      {"month 13", withLine(2, std::string("立春"_big5) + " 2024 13 4 16 27 7 x"),
       "節氣資料檔 2024.txt 第 3 筆（立春）：日期時間 2024-13-4 16:27:7 不存在。\n"},
      {"hour 24", withLine(2, std::string("立春"_big5) + " 2024 2 4 24 0 0 x"),
       "節氣資料檔 2024.txt 第 3 筆（立春）：日期時間 2024-2-4 24:0:0 不存在。\n"},
      {"second 60", withLine(2, std::string("立春"_big5) + " 2024 2 4 16 27 60 x"),
       "節氣資料檔 2024.txt 第 3 筆（立春）：日期時間 2024-2-4 16:27:60 不存在。\n"},
      {"day beyond any integer",
       withLine(2, std::string("立春"_big5) + " 2024 2 4294967300 16 27 7 x"),
       "節氣資料檔 2024.txt 第 3 筆（立春）：日期時間 2024-2-4294967300 16:27:7 不存在。\n"},
      {"another year", withLine(2, std::string("立春"_big5) + " 2023 2 4 16 27 7 x"),
       "節氣資料檔 2024.txt 第 3 筆（立春）：時間 2023-02-04 16:27:07 不在 2024 年內。\n"},
      {"a name twice", withLine(11, std::string("冬至"_big5) + " 2024 6 21 12 0 0 x"),
       "關連式陣列資料不足!!\n"
       "節氣資料檔 2024.txt 第 24 筆（冬至）：與第 12 筆重複，缺少夏至。\n"},
      {"times out of order", withLine(4, std::string("驚蟄"_big5) + " 2024 2 19 12 0 0 x"),
       "節氣資料檔 2024.txt 第 5 筆（驚蟄）：時間 2024-02-19 12:00:00 不在雨水（第 4 筆，"
       "2024-02-19 12:00:00）之後。\n"},
      {"offset hours beyond 14", withLine(2, std::string("立春"_big5) + " 2024 2 4 16 27 7 +2500"),
       "節氣資料檔 2024.txt 第 3 筆（立春）：UTC 偏移「+2500」不存在：須在 -1400 到 +1400 之間，"
       "分鐘不過 59。\n"},
      {"offset minutes beyond 59",
       withLine(2, std::string("立春"_big5) + " 2024 2 4 16 27 7 +0875"),
       "節氣資料檔 2024.txt 第 3 筆（立春）：UTC 偏移「+0875」不存在：須在 -1400 到 +1400 之間，"
       "分鐘不過 59。\n"},
      {"offset just beyond 14:00",
       withLine(2, std::string("立春"_big5) + " 2024 2 4 16 27 7 -1401"),
       "節氣資料檔 2024.txt 第 3 筆（立春）：UTC 偏移「-1401」不存在：須在 -1400 到 +1400 之間，"
       "分鐘不過 59。\n"},
      {"a token longer than 64 bytes",
       withLine(2, std::string("立春"_big5) + " 2024 2 4 " + std::string(65, '1') + " 27 7 x"),
       "節氣資料檔 2024.txt 第 3 筆：第 5 欄長過 64 位元組，不是節氣資料。\n"},
      {"an endless last token", base.substr(0, base.size() - 1) + std::string(100'000, 'x'),
       "節氣資料檔 2024.txt 第 24 筆：第 8 欄長過 64 位元組，不是節氣資料。\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(errorOf(c.text), c.message);
  }
}

// A token of 64 bytes is still read; the bound stops only what no data file holds.
TEST(SolarTermTableTest, ATokenOfTheBoundIsRead) {
  const ScopedTz zone("Asia/Taipei");
  std::string text = real2024().text();
  text.replace(text.find(" 7 x\n"), 4, " " + std::string(63, '0') + "7 x\n");
  EXPECT_EQ(parseSolarTermTable(text, "2024.txt", 2024),
            parseSolarTermTable(real2024().text(), "2024.txt", 2024));
}

// The eighth token: a UTC offset makes the record an instant on that clock, whatever the zone of
// the machine; any other token leaves it on the machine's wall clock.
TEST(SolarTermTableTest, TheOffsetTokenNamesTheClockOfTheRecord) {
  const ptime written = time_from_string("2024-02-04 16:27:07");
  const struct {
    const char* token;
    const char* zone;
    int offsetSeconds;  // of the clock that the record is read on
  } cases[] = {
      {"+0800", "Asia/Taipei", 8 * 3600},
      {"+0800", "America/New_York", 8 * 3600},
      {"-0500", "Asia/Taipei", -5 * 3600},
      {"+0545", "Europe/Berlin", 5 * 3600 + 45 * 60},
      {"+1400", "UTC", 14 * 3600},
      {"-1400", "UTC", -14 * 3600},
      {"-0000", "Asia/Kolkata", 0},
      {"x", "America/New_York", -5 * 3600},
      {"x", "Asia/Kolkata", 5 * 3600 + 30 * 60},
      {"800", "Asia/Taipei", 8 * 3600},
      {"+08:00", "America/New_York", -5 * 3600},
      {"0800", "Australia/Eucla", 8 * 3600 + 45 * 60},
      {"+08000", "UTC", 0},
      {"冬至", "UTC", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.token) + " in " + c.zone);
    const ScopedTz zone(c.zone);
    const SolarTermTable table =
        parseSolarTermTable(real2024().offset(c.token).text(), "2024.txt", 2024);
    EXPECT_EQ(table.at(std::string("立春"_big5)), instantAtOffset(written, c.offsetSeconds));
  }
}

// Wall-clock records in a zone with daylight saving: a time that the clock repeats is its first
// showing; a time that it skips is no time at all.
TEST(SolarTermTableTest, WallClockRecordsFollowDaylightSaving) {
  const ScopedTz zone("America/New_York");
  const std::string fallBack = std::string("霜降"_big5) + " 2024 11 3 1 30 0 ";
  TermFile file = real2024();
  std::string text = file.text();
  const std::size_t at = text.find(std::string("霜降"_big5));
  const std::string line = file.line(19);
  EXPECT_EQ(parseSolarTermTable(text.replace(at, line.size(), fallBack + "x\n"), "2024.txt", 2024)
                .at(std::string("霜降"_big5)),
            instantAtOffset(time_from_string("2024-11-03 01:30:00"), -4 * 3600));
  text = file.text();
  EXPECT_EQ(
      parseSolarTermTable(text.replace(at, line.size(), fallBack + "-0500\n"), "2024.txt", 2024)
          .at(std::string("霜降"_big5)),
      instantAtOffset(time_from_string("2024-11-03 01:30:00"), -5 * 3600));

  text = file.text();
  const std::size_t spring = text.find(std::string("驚蟄"_big5));
  text.replace(spring, file.line(4).size(), std::string("驚蟄"_big5) + " 2024 3 10 2 30 0 x\n");
  EXPECT_EQ(errorOf(text),
            "節氣資料檔 2024.txt 第 5 筆（驚蟄）：當地時間 2024-03-10 02:30:00 在本地時區 "
            "America/New_York 並不存在（時鐘撥快時跳過了這段時間）；請在第八欄寫明這筆時間的 UTC "
            "偏移，如 +0800。\n");
}

TEST(SolarTermTableTest, LoadsFilesAndReportsThoseThatCannotServe) {
  const ScopedTz zone("Asia/Taipei");
  TempDirectory dir;
  real2024().writeTo(dir.path());
  const std::string good = (dir.path() / "2024.txt").string();
  EXPECT_EQ(loadSolarTermTable(good).size(), 24u);

  std::filesystem::copy_file(good, dir.path() / "2025.txt");
  std::filesystem::create_directory(dir.path() / "2026.txt");
  ASSERT_EQ(mkfifo((dir.path() / "2027.txt").c_str(), 0644), 0);
  std::filesystem::create_symlink(dir.path() / "nowhere", dir.path() / "2028.txt");
  const struct {
    std::string fileName;
    std::string message;  // with FILE for the file name
  } cases[] = {
      {"2023.txt", "未發現檔案 FILE。\n"},
      {(dir.path() / "2023.txt").string(), "未發現檔案 FILE。\n"},
      {(dir.path() / "2026.txt").string(), "節氣資料檔 FILE：不是一般檔案。\n"},
      {(dir.path() / "2027.txt").string(), "節氣資料檔 FILE：不是一般檔案。\n"},
      {(dir.path() / "2028.txt").string(), "節氣資料檔 FILE：是指向不存在之處的連結。\n"},
      // The year in the name bounds the times.
      {(dir.path() / "2025.txt").string(),
       "節氣資料檔 FILE 第 1 筆（小寒）：時間 2024-01-06 04:49:22 不在 2025 年內。\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fileName);
    try {
      loadSolarTermTable(c.fileName);
      ADD_FAILURE() << "loaded";
    } catch (const SolarTermFileError& e) {
      EXPECT_EQ(toUtf8(e.what()), replaceAll(c.message, "FILE", c.fileName));
    }
  }
}

// Only the first 192 tokens are read, so a file of any size loads at once.
TEST(SolarTermTableTest, AHugeFileLoadsFromItsFirstTokens) {
  const ScopedTz zone("Asia/Taipei");
  TempDirectory dir;
  real2024().writeTo(dir.path());
  const std::filesystem::path file = dir.path() / "2024.txt";
  ASSERT_EQ(truncate(file.c_str(), off_t{4} << 30), 0);  // 4 GiB, sparse
  EXPECT_EQ(loadSolarTermTable(file.string()),
            parseSolarTermTable(real2024().text(), "2024.txt", 2024));
}

class DataPlacesTest : public ::testing::Test {
 protected:
  // The places of an installed tree: PREFIX/bin/shiheng reads PREFIX/share/shiheng/terms.
  DataPlaces places(const char* shihengData) const {
    return DataPlaces::search(shihengData, dir.path() / "prefix/bin/shiheng");
  }
  std::filesystem::path installed() const { return dir.path() / "prefix/share/shiheng/terms"; }

  // Where the table of 2024 came from, told by its 立春.
  static int springHourOf(const SolarTermTable& table) {
    const auto t = table.at(std::string("立春"_big5)) - chinaTime("2024-02-04 00:00:00");
    return static_cast<int>(std::chrono::duration_cast<std::chrono::hours>(t).count());
  }

  const ScopedTz zone{"Asia/Taipei"};
  TempDirectory dir;
};

// $SHIHENG_DATA first, a choice made in the environment; then the working directory, then the
// installed folder.
TEST_F(DataPlacesTest, TheFirstPlaceThatHoldsTheFileServesIt) {
  std::filesystem::create_directories(installed());
  std::filesystem::create_directories(dir.path() / "data");
  const std::string data = (dir.path() / "data").string();
  TermFile(2024).set("立春"_big5, {2, 4, 1, 0, 0}).writeTo(installed());
  EXPECT_EQ(springHourOf(loadSolarTermTable(2024, places(data.c_str()))), 1);
  EXPECT_EQ(springHourOf(loadSolarTermTable(2024, places(nullptr))), 1);
  TermFile(2024).set("立春"_big5, {2, 4, 2, 0, 0}).writeTo(dir.path() / "data");
  EXPECT_EQ(springHourOf(loadSolarTermTable(2024, places(data.c_str()))), 2);
  EXPECT_EQ(places(data.c_str()).folders.front().path, dir.path() / "data");

  // A broken file is reported where it lies, not passed over for the sound one after it, with
  // the places in their order and the way to choose another.
  std::ofstream(dir.path() / "data/2024.txt") << "broken";
  try {
    loadSolarTermTable(2024, places(data.c_str()));
    ADD_FAILURE() << "loaded";
  } catch (const SolarTermFileError& e) {
    EXPECT_EQ(toUtf8(e.what()),
              "節氣資料檔 " + data +
                  "/2024.txt 第 1 筆：資料不完整，全檔只有 1 個欄位，24 筆資料需要 192 個。\n"
                  "找檔的順序：SHIHENG_DATA " +
                  data + "、工作目錄 " + std::filesystem::current_path().string() + "、安裝目錄 " +
                  installed().string() +
                  "，用最先找到的檔案。\n可用環境變數 SHIHENG_DATA 指定最先找的資料夾。\n");
  }
}

TEST_F(DataPlacesTest, AMissingFileNamesEveryPlaceTried) {
  const std::string data = dir.path().string();
  try {
    loadSolarTermTable(2024, places(data.c_str()));
    ADD_FAILURE() << "loaded";
  } catch (const SolarTermFileError& e) {
    EXPECT_EQ(toUtf8(e.what()), "未發現檔案 2024.txt。\n節氣資料檔 2024.txt：找過 SHIHENG_DATA " +
                                    data + "、工作目錄 " +
                                    std::filesystem::current_path().string() + "、安裝目錄 " +
                                    installed().string() +
                                    "，都沒有這個檔案。\n可用環境變數 SHIHENG_DATA "
                                    "指定最先找的資料夾。\n");
  }
}

TEST_F(DataPlacesTest, ShihengDataMustBeAFolder) {
  std::ofstream(dir.path() / "file") << "";
  const struct {
    std::string value;
    std::string problem;
  } cases[] = {
      {(dir.path() / "nowhere").string(), " 不存在。\n"},
      {(dir.path() / "file").string(), " 不是資料夾。\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(toUtf8(places(c.value.c_str()).problem),
              "環境變數 SHIHENG_DATA 所指的 " + c.value + c.problem);
    try {
      loadSolarTermTable(2024, places(c.value.c_str()));
      ADD_FAILURE() << "loaded";
    } catch (const SolarTermFileError& e) {
      EXPECT_EQ(toUtf8(e.what()), "環境變數 SHIHENG_DATA 所指的 " + c.value + c.problem);
    }
  }
  // Set but empty is not set.
  EXPECT_EQ(places("").folders.size(), 2u);
  EXPECT_TRUE(places("").problem.empty());
}

}  // namespace
}  // namespace shiheng

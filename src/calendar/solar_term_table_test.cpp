#include "calendar/solar_term_table.h"

#include <gtest/gtest.h>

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
  const SolarTermTable table = parseSolarTermTable(real2024().text(), "2024.txt", 2024);
  ASSERT_EQ(table.size(), 24u);
  for (std::string_view name : jieQi) EXPECT_EQ(table.count(std::string(name)), 1u);
  EXPECT_EQ(table.at(std::string("立春"_big5)), time_from_string("2024-02-04 16:27:07"));
  EXPECT_EQ(table.at(std::string("冬至"_big5)), time_from_string("2024-12-21 17:20:35"));
  EXPECT_EQ(table.at(std::string("雨水"_big5)), time_from_string("2024-02-19 12:00:00"));
}

TEST(SolarTermTableTest, LayoutVariationsLoadTheSameTable) {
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
      {"bytes that are not ASCII",
       withLine(2, std::string("立春"_big5) + " 2024 2 4 " + std::string("時"_big5) + " 27 7 x"),
       "節氣資料檔 2024.txt 第 3 筆（立春）：小時欄不是整數。\n"},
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
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(errorOf(c.text), c.message);
  }
}

TEST(SolarTermTableTest, LoadsFilesAndReportsThoseThatCannotServe) {
  TempDirectory dir;
  real2024().writeTo(dir.path());
  const std::string good = (dir.path() / "2024.txt").string();
  EXPECT_EQ(loadSolarTermTable(good).size(), 24u);

  std::filesystem::copy_file(good, dir.path() / "2025.txt");
  std::filesystem::create_directory(dir.path() / "2026.txt");
  const struct {
    std::string fileName;
    std::string message;  // with FILE for the file name
  } cases[] = {
      {"2023.txt", "未發現檔案 FILE。\n節氣資料檔 FILE：檔案不存在。\n"},
      {(dir.path() / "2023.txt").string(), "未發現檔案 FILE。\n節氣資料檔 FILE：檔案不存在。\n"},
      {(dir.path() / "2026.txt").string(), "未發現檔案 FILE。\n節氣資料檔 FILE：不是一般檔案。\n"},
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

}  // namespace
}  // namespace shiheng

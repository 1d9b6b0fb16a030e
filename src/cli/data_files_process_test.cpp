// The built programs as a user runs them: where the chart finds its data files, which clock it
// reads them on, what it says when one cannot serve, and which zones the generator refuses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "calendar/local_time.h"
#include "calendar/solar_term_fixture.h"
#include "cli/process_runner.h"
#include "vocabulary/big5.h"

namespace shiheng {
namespace {

namespace fs = std::filesystem;
using boost::posix_time::time_from_string;
using testing::Process;
using testing::ProcessResult;
using testing::TempDirectory;

// The instant at which a clock `offsetMinutes` east of UTC reads `civil`, in seconds.
std::int64_t epochOf(const char* civil, int offsetMinutes) {
  return instantAtOffset(time_from_string(civil), offsetMinutes * 60).time_since_epoch().count();
}

std::string text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

std::size_t count(const std::string& haystack, const std::string& needle) {
  std::size_t n = 0;
  for (std::size_t at = 0; (at = haystack.find(needle, at)) != std::string::npos; at += 1) ++n;
  return n;
}

class DataFilesProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::permissions(dir_.path(), fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec);
    fs::create_directories(empty_);
  }

  // An installed tree: PREFIX/bin/shiheng beside PREFIX/share/shiheng/terms with the shipped
  // files of `years`; returns the program.
  fs::path install(std::initializer_list<const char*> years) const {
    const fs::path terms = dir_.path() / "prefix/share/shiheng/terms";
    fs::create_directories(terms);
    fs::create_directories(dir_.path() / "prefix/bin");
    for (const char* year : years) fs::copy_file(fs::path(SHIHENG_DATA_DIR) / year, terms / year);
    const fs::path program = dir_.path() / "prefix/bin/shiheng";
    fs::copy_file(SHIHENG_EXE, program);
    return program;
  }

  // The chart as JSON at the instant `epoch` of the system clock, held there (a running clock
  // would drift past the boundary under load), run from an empty folder.
  static nlohmann::json chartAt(const fs::path& program, const fs::path& dir, std::int64_t epoch,
                                const char* zone) {
    const ProcessResult r =
        Process{{"faketime", "-f", std::to_string(epoch), program.string(), "--json"},
                dir,
                {{"TZ", zone}, {"FAKETIME_FMT", "%s"}}}
            .run();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    return nlohmann::json::parse(r.out, nullptr, false);
  }

  static std::string pillars(const nlohmann::json& chart) {
    if (!chart.is_object()) return "(no chart)";
    const nlohmann::json& p = chart["pillars"];
    return p["year"].get<std::string>() + " " + p["month"].get<std::string>() + " " +
           p["day"].get<std::string>() + " " + p["hour"].get<std::string>();
  }

  // The plain chart of --at `moment` in `dir`.
  static ProcessResult chartOf(
      const fs::path& dir, const char* moment,
      std::vector<std::pair<std::string, std::optional<std::string>>> env = {},
      bool asNobody = false) {
    return Process{
        {SHIHENG_EXE, "--lines", "877779", "--at", moment}, dir, std::move(env), asNobody}
        .run();
  }

  TempDirectory dir_;
  const fs::path empty_ = dir_.path() / "empty";
};

// The shipped files are UTC+8. Installed and run from an empty folder, the chart turns its year
// and month at the instant of 立春 2024 (08:27:08 UTC) in every zone, and reads the day and the
// hour off that zone's wall clock.
TEST_F(DataFilesProcessTest, AnInstalledChartDatesByTheInstantInEveryZone) {
  const fs::path program = install({"2023.txt", "2024.txt"});
  const std::int64_t springBegins = epochOf("2024-02-04 16:27:08", 8 * 60);
  const struct {
    const char* zone;
    const char* moment;  // the wall clock at 立春
    const char* hour;    // the hour pillar there (a 戊戌 day)
  } cases[] = {
      {"Asia/Taipei", "2024-02-04T16:27:08+08:00", "庚申"},
      {"America/New_York", "2024-02-04T03:27:08-05:00", "甲寅"},
      {"Asia/Kolkata", "2024-02-04T13:57:08+05:30", "己未"},
      {"Asia/Kathmandu", "2024-02-04T14:12:08+05:45", "己未"},
      {"Australia/Eucla", "2024-02-04T17:12:08+08:45", "辛酉"},
      {"Australia/Lord_Howe", "2024-02-04T19:27:08+11:00", "壬戌"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    const nlohmann::json before = chartAt(program, empty_, springBegins - 1, c.zone);
    const nlohmann::json at = chartAt(program, empty_, springBegins, c.zone);
    EXPECT_EQ(pillars(before), std::string("癸卯 乙丑 戊戌 ") + c.hour);
    EXPECT_EQ(pillars(at), std::string("甲辰 丙寅 戊戌 ") + c.hour);
    EXPECT_EQ(at.value("moment", ""), c.moment);
    EXPECT_EQ(at.value("zone", ""), c.zone);
    EXPECT_EQ(at.value("format", 0), 1);
  }
}

// 立冬 2021 fell at 00:58:46 EDT on the day New York set its clocks back from 2:00 EDT to
// 1:00 EST; 清明 2009 at 02:03:46 LHST on the day Lord Howe set its clocks back from 2:00 to 1:30.
TEST_F(DataFilesProcessTest, CastsInTheRepeatedHourAndTermsOnTheShiftDay) {
  const fs::path program = install({"2008.txt", "2009.txt", "2020.txt", "2021.txt"});
  const struct {
    const char* zone;
    std::int64_t epoch;
    const char* moment;
    const char* yearAndMonth;
  } cases[] = {
      {"America/New_York", epochOf("2021-11-07 00:58:45", -4 * 60), "2021-11-07T00:58:45-04:00",
       "辛丑 戊戌"},
      {"America/New_York", epochOf("2021-11-07 00:58:46", -4 * 60), "2021-11-07T00:58:46-04:00",
       "辛丑 己亥"},
      {"America/New_York", epochOf("2021-11-07 01:30:00", -4 * 60), "2021-11-07T01:30:00-04:00",
       "辛丑 己亥"},
      {"America/New_York", epochOf("2021-11-07 01:30:00", -5 * 60), "2021-11-07T01:30:00-05:00",
       "辛丑 己亥"},
      {"Australia/Lord_Howe", epochOf("2009-04-05 01:45:00", 11 * 60), "2009-04-05T01:45:00+11:00",
       "己丑 丁卯"},
      {"Australia/Lord_Howe", epochOf("2009-04-05 01:45:00", 10 * 60 + 30),
       "2009-04-05T01:45:00+10:30", "己丑 丁卯"},
      {"Australia/Lord_Howe", epochOf("2009-04-05 02:03:45", 10 * 60 + 30),
       "2009-04-05T02:03:45+10:30", "己丑 丁卯"},
      {"Australia/Lord_Howe", epochOf("2009-04-05 02:03:46", 10 * 60 + 30),
       "2009-04-05T02:03:46+10:30", "己丑 戊辰"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.moment);
    const nlohmann::json chart = chartAt(program, empty_, c.epoch, c.zone);
    EXPECT_EQ(chart.value("moment", ""), c.moment);
    EXPECT_EQ(pillars(chart).substr(0, std::string(c.yearAndMonth).size()), c.yearAndMonth);
  }
  // Both showings of 01:30 are the 丑 hour of the same day.
  EXPECT_EQ(pillars(chartAt(program, empty_, cases[2].epoch, cases[2].zone)),
            pillars(chartAt(program, empty_, cases[3].epoch, cases[3].zone)));
}

// --at and --lunar are wall-clock times: in the repeated hour the first showing, in the skipped one
// an error that names the option and the time as given.
TEST_F(DataFilesProcessTest, AtInTheRepeatedAndTheSkippedHour) {
  const fs::path program = install({"2020.txt", "2021.txt", "2023.txt", "2024.txt"});
  const ProcessResult repeated = Process{
      {program.string(), "--json", "--at", "2021-11-07 01:30"},
      empty_,
      {{"TZ", "America/New_York"}}}.run();
  EXPECT_EQ(repeated.status, 0) << repeated.err;
  EXPECT_EQ(nlohmann::json::parse(repeated.out).value("moment", ""), "2021-11-07T01:30:00-04:00");

  const struct {
    const char* zone;
    const char* option;
    const char* at;
    const char* message;  // in UTF-8
  } skipped[] = {
      {"America/New_York", "--at", "2024-03-10 02:30",
       "shiheng: --at「2024-03-10 02:30:00」在本地時區 America/New_York 並不存在"},
      {"Australia/Lord_Howe", "--at", "2024-10-06 02:15",
       "shiheng: --at「2024-10-06 02:15:00」在本地時區 Australia/Lord_Howe 並不存在"},
      // The lunar date as it was given, with the civil time that it falls on.
      {"America/New_York", "--lunar", "2024-02-01 02:30",
       "shiheng: --lunar「2024-02-01 02:30」（西曆 2024-03-10 02:30:00）在本地時區 "
       "America/New_York 並不存在"},
  };
  for (const auto& c : skipped)
    for (const bool json : {false, true}) {
      SCOPED_TRACE(std::string(c.zone) + " " + c.option + (json ? " json" : ""));
      std::vector<std::string> argv{program.string(), c.option, c.at};
      if (json) argv.push_back("--json");
      const ProcessResult r = Process{argv, empty_, {{"TZ", c.zone}}}.run();
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.out, "");
      const std::string& err = r.err;  // in the locale's UTF-8, chart or JSON
      EXPECT_NE(err.find(c.message), std::string::npos) << err;
      EXPECT_EQ(count(err, "\n"), 1u) << err;
    }
}

// $SHIHENG_DATA first, then the working directory, then the installed folder; the first place
// that holds a file of the name serves it, or reports why it cannot.
TEST_F(DataFilesProcessTest, DataFilesAreLookedForInOrder) {
  const fs::path program = install({"2023.txt", "2024.txt"});
  const fs::path data = dir_.path() / "data", cwd = dir_.path() / "cwd";
  fs::create_directories(data);
  fs::create_directories(cwd);
  // Before the real 立春 (16:27) of the shipped file; a copy that puts it at 10:00 tells itself.
  testing::TermFile(2024).set("立春"_big5, {2, 4, 10, 0, 0}).offset("+0800").writeTo(data);
  fs::copy_file(fs::path(SHIHENG_DATA_DIR) / "2024.txt", cwd / "2024.txt");
  const auto chartIn = [&](const fs::path& folder, std::optional<std::string> shihengData) {
    return Process{{program.string(), "--json", "--lines", "877779", "--at", "2024-02-04 12:00"},
                   folder,
                   {{"SHIHENG_DATA", std::move(shihengData)}}}
        .run();
  };
  const auto yearAndMonth = [](const ProcessResult& r) {
    return pillars(nlohmann::json::parse(r.out, nullptr, false)).substr(0, 13);
  };
  EXPECT_EQ(yearAndMonth(chartIn(empty_, std::nullopt)), "癸卯 乙丑");   // installed
  EXPECT_EQ(yearAndMonth(chartIn(empty_, data.string())), "甲辰 丙寅");  // $SHIHENG_DATA
  EXPECT_EQ(yearAndMonth(chartIn(cwd, std::nullopt)), "癸卯 乙丑");      // the working directory
  EXPECT_EQ(yearAndMonth(chartIn(cwd, data.string())), "甲辰 丙寅");     // $SHIHENG_DATA first

  // A broken file where it is first found stops the chart; the sound copy after it is not used.
  std::ofstream(data / "2024.txt") << "broken";
  const ProcessResult broken = chartIn(empty_, data.string());
  EXPECT_EQ(broken.status, 1);
  EXPECT_EQ(broken.out, "");
  EXPECT_EQ(broken.err, "shiheng: 節氣資料檔 " + (data / "2024.txt").string() +
                            " 第 1 筆：資料不完整，全檔只有 1 個欄位，24 筆資料需要 192 個。\n"
                            "shiheng: 找檔的順序：SHIHENG_DATA " +
                            data.string() + "、工作目錄 " + empty_.string() + "、安裝目錄 " +
                            (dir_.path() / "prefix/share/shiheng/terms").string() +
                            "，用最先找到的檔案。\n"
                            "shiheng: 可用環境變數 SHIHENG_DATA 指定最先找的資料夾。\n");
}

// A file of the year's name that is no data file, left in a folder: every chart there fails, with
// the file named in full on standard error and nothing on standard output; $SHIHENG_DATA gets past
// it.
TEST_F(DataFilesProcessTest, AStrayFileInTheWorkingDirectoryIsNamedAndCanBeBypassed) {
  const fs::path program = install({"2025.txt", "2026.txt"});
  std::ofstream(empty_ / "2026.txt") << "Budget 2026: draft\n";
  for (const char* option : {"--utf8", "--json"}) {
    SCOPED_TRACE(option);
    const ProcessResult r =
        Process{{program.string(), option, "--at", "2026-03-01 10:30"}, empty_}.run();
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(
        r.err.starts_with("shiheng: 節氣資料檔 " + (empty_ / "2026.txt").string() + " 第 1 筆："))
        << r.err;
    EXPECT_NE(r.err.find("找檔的順序：工作目錄 " + empty_.string() + "、安裝目錄 "),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("SHIHENG_DATA"), std::string::npos) << r.err;
  }
  const ProcessResult chosen = Process{
      {program.string(), "--json", "--at", "2026-03-01 10:30"},
      empty_,
      {{"SHIHENG_DATA",
        SHIHENG_DATA_DIR}}}.run();
  EXPECT_EQ(chosen.status, 0) << chosen.err;
  EXPECT_EQ(pillars(nlohmann::json::parse(chosen.out, nullptr, false)).substr(0, 13), "丙午 庚寅");
}

TEST_F(DataFilesProcessTest, AMissingFileAndABadShihengDataAreNamed) {
  const fs::path data = dir_.path() / "data";
  fs::create_directories(data);
  const ProcessResult missing =
      chartOf(empty_, "2024-03-01 10:30", {{"SHIHENG_DATA", data.string()}});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  const fs::path installed =
      (fs::path(SHIHENG_EXE).parent_path() / "../share/shiheng/terms").lexically_normal();
  EXPECT_EQ(missing.err,
            "shiheng: 未發現檔案 2024.txt。\nshiheng: 節氣資料檔 2024.txt：找過 "
            "SHIHENG_DATA " +
                data.string() + "、工作目錄 " + empty_.string() + "、安裝目錄 " +
                installed.string() +
                "，都沒有這個檔案。\nshiheng: 可用環境變數 SHIHENG_DATA "
                "指定最先找的資料夾。\n");

  // Bad before anything is looked for, even with the files in the working directory.
  fs::copy_file(fs::path(SHIHENG_DATA_DIR) / "2024.txt", empty_ / "2024.txt");
  std::ofstream(dir_.path() / "file") << "";
  const struct {
    fs::path value;
    const char* problem;
  } bad[] = {{dir_.path() / "nowhere", " 不存在。\n"}, {dir_.path() / "file", " 不是資料夾。\n"}};
  for (const auto& c : bad) {
    SCOPED_TRACE(c.value);
    const ProcessResult r =
        chartOf(empty_, "2024-03-01 10:30", {{"SHIHENG_DATA", c.value.string()}});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "shiheng: 環境變數 SHIHENG_DATA 所指的 " + c.value.string() + c.problem);
  }
}

// "未發現檔案" only for a file that is not there; for one that is, the reason it cannot serve.
TEST_F(DataFilesProcessTest, AFileThatIsThereButCannotServeSaysWhy) {
  fs::copy_file(fs::path(SHIHENG_DATA_DIR) / "2023.txt", empty_ / "2023.txt");
  const fs::path locked = dir_.path() / "locked";
  fs::create_directories(locked);
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_write);
  const std::string planted = (empty_ / "2024.txt").string();
  const struct {
    const char* name;
    std::function<void(const fs::path&)> plant;
    const char* shihengData;
    std::string reason;  // after the file's name
  } cases[] = {
      {"a folder", [](const fs::path& f) { fs::create_directory(f); }, nullptr,
       planted + "：不是一般檔案。"},
      {"a FIFO", [](const fs::path& f) { mkfifo(f.c_str(), 0644); }, nullptr,
       planted + "：不是一般檔案。"},
      {"unreadable",
       [](const fs::path& f) {
         fs::copy_file(fs::path(SHIHENG_DATA_DIR) / "2024.txt", f);
         fs::permissions(f, fs::perms::owner_write);
       },
       nullptr, planted + "：沒有讀取權限。"},
      {"in a folder that cannot be searched", [](const fs::path&) {}, "locked",
       (locked / "2024.txt").string() + "：無法查看資料夾 " + locked.string() +
           " 的內容（沒有權限），不知道檔案在不在。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(empty_ / "2024.txt");
    c.plant(empty_ / "2024.txt");
    std::vector<std::pair<std::string, std::optional<std::string>>> env;
    if (c.shihengData) env.push_back({"SHIHENG_DATA", (dir_.path() / c.shihengData).string()});
    const ProcessResult r = chartOf(empty_, "2024-03-01 10:30", env, /*asNobody=*/true);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.find("未發現檔案"), std::string::npos) << r.err;
    EXPECT_TRUE(r.err.starts_with("shiheng: 節氣資料檔 " + c.reason + "\n")) << r.err;
    EXPECT_EQ(count(r.err, "\n"), 3u) << r.err;  // the reason, the places, the way to others
  }
}

// Only the first 192 tokens are read: a 4 GiB file charts at once and in little memory.
TEST_F(DataFilesProcessTest, AHugeFileChartsFromItsFirstTokens) {
  fs::copy_file(fs::path(SHIHENG_DATA_DIR) / "2023.txt", empty_ / "2023.txt");
  fs::copy_file(fs::path(SHIHENG_DATA_DIR) / "2024.txt", empty_ / "2024.txt");
  ASSERT_EQ(truncate((empty_ / "2024.txt").c_str(), off_t{4} << 30), 0);  // sparse
  Process chart{{SHIHENG_EXE, "--json", "--at", "2024-03-01 10:30"}, empty_};
#if !defined(__SANITIZE_ADDRESS__)
  chart.addressSpace = rlim_t{1} << 30;  // a sanitizer reserves far more
#endif
  const ProcessResult r = chart.run();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(pillars(nlohmann::json::parse(r.out, nullptr, false)).substr(0, 13), "甲辰 丙寅");
}

TEST_F(DataFilesProcessTest, ATokenThatOverrunsIsNamedWithItsRecord) {
  fs::copy_file(fs::path(SHIHENG_DATA_DIR) / "2023.txt", empty_ / "2023.txt");
  std::string file = text(fs::path(SHIHENG_DATA_DIR) / "2024.txt");
  file.insert(file.find(" 16 27 08 +0800"), std::string(1 << 20, '0'));  // 立春's day
  std::ofstream(empty_ / "2024.txt", std::ios::binary) << file;
  const ProcessResult r = chartOf(empty_, "2024-03-01 10:30");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(r.err.starts_with("shiheng: 節氣資料檔 " + (empty_ / "2024.txt").string() +
                                " 第 3 筆：第 4 欄長過 64 位元組，不是節氣資料。\n"))
      << r.err;
}

// A TZ that names no zone charts in UTC, as the C library has it, and says so once.
TEST_F(DataFilesProcessTest, ATzOfNoZoneIsToldOnce) {
  fs::copy_file(fs::path(SHIHENG_DATA_DIR) / "2023.txt", empty_ / "2023.txt");
  fs::copy_file(fs::path(SHIHENG_DATA_DIR) / "2024.txt", empty_ / "2024.txt");
  const struct {
    const char* tz;
    const char* moment;
    const char* warning;  // in UTF-8; empty for none
  } cases[] = {
      {"Nowhere/Land", "2024-03-01T10:30:00+00:00",
       "shiheng: 環境變數 TZ「Nowhere/Land」不是時區資料庫中的時區"},
      {"Asia/Taipei", "2024-03-01T10:30:00+08:00", ""},
      {"CST-8", "2024-03-01T10:30:00+08:00", ""},
      {"EST5EDT,M3.2.0,M11.1.0", "2024-03-01T10:30:00-05:00", ""},
  };
  for (const auto& c : cases)
    for (const bool json : {false, true}) {
      SCOPED_TRACE(std::string(c.tz) + (json ? " json" : ""));
      std::vector<std::string> argv{SHIHENG_EXE, "--lines", "877779", "--at", "2024-03-01 10:30"};
      if (json) argv.push_back("--json");
      const ProcessResult r = Process{argv, empty_, {{"TZ", c.tz}}}.run();
      EXPECT_EQ(r.status, 0) << r.err;
      const std::string& err = r.err;  // in the locale's UTF-8, chart or JSON
      if (*c.warning == '\0') {
        EXPECT_EQ(err, "");
      } else {
        EXPECT_EQ(err.find(c.warning), 0u) << err;
        EXPECT_EQ(count(err, "\n"), 1u) << err;
      }
      if (json) {
        EXPECT_EQ(nlohmann::json::parse(r.out).value("moment", ""), c.moment);
      }
    }
}

// The generator refuses the zones that would shift every term: right/ zones however the name is
// spelled, their posix/ twins, and a TZ that names no zone when it would use the machine's zone.
TEST_F(DataFilesProcessTest, TheGeneratorRefusesDubiousZones) {
  const struct {
    std::vector<std::string> args;
    const char* tz;
    const char* named;
  } refused[] = {
      {{"--tz", "./right/Asia/Taipei"}, "Asia/Taipei", "'./right/Asia/Taipei': a right/ zone"},
      {{"--tz", "Asia/../right/Asia/Taipei"}, "Asia/Taipei", "'Asia/../right/Asia/Taipei'"},
      {{"--tz=right/Asia/Taipei"}, "Asia/Taipei", "'right/Asia/Taipei'"},
      {{"--tz", "posix/Asia/Taipei"}, "Asia/Taipei", "'posix/Asia/Taipei': a posix/ zone"},
      {{"--tz", "Nowhere/Land"}, "Asia/Taipei", "'Nowhere/Land': no such zone"},
      {{}, "Nowhere/Land", "TZ 'Nowhere/Land' names no zone"},
      {{}, ":right/Asia/Taipei", "TZ ':right/Asia/Taipei' is a right/ zone"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.named);
    std::vector<std::string> argv{SOLAR_TERMS_EXE};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    argv.push_back("2024");
    const ProcessResult r = Process{argv, empty_, {{"TZ", c.tz}}}.run();
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    EXPECT_EQ(count(r.err, "\n"), 1u) << r.err;
    EXPECT_TRUE(fs::is_empty(empty_));
  }

  const struct {
    const char* tz;
    const char* offset;
  } accepted[] = {{"CST-8", " +0800\n"}, {"Asia/Kolkata", " +0530\n"}, {"", " +0000\n"}};
  for (const auto& c : accepted) {
    SCOPED_TRACE(c.tz);
    const ProcessResult r = Process{{SOLAR_TERMS_EXE, "2024"}, empty_, {{"TZ", c.tz}}}.run();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(text(empty_ / "2024.txt").find(c.offset), std::string::npos);
    fs::remove(empty_ / "2024.txt");
  }
}

}  // namespace
}  // namespace shiheng

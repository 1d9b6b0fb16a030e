// The built program as a user runs it: under a fake clock, in a folder with data files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "chart/worked_example.h"
#include "cli/options.h"
#include "cli/process_fixture.h"
#include "render/output_encoding.h"
#include "vocabulary/big5.h"

namespace shiheng {
namespace {

namespace fs = std::filesystem;
using testing::linesOf;
using testing::Result;
using testing::runIn;

class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("shiheng-process-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    for (const char* year : {"2023.txt", "2024.txt"})
      fs::copy_file(fs::path(SHIHENG_DATA_DIR) / year, dir_ / year);
  }
  void TearDown() override { fs::remove_all(dir_); }

  Result chart(const std::string& moment, std::vector<std::string> args = {}) {
    std::vector<std::string> argv{"faketime", moment, SHIHENG_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    return runIn(dir_, argv);
  }

  fs::path dir_;
};

TEST_F(ProcessTest, ChartsTheMomentOfTheClock) {
  const Result r = chart("2024-01-06 10:00:30");
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = linesOf(r.out);
  ASSERT_EQ(lines.size(), 11u) << toUtf8(r.out);  // no prompt: no key is awaited from a pipe
  EXPECT_EQ(lines[1],
            "西元 2024 年 1 月 6 日 10 時 0 分 　　　　　癸卯年 乙丑月 己巳日 己巳時 "_big5)
      << toUtf8(lines[1]);
  for (std::size_t row = 5; row < 11; ++row) EXPECT_EQ(lines[row].size(), 65u);
  EXPECT_TRUE(r.err.empty()) << r.err;
}

// Dated before the title is printed: nothing on standard output, the loader's message on
// standard error, where a script that keeps the chart still shows it.
TEST_F(ProcessTest, AMissingFileEndsTheRunWithoutAChart) {
  fs::remove(dir_ / "2023.txt");
  for (const char* charset : {"--big5", "--utf8", "--detail", "--json"}) {
    SCOPED_TRACE(charset);
    const Result r = chart("2024-01-06 10:00:30", {charset});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.starts_with("shiheng: 未發現檔案 2023.txt。\nshiheng: 節氣資料檔 2023.txt："))
        << r.err;
  }
}

TEST_F(ProcessTest, RealCoinsAtAChosenMomentGiveTheWorkedExample) {
  const Result r = runIn(dir_, {SHIHENG_EXE, "--lines", "877779", "--at", "2024-01-01 00:05"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, testing::kWorkedExampleChart) << toUtf8(r.out);

  const Result utf8 =
      runIn(dir_, {SHIHENG_EXE, "--utf8", "--lines", "877779", "--at", "2024-01-01 00:05"});
  EXPECT_EQ(utf8.status, 0);
  EXPECT_EQ(utf8.out, toTerminalUtf8(r.out));
}

TEST_F(ProcessTest, JsonIsTheDocumentAlone) {
  const Result r = runIn(dir_, {SHIHENG_EXE, "--json", "--at", "2024-12-07 10:00"});
  EXPECT_EQ(r.status, 0) << r.err;
  const nlohmann::json doc = nlohmann::json::parse(r.out);  // nothing before or after it
  EXPECT_EQ(
      doc["pillars"],
      nlohmann::json::parse(R"({"year": "甲辰", "month": "丙子", "day": "乙巳", "hour": "辛巳"})"));
  EXPECT_EQ(doc["rows"].size(), 6u);
  EXPECT_EQ(doc["lines"].get<std::string>().size(), 6u);
}

// --detail prints the chart as it is, then the reading; in UTF-8 when asked.
TEST_F(ProcessTest, TheDetailViewFollowsTheChart) {
  const std::vector<std::string> cast = {"--lines", "877779", "--at", "2024-03-01 10:30"};
  std::vector<std::string> argv{SHIHENG_EXE, "--detail"};
  argv.insert(argv.end(), cast.begin(), cast.end());
  const Result detail = runIn(dir_, argv);
  EXPECT_EQ(detail.status, 0) << detail.err;
  argv.erase(argv.begin() + 1);
  const Result plain = runIn(dir_, argv);
  const std::string& chart = plain.out;
  EXPECT_TRUE(detail.out.starts_with(
      chart + std::string("\n起卦：依所給的六爻\n農曆：甲辰年正月廿一\n旬空：戌亥"_big5)))
      << toUtf8(detail.out);
  EXPECT_NE(detail.out.find("\n上爻 　父母戌土 死　 剋　"_big5), std::string::npos);
  EXPECT_TRUE(detail.out.ends_with("取法見 --conventions。\n"_big5)) << toUtf8(detail.out);

  argv.insert(argv.begin() + 1, {"--detail", "--utf8"});
  EXPECT_EQ(runIn(dir_, argv).out, toTerminalUtf8(detail.out));

  // --conventions prints the detail view and then the school's choices; --use marks the roles.
  argv.erase(argv.begin() + 1, argv.begin() + 3);
  argv.insert(argv.begin() + 1, {"--conventions", "--use", "妻財"});
  const Result conventions = runIn(dir_, argv);
  EXPECT_EQ(conventions.status, 0) << conventions.err;
  EXPECT_TRUE(conventions.out.starts_with(chart)) << toUtf8(conventions.out);
  EXPECT_NE(conventions.out.find("\n用神：妻財　月建寅木（取月建）"_big5), std::string::npos)
      << toUtf8(conventions.out);
  EXPECT_NE(conventions.out.find("\n應期：申　3月9日 壬申"_big5), std::string::npos)
      << toUtf8(conventions.out);
  EXPECT_TRUE(conventions.out.ends_with("近子夜者讀該年之檔。\n"_big5)) << toUtf8(conventions.out);
}

// The margin widens or silences the near-boundary notes of the JSON; --detail adds nothing to it.
TEST_F(ProcessTest, TheMarginOfTheNearBoundaryNotes) {
  const auto json = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {SHIHENG_EXE, "--json", "--lines", "877779"});
    const Result r = runIn(dir_, args);
    EXPECT_EQ(r.status, 0) << r.err;
    return nlohmann::json::parse(r.out);
  };
  const auto atJingZhe = [](std::vector<std::string> args) {
    args.insert(args.begin(), {"--at", "2024-03-05 10:30"});
    return args;
  };
  EXPECT_EQ(json(atJingZhe({}))["nearBoundaries"].size(), 1u);  // 驚蟄, 7 minutes before
  EXPECT_EQ(json(atJingZhe({"--margin", "0"}))["nearBoundaries"], nlohmann::json::array());
  EXPECT_EQ(json(atJingZhe({"--margin=30"}))["nearBoundaries"], nlohmann::json::parse(R"([
      {"pillar": "month", "boundary": "2024-03-05T10:22:46", "minutes": -7, "other": "丙寅"},
      {"pillar": "hour", "boundary": "2024-03-05T11:00:00", "minutes": 30, "other": "戊午"}])"));
  EXPECT_EQ(json(atJingZhe({"--detail"})), json(atJingZhe({})));
}

TEST_F(ProcessTest, BadArgumentsExitWithStatusTwoBeforeCharting) {
  const std::vector<std::vector<std::string>> cases = {
      {"--colour"},
      {"--lines", "87777"},
      {"--lines", "877775"},
      {"--lines"},
      {"--at", "2023-02-29 12:00"},
      {"--at", "2101-06-01 12:00"},
      {"--json", "--at", "tomorrow"},
      {"--json", "--json"},
      {"--lines=877779", "--utf8", "--utf8"},
      {"--", "--json"},
      {"--detail", "--margin", "1441"},
      {"--json", "--margin", "-1"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args.back());
    std::vector<std::string> argv{SHIHENG_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    const Result r = runIn(dir_, argv);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.out.empty()) << toUtf8(r.out);
    EXPECT_NE(r.err.find(args.back()), std::string::npos) << r.err;
  }
}

// Into a pipe, the usage, the messages and the chart are in the locale's character set; without
// one (C), the chart keeps its Big5 bytes and the rest is UTF-8. --big5 keeps the Big5 anywhere.
TEST_F(ProcessTest, IntoAPipeEverythingIsInTheLocalesCharacterSet) {
  const std::vector<std::string> cast = {"--lines", "877779", "--at", "2024-01-01 00:05"};
  for (const char* locale : {"C.UTF-8", "C"}) {
    SCOPED_TRACE(locale);
    const auto run = [&](std::vector<std::string> args) {
      args.insert(args.begin(), SHIHENG_EXE);
      return testing::Process{.argv = args, .dir = dir_, .env = {{"LC_ALL", locale}}}.run();
    };
    EXPECT_EQ(run({"--help"}).out, toTerminalUtf8(usage()));
    const Result bad = run({"--big5", "--lines", "9"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_TRUE(bad.err.starts_with("shiheng: --lines 「9」不是六個爻數")) << bad.err;
    const bool utf8 = std::string(locale) == "C.UTF-8";
    EXPECT_EQ(run(cast).out, utf8 ? toTerminalUtf8(testing::kWorkedExampleChart)
                                  : std::string(testing::kWorkedExampleChart));
    std::vector<std::string> big5 = cast;
    big5.push_back("--big5");
    EXPECT_EQ(run(big5).out, testing::kWorkedExampleChart);
  }
}

TEST_F(ProcessTest, AChosenMomentStillNeedsItsDataFiles) {
  const Result r = runIn(dir_, {SHIHENG_EXE, "--at", "2025-03-01 12:00"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("未發現檔案 2025.txt。"), std::string::npos) << r.err;
}

// Output that never reached its file is a failure, said on standard error, never a silent 0.
TEST_F(ProcessTest, OutputThatCannotBeWrittenFailsTheRun) {
  const std::vector<std::vector<std::string>> commands = {
      {"--lines", "877779", "--at", "2024-01-01 00:05"},
      {"--utf8", "--lines", "877779", "--at", "2024-01-01 00:05"},
      {"--json", "--lines", "877779", "--at", "2024-01-01 00:05"},
      {"--detail", "--lines", "877779", "--at", "2024-01-01 00:05"},
      {"--help"},
      {"--version"},
  };
  struct Sink {
    const char* what;
    std::function<void()> setUp;
    const char* reason;
  };
  const Sink sinks[] = {
      {"a full device",
       [] {
         const int full = open("/dev/full", O_WRONLY);
         dup2(full, 1);
       },
       "：裝置上沒有空間。"},
      {"a closed standard output", [] { close(1); }, "：標準輸出已關。"},
      {"a pipe nobody reads, SIGPIPE ignored",
       [] {
         int p[2];
         if (pipe(p) != 0) _exit(125);
         close(p[0]);
         dup2(p[1], 1);
         signal(SIGPIPE, SIG_IGN);
       },
       "：讀取的一端已結束。"},
  };
  for (const Sink& sink : sinks)
    for (const auto& args : commands) {
      SCOPED_TRACE(std::string(sink.what) + ": " + args.front());
      std::vector<std::string> argv{SHIHENG_EXE};
      argv.insert(argv.end(), args.begin(), args.end());
      const Result r = runIn(dir_, argv, sink.setUp);
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.err.find("shiheng: 無法寫出"), std::string::npos) << r.err;
      EXPECT_NE(r.err.find(sink.reason), std::string::npos) << r.err;
    }
}

// An argument comes back in a message only as safe, short text: no escape sequence reaches the
// terminal and a huge argument does not make a huge message.
TEST_F(ProcessTest, MessagesShowArgumentsSafely) {
  const std::string title = "\x1b]0;owned\x07";
  const Result r = runIn(dir_, {SHIHENG_EXE, "--utf8", "--lines", title});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("\\x1B]0;owned\\x07"), std::string::npos) << r.err;
  EXPECT_TRUE(r.err.starts_with("shiheng: ")) << r.err;

  const Result huge = runIn(dir_, {SHIHENG_EXE, std::string(131000, 'a') + "\n\x1b[2J"});
  EXPECT_EQ(huge.status, 2);
  EXPECT_LT(huge.err.size(), 200u) << huge.err.size();
  EXPECT_EQ(huge.err.find('\x1b'), std::string::npos);
  EXPECT_EQ(std::count(huge.err.begin(), huge.err.end(), '\n'), 1);
}

}  // namespace
}  // namespace shiheng

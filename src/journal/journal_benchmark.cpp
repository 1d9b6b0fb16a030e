// What the journal costs: a save against a run that only prints, and a listing of 10,000
// entries, both inside the process and as the built program runs them.
//   build/release/src/journal/journal_benchmark
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <sstream>

#include "calendar/solar_term_fixture.h"
#include "chart/chart.h"
#include "journal/journal.h"
#include "reading/reading.h"
#include "render/json_chart.h"
#include "render/text_chart.h"
#include "vocabulary/big5.h"
#include "vocabulary/names.h"

namespace shiheng {
namespace {

namespace fs = std::filesystem;

const DatedMoment kMoment{boost::posix_time::time_from_string("2024-01-01 00:05:00"),
                          {stemBranchOf("癸卯"_big5), stemBranchOf("甲子"_big5),
                           stemBranchOf("甲子"_big5), stemBranchOf("甲子"_big5)}};

RollYao castOf(int n) {
  RollYao cast{};
  for (std::size_t row = 0; row < cast.size(); ++row) cast[row] = (n >> (2 * row)) & 3;
  return cast;
}

// What a run computes and prints: the chart, its text and its JSON.
JournalEntry printedEntry(int n) {
  const Chart chart = makeChart(kMoment, castOf(n));
  std::ostringstream text;
  printTitle(text);
  printChart(text, chart);
  JournalEntry e;
  e.savedAt = utcTimestamp(1704038400 + n);
  e.moment =
      boost::posix_time::to_iso_extended_string(kMoment.moment + boost::posix_time::minutes(n));
  e.zone = "Asia/Taipei";
  e.utcOffset = "+08:00";
  e.question = "第 " + std::to_string(n) + " 問：這份工作能否談成？";
  e.lines = lineNumbersOf(chart.values);
  e.pillars = {"癸卯", "甲子", "甲子", "甲子"};
  e.primary = name(chart.primary.hexagram, Script::traditional);
  e.changed = name(chart.changed.hexagram, Script::traditional);
  e.document = chartJson(chart, makeReading(chart), e.question);
  e.chart = text.str();
  return e;
}

void BM_PrintOnly(benchmark::State& state) {
  int n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(printedEntry(++n));
}
BENCHMARK(BM_PrintOnly)->Unit(benchmark::kMillisecond);

// Opening the journal (its checks included) and one saving transaction, as --save does.
void BM_PrintAndSave(benchmark::State& state) {
  testing::TempDirectory dir;
  const fs::path path = dir.path() / "journal.sqlite3";
  Journal::open(path, Journal::Access::kWrite);
  int n = 0;
  for (auto _ : state) {
    const JournalEntry e = printedEntry(++n);
    Journal journal = Journal::open(path, Journal::Access::kWrite);
    benchmark::DoNotOptimize(journal.save(e));
  }
}
BENCHMARK(BM_PrintAndSave)->Unit(benchmark::kMillisecond);

// A journal of `count` entries, made once and kept for the process.
const fs::path& journalOf(int count) {
  static testing::TempDirectory dir;
  static const fs::path path = [&] {
    const fs::path p = dir.path() / "journal.sqlite3";
    std::stringstream lines;
    for (int n = 0; n < count; ++n) {
      JournalEntry e = printedEntry(n);
      e.key = newEntryKey();
      if (n % 3 == 0) e.outcomes.push_back({"應驗", utcTimestamp(1710000000 + n)});
      lines << exportLine(e) << '\n';
    }
    Journal::open(p, Journal::Access::kWrite).importLines(lines, "benchmark");
    return p;
  }();
  return path;
}

void BM_List10000(benchmark::State& state) {
  const fs::path& path = journalOf(10000);
  for (auto _ : state) {
    const Journal journal = Journal::open(path, Journal::Access::kRead);
    const auto rows = journal.list({});
    if (rows.size() != 10000) state.SkipWithError("not 10,000 entries");
    benchmark::DoNotOptimize(rows.data());
  }
}
BENCHMARK(BM_List10000)->Unit(benchmark::kMillisecond);

// The built program, start to end, with its output thrown away.
void runProgram(benchmark::State& state, const fs::path& journal, std::vector<std::string> args) {
  std::string exe = SHIHENG_EXE;
  std::vector<char*> argv{exe.data()};
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const auto childCpu = [] {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  };
  const double before = childCpu();
  for (auto _ : state) {
    const pid_t pid = fork();
    if (pid == 0) {
      const int devNull = open("/dev/null", O_RDWR);
      dup2(devNull, 0);
      dup2(devNull, 1);
      dup2(devNull, 2);
      if (chdir(SHIHENG_DATA_DIR) != 0) _exit(126);
      setenv("SHIHENG_JOURNAL", journal.c_str(), 1);
      setenv("TZ", "Asia/Taipei", 1);
      execv(argv[0], argv.data());
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the run failed");
  }
  // The program's own processor time; the wall time also holds the disk's syncs.
  state.counters["program_cpu_ms"] =
      benchmark::Counter((childCpu() - before) / static_cast<double>(state.iterations()));
}

void BM_ProgramPrints(benchmark::State& state) {
  testing::TempDirectory dir;
  runProgram(state, dir.path() / "journal.sqlite3",
             {"--lines", "877779", "--at", "2024-01-01 00:05", "--question", "問事業"});
}
BENCHMARK(BM_ProgramPrints)->Unit(benchmark::kMillisecond);

void BM_ProgramPrintsAndSaves(benchmark::State& state) {
  testing::TempDirectory dir;
  runProgram(state, dir.path() / "journal.sqlite3",
             {"--lines", "877779", "--at", "2024-01-01 00:05", "--question", "問事業", "--save"});
}
BENCHMARK(BM_ProgramPrintsAndSaves)->Unit(benchmark::kMillisecond);

void BM_ProgramLists10000(benchmark::State& state) {
  runProgram(state, journalOf(10000), {"journal", "list", "--utf8"});
}
BENCHMARK(BM_ProgramLists10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace shiheng

BENCHMARK_MAIN();

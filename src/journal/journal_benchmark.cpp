// What the journal costs: a save against a run that only prints, and the listing and a search at
// 5,000 and 100,000 entries, both inside the process and as the built program runs them. The
// journal of 100,000 takes a minute to make, once. scripts/bench-journal times the program's
// listing and search against a trivial program instead.
//   build/release/src/journal/journal_benchmark
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <map>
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
      boost::posix_time::to_iso_extended_string(*kMoment.moment + boost::posix_time::minutes(n));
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
  static std::map<int, fs::path> journals;
  if (const auto it = journals.find(count); it != journals.end()) return it->second;
  const fs::path& path = journals[count] = [&] {
    const fs::path p = dir.path() / ("journal-" + std::to_string(count) + ".sqlite3");
    Journal journal = Journal::open(p, Journal::Access::kWrite);
    // By imports of 5,000, each export in memory in its turn.
    for (int first = 0; first < count; first += 5000) {
      std::stringstream lines;
      for (int n = first; n < std::min(count, first + 5000); ++n) {
        JournalEntry e = printedEntry(n);
        e.key = newEntryKey();
        if (n % 3 == 0) e.outcomes.push_back({"應驗", utcTimestamp(1710000000 + n)});
        lines << exportLine(e) << '\n';
      }
      journal.importLines(lines, "benchmark");
    }
    return p;
  }();
  return path;
}

// Opening the journal and listing it, or searching it for one question's words (in the other
// script) that only one entry holds.
void BM_List(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const fs::path& path = journalOf(count);
  for (auto _ : state) {
    const Journal journal = Journal::open(path, Journal::Access::kRead);
    std::size_t rows = 0;
    journal.list({}, [&](const JournalSummary&) { ++rows; });
    if (rows != static_cast<std::size_t>(count)) state.SkipWithError("entries missing");
  }
}
BENCHMARK(BM_List)->Arg(5000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Search(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const fs::path& path = journalOf(count);
  for (auto _ : state) {
    const Journal journal = Journal::open(path, Journal::Access::kRead);
    if (journal.list({"第 1234 问：这份", ""}).size() != 1) state.SkipWithError("not found");
  }
}
BENCHMARK(BM_Search)->Arg(5000)->Arg(100000)->Unit(benchmark::kMillisecond);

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

void BM_ProgramLists(benchmark::State& state) {
  runProgram(state, journalOf(static_cast<int>(state.range(0))), {"journal", "list"});
}
BENCHMARK(BM_ProgramLists)->Arg(5000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ProgramSearches(benchmark::State& state) {
  runProgram(state, journalOf(static_cast<int>(state.range(0))),
             {"journal", "list", "--search", "第 1234 問：這份"});
}
BENCHMARK(BM_ProgramSearches)->Arg(5000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace shiheng

BENCHMARK_MAIN();

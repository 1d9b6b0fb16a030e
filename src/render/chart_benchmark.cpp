// The work of one run inside the process, for each output: dating the moment from the data
// files, makeChart, the reading where the output has it, and rendering into memory. The detail
// view and the JSON should cost no more than a tenth above the plain chart.
#include <benchmark/benchmark.h>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>

#include "chart/cast.h"
#include "chart/chart.h"
#include "reading/reading.h"
#include "render/detail.h"
#include "render/json_chart.h"
#include "render/text_chart.h"
#include "vocabulary/big5.h"

namespace shiheng {
namespace {

// Five minutes after 驚蟄 on the clock of Taipei (the zone the benchmarks run in), so that the
// reading has a boundary to note; one moving line.
const Instant kMoment =
    instantAtOffset(boost::posix_time::time_from_string("2024-03-05 10:28:00"), 8 * 3600);
const RollYao kCast = *castFromLineNumbers("877779");

// As the program dates a moment: the data files read, the pillars and the month terms taken.
DatedMoment date() {
  return dateInstant(kMoment, DataPlaces(SHIHENG_DATA_DIR));
}

void plainChart(benchmark::State& state) {
  for (auto _ : state) {
    std::ostringstream out;
    printTitle(out);
    printChart(out, makeChart(date(), kCast));
    benchmark::DoNotOptimize(out.str());
  }
}
BENCHMARK(plainChart);

void detailView(benchmark::State& state) {
  for (auto _ : state) {
    std::ostringstream out;
    printTitle(out);
    const Chart chart = makeChart(date(), kCast);
    printDetail(out, chart, makeReading(chart));
    benchmark::DoNotOptimize(out.str());
  }
}
BENCHMARK(detailView);

// The detail view with a use god (--use 妻財), which here is a hidden spirit.
void detailViewWithUse(benchmark::State& state) {
  for (auto _ : state) {
    std::ostringstream out;
    printTitle(out);
    const Chart chart = makeChart(date(), kCast);
    printDetail(out, chart, makeReading(chart, kDefaultMarginMinutes, UseWho::kWealth));
    benchmark::DoNotOptimize(out.str());
  }
}
BENCHMARK(detailViewWithUse);

void json(benchmark::State& state) {
  for (auto _ : state) {
    const Chart chart = makeChart(date(), kCast);
    benchmark::DoNotOptimize(chartJson(chart, makeReading(chart)));
  }
}
BENCHMARK(json);

// The parts, to see where the time goes.
void dating(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(date());
}
BENCHMARK(dating);

void plainRenderingAlone(benchmark::State& state) {
  const Chart chart = makeChart(date(), kCast);
  for (auto _ : state) {
    std::ostringstream out;
    printTitle(out);
    printChart(out, chart);
    benchmark::DoNotOptimize(out.str());
  }
}
BENCHMARK(plainRenderingAlone);

void readingAlone(benchmark::State& state) {
  const Chart chart = makeChart(date(), kCast);
  for (auto _ : state) benchmark::DoNotOptimize(makeReading(chart));
}
BENCHMARK(readingAlone);

void readingWithUseAlone(benchmark::State& state) {
  const Chart chart = makeChart(date(), kCast);
  for (auto _ : state)
    benchmark::DoNotOptimize(makeReading(chart, kDefaultMarginMinutes, UseWho::kWealth));
}
BENCHMARK(readingWithUseAlone);

// The timing's dates (應期) for the use god of detailViewWithUse, counted and dated anew.
void timingDatesAlone(benchmark::State& state) {
  const Chart chart = makeChart(date(), kCast);
  const Reading reading = makeReading(chart, kDefaultMarginMinutes, UseWho::kWealth);
  const DatedMoment& d = chart.dated;
  for (auto _ : state) {
    std::vector<WhenBranch> when = reading.useGod->when;
    dateWhen(when, *dayPillarDate(d), instantAtOffset(*d.moment, d.utcOffsetSeconds),
             d.utcOffsetSeconds, d.monthTerms,
             [&](int year) { return monthTermsOfYear(year, *d.dataPlaces); });
    benchmark::DoNotOptimize(when);
  }
}
BENCHMARK(timingDatesAlone);

void detailRenderingAlone(benchmark::State& state) {
  const Chart chart = makeChart(date(), kCast);
  const Reading reading = makeReading(chart);
  for (auto _ : state) {
    std::ostringstream out;
    printDetail(out, chart, reading);
    benchmark::DoNotOptimize(out.str());
  }
}
BENCHMARK(detailRenderingAlone);

void detailRenderingWithUseAlone(benchmark::State& state) {
  const Chart chart = makeChart(date(), kCast);
  const Reading reading = makeReading(chart, kDefaultMarginMinutes, UseWho::kWealth);
  for (auto _ : state) {
    std::ostringstream out;
    printDetail(out, chart, reading);
    benchmark::DoNotOptimize(out.str());
  }
}
BENCHMARK(detailRenderingWithUseAlone);

void jsonRenderingAlone(benchmark::State& state) {
  const Chart chart = makeChart(date(), kCast);
  const Reading reading = makeReading(chart);
  for (auto _ : state) benchmark::DoNotOptimize(chartJson(chart, reading));
}
BENCHMARK(jsonRenderingAlone);

}  // namespace
}  // namespace shiheng

int main(int argc, char** argv) {
  setenv("TZ", "Asia/Taipei", 1);
  tzset();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

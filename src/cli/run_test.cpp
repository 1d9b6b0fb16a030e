// One run with its outside world in memory: the character set each output takes, and what the run
// asks of the locale.
#include "cli/run.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "calendar/solar_term_fixture.h"
#include "cli/options.h"
#include "render/output_encoding.h"
#include "vocabulary/big5.h"

namespace shiheng {
namespace {

struct Outcome {
  int status;
  std::string out, err;
  int localeQueries;  // how often the run asked for the locale's character set
};

class RunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const int year : {2023, 2024})
      testing::TermFile(year).offset("+0800").writeTo(dir_.path());
  }

  Outcome run(const std::vector<std::string>& args, const char* codeset, bool outIsTerminal) {
    std::ostringstream out, err;
    int queries = 0;
    const Environment env{.out = out,
                          .err = err,
                          .clock = [] { return testing::chinaTime("2024-03-01 10:30:00"); },
                          .cast = [] { return RollYao{3, 1, 1, 1, 1, 0}; },
                          .pause = [](std::ostream&) {},
                          .outIsTerminal = outIsTerminal,
                          .localeCodeset =
                              [&] {
                                ++queries;
                                return std::string(codeset);
                              },
                          .dataPlaces = DataPlaces(dir_.path()),
                          .journal = std::nullopt};
    const int status = shiheng::run(args, env);
    return {status, out.str(), err.str(), queries};
  }

  testing::TempDirectory dir_;
  testing::ScopedTz zone_{"Asia/Taipei"};
};

// The usage and every message come in the locale's character set into a pipe as on a terminal,
// whatever the chart's character set; the chart keeps Big5 into a pipe.
TEST_F(RunTest, MessagesAndTheUsageFollowTheLocaleWhereverTheyGo) {
  const std::string title("　　　　　　　　　　　　　蓍衡排盤\n"_big5);
  const struct {
    const char* codeset;
    std::string (*shown)(std::string_view big5);
  } locales[] = {
      {"UTF-8", toTerminalUtf8},
      {"BIG5", [](std::string_view big5) { return std::string(big5); }},
      {"ANSI_X3.4-1968", toTerminalUtf8},  // no Chinese in ASCII: UTF-8
  };
  for (const auto& locale : locales) {
    SCOPED_TRACE(locale.codeset);
    const Outcome help = run({"--help"}, locale.codeset, false);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, locale.shown(usage()));
    EXPECT_EQ(run({"journal", "list", "--big5", "--help"}, locale.codeset, false).out,
              locale.shown(usage("journal list")));

    for (const char* charset : {"--utf8", "--big5", "--json"}) {
      SCOPED_TRACE(charset);
      const Outcome bad = run({charset, "--lines", "877775"}, locale.codeset, false);
      EXPECT_EQ(bad.status, 2);
      EXPECT_TRUE(bad.err.starts_with(locale.shown("shiheng: --lines 「877775」不是六個爻數"_big5)))
          << bad.err;
    }
    const Outcome chart = run({}, locale.codeset, false);
    EXPECT_EQ(chart.status, 0) << chart.err;
    EXPECT_TRUE(chart.out.starts_with(title));
  }
}

// The locale is asked for only when something is written in its character set: the plain chart
// into a pipe never asks.
TEST_F(RunTest, TheLocaleIsAskedForOnlyWhenNeeded) {
  const struct {
    std::vector<std::string> args;
    bool terminal;
    bool asks;
  } cases[] = {
      {{}, false, false},         {{"--detail", "--lines", "877779"}, false, false},
      {{"--json"}, false, false}, {{"--json"}, true, false},
      {{"--utf8"}, true, false},  {{}, true, true},
      {{"--help"}, false, true},  {{"--colour"}, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args) + (c.terminal ? " on a terminal" : ""));
    const Outcome r = run(c.args, "UTF-8", c.terminal);
    EXPECT_EQ(r.localeQueries > 0, c.asks);
  }
}

}  // namespace
}  // namespace shiheng

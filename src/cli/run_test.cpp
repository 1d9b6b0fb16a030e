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
#include "vocabulary/encoding.h"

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

  Outcome run(const std::vector<std::string>& args, const char* codeset, bool outIsTerminal,
              const char* localeName = "") {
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
                          .journal = std::nullopt,
                          .localeName = [localeName] { return std::string(localeName); }};
    const int status = shiheng::run(args, env);
    return {status, out.str(), err.str(), queries};
  }

  testing::TempDirectory dir_;
  testing::ScopedTz zone_{"Asia/Taipei"};
};

// --text: the chart as ever, then the words of the classic, then with --detail the reading as
// ever; in the output's own characters: Big5 writes 無 for the edition's 无, UTF-8 keeps it.
TEST_F(RunTest, TheClassicsWordsComeBetweenTheChartAndTheReading) {
  const auto chart = [&](std::vector<std::string> args) {
    for (const char* a : {"--lines", "877779"}) args.push_back(a);  // 姤's top line moves
    const Outcome o = run(args, "UTF-8", false);
    EXPECT_EQ(o.status, 0) << o.err;
    return o.out;
  };
  const std::string plain = chart({}), detail = chart({"--detail"});
  const std::string text = chart({"--text"});
  ASSERT_TRUE(text.starts_with(plain));
  const std::string passages = text.substr(plain.size());
  EXPECT_TRUE(passages.starts_with("\n占辭：一爻變，占本卦變爻\n天風姤　上九："_big5)) << passages;
  EXPECT_NE(passages.find("無咎"_big5), std::string::npos);
  EXPECT_EQ(chart({"--text", "--detail"}), plain + passages + detail.substr(plain.size()));

  const std::string utf8 = chart({"--text", "--utf8"});
  EXPECT_NE(utf8.find("\n天風姤　上九："), std::string::npos);
  EXPECT_NE(utf8.find("无咎"), std::string::npos);
  EXPECT_EQ(utf8.find("無咎"), std::string::npos);
}

// The usage and every message come in the locale's character set into a pipe as on a terminal,
// whatever the chart's character set; the chart keeps Big5 into a pipe.
TEST_F(RunTest, MessagesAndTheUsageFollowTheLocaleWhereverTheyGo) {
  const std::string title("　　　　　　　　　　　　　蓍衡排盤\n"_big5);
  const struct {
    const char* codeset;
    std::string (*shown)(std::string_view big5);
  } locales[] = {
      {"UTF-8", [](std::string_view big5) { return toTerminalUtf8(big5); }},
      {"BIG5", [](std::string_view big5) { return std::string(big5); }},
      {"ANSI_X3.4-1968",  // no Chinese in ASCII: UTF-8
       [](std::string_view big5) { return toTerminalUtf8(big5); }},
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

std::string gb18030(std::string_view utf8) {
  return std::get<std::string>(fromUtf8(utf8, "GB18030"));
}

// The script is the option's, else the locale name's; its bytes are the output's character set,
// never Big5 for the Simplified script.
TEST_F(RunTest, TheScriptFollowsTheOptionElseTheLocaleName) {
  const std::string big5Title("　　　　　　　　　　　　　蓍衡排盤\n"_big5);
  const std::string traditional = toUtf8(big5Title);
  const std::string simplified = "　　　　　　　　　　　　　蓍衡排盘\n";
  const struct {
    std::vector<std::string> args;
    const char* localeName;
    const char* codeset;
    bool terminal;
    std::string title;
  } cases[] = {
      {{}, "zh_TW.UTF-8", "UTF-8", false, big5Title},
      {{}, "zh_CN.UTF-8", "UTF-8", false, simplified},
      {{}, "zh_SG", "GB2312", true, gb18030(simplified)},
      {{}, "zh_CN.GBK", "GBK", true, gb18030(simplified)},
      {{}, "zh_HK.BIG5-HKSCS", "BIG5-HKSCS", true, big5Title},
      {{"--traditional"}, "zh_CN.UTF-8", "UTF-8", false, big5Title},
      {{"--traditional"}, "zh_CN.GB18030", "GB18030", true, gb18030(traditional)},
      {{"--big5"}, "zh_CN.UTF-8", "UTF-8", true, big5Title},
      {{"--simplified"}, "C", "ANSI_X3.4-1968", false, simplified},
      {{"--simplified"}, "zh_TW.UTF-8", "UTF-8", true, simplified},
      {{"--simplified"}, "zh_TW.BIG5", "BIG5", true, simplified},  // Big5 cannot: UTF-8
      {{"--gb18030"}, "", "UTF-8", false, gb18030(traditional)},
      {{"--simplified", "--gb18030"}, "", "UTF-8", true, gb18030(simplified)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args) + " " + c.localeName);
    const Outcome r = run(c.args, c.codeset, c.terminal, c.localeName);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.starts_with(c.title)) << r.out;
  }
}

// Messages speak the script too, from the same Traditional text; the question is never converted.
TEST_F(RunTest, MessagesAndTheQuestionInTheSimplifiedScript) {
  const Outcome bad = run({"--simplified", "--lines", "877775"}, "UTF-8", false);
  EXPECT_EQ(bad.status, 2);
  EXPECT_TRUE(bad.err.starts_with("shiheng: --lines 「877775」不是六个爻数")) << bad.err;
  const Outcome byLocale = run({"--lines", "877775"}, "UTF-8", false, "zh_CN.UTF-8");
  EXPECT_EQ(byLocale.err, bad.err);
  // A Big5 locale keeps its messages in Big5, and so in the Traditional script.
  EXPECT_TRUE(run({"--simplified", "--lines", "877775"}, "BIG5", false)
                  .err.starts_with("shiheng: --lines 「877775」不是六個爻數"_big5));

  const Outcome refused = run({"--simplified", "--big5"}, "UTF-8", false);
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_NE(refused.err.find("Big5 没有简体字，--simplified 不能与 --big5 同用"), std::string::npos)
      << refused.err;

  const Outcome asked = run({"--simplified", "--question", "問財運 & 问财运"}, "UTF-8", false);
  EXPECT_EQ(asked.status, 0) << asked.err;
  EXPECT_NE(asked.out.find("\n占事：問財運 & 问财运\n"), std::string::npos) << asked.out;
  EXPECT_NE(asked.out.find("父母"), std::string::npos);
  EXPECT_NE(asked.out.find("妻财"), std::string::npos);

  const Outcome json = run({"--json", "--question", "問財"}, "UTF-8", false, "zh_CN.UTF-8");
  EXPECT_NE(json.out.find("\"script\": \"simplified\""), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"question\": \"問財\""), std::string::npos);
  EXPECT_NE(json.out.find("\"relative\": \"妻财\""), std::string::npos);
  EXPECT_EQ(json.out.find("妻財"), std::string::npos);
  EXPECT_EQ(run({"--json"}, "UTF-8", false).out.find("\"script\""), std::string::npos);
}

TEST_F(RunTest, ThePictureAndThePageAreUtf8DocumentsAndRefuseOtherCharsets) {
  const Outcome svg = run({"--svg", "--question", "a<b"}, "BIG5", true);
  EXPECT_EQ(svg.status, 0) << svg.err;
  EXPECT_TRUE(svg.out.starts_with("<svg xmlns=")) << svg.out;
  EXPECT_NE(svg.out.find("占事：a&lt;b"), std::string::npos);
  const Outcome html = run({"--html"}, "UTF-8", false, "zh_CN.UTF-8");
  EXPECT_TRUE(html.out.starts_with("<!DOCTYPE html>\n<html lang=\"zh-Hans\">")) << html.out;

  const std::vector<std::string> refused[] = {
      {"--svg", "--json"},
      {"--svg", "--html"},
      {"--html", "--big5"},
      {"--svg", "--gb18030"},
      {"--json", "--gb18030"},
      {"--utf8", "--gb18030"},
      {"--simplified", "--traditional"},
      {"journal", "list", "--simplified", "--big5"},
  };
  for (const auto& args : refused) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const Outcome r = run(args, "UTF-8", false);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("shiheng: "), std::string::npos);
  }
}

}  // namespace
}  // namespace shiheng

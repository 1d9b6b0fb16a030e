// One run with its outside world in memory: the character set each output takes, and what the run
// asks of the locale.
#include "cli/run.h"

#include <gtest/gtest.h>

#include <filesystem>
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
    // No Chinese in the locale: Big5 into the pipe.
    const Outcome o = run(args, "ANSI_X3.4-1968", false);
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

// The usage, every message and the chart come in the locale's character set into a pipe as on a
// terminal; where it holds no Chinese, the messages in UTF-8 and the chart in Big5.
TEST_F(RunTest, MessagesAndTheUsageFollowTheLocaleWhereverTheyGo) {
  const std::string title("　　　　　　　　　　　　　蓍衡排盤\n"_big5);
  const auto big5 = [](std::string_view text) { return std::string(text); };
  const auto utf8 = [](std::string_view text) { return toTerminalUtf8(text); };
  const struct {
    const char* codeset;
    std::string (*shown)(std::string_view big5);
    std::string (*chart)(std::string_view big5);
  } locales[] = {
      {"UTF-8", utf8, utf8},
      {"BIG5", big5, big5},
      {"ANSI_X3.4-1968", utf8, big5},  // no Chinese in ASCII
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
    EXPECT_TRUE(chart.out.starts_with(locale.chart(title))) << chart.out;
  }
}

// The locale is asked for only when something is written in its character set: a chart in a
// character set asked for, or the JSON, never asks.
TEST_F(RunTest, TheLocaleIsAskedForOnlyWhenNeeded) {
  const struct {
    std::vector<std::string> args;
    bool terminal;
    bool asks;
  } cases[] = {
      {{}, false, true},
      {{"--detail", "--lines", "877779"}, false, true},
      {{"--json"}, false, false},
      {{"--json"}, true, false},
      {{"--utf8"}, true, false},
      {{"--big5"}, false, false},
      {{}, true, true},
      {{"--help"}, false, true},
      {{"--colour"}, false, true},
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

std::string euctw(std::string_view utf8) {
  return std::get<std::string>(fromUtf8(utf8, "EUC-TW"));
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
      {{}, "zh_TW.UTF-8", "UTF-8", false, traditional},
      {{}, "C", "ANSI_X3.4-1968", false, big5Title},
      {{}, "C", "ANSI_X3.4-1968", true, traditional},
      {{}, "zh_TW.EUC-TW", "EUC-TW", false, euctw(traditional)},
      {{}, "zh_CN.UTF-8", "UTF-8", false, simplified},
      {{}, "zh_CN.GB18030", "GB18030", false, gb18030(simplified)},
      {{}, "zh_SG", "GB2312", true, gb18030(simplified)},
      {{}, "zh_CN.GBK", "GBK", true, gb18030(simplified)},
      {{}, "zh_HK.BIG5-HKSCS", "BIG5-HKSCS", true, big5Title},
      {{"--traditional"}, "zh_CN.UTF-8", "UTF-8", false, traditional},
      {{"--big5"}, "zh_TW.UTF-8", "UTF-8", false, big5Title},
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

// Messages in valid bytes of the locale's character set, whatever the script or the argument: a
// Traditional-only one keeps the Traditional script; a character it cannot hold, or a control,
// is shown by number.
TEST_F(RunTest, MessagesQuoteArgumentsInTheLocalesCharacterSet) {
  const struct {
    const char* what;
    std::vector<std::string> args;
    const char* codeset;
    std::string err;
  } cases[] = {
      {"EUC-TW keeps the Traditional script",
       {"--simplified", "--bogus"},
       "EUC-TW",
       euctw("shiheng: 「--bogus」不是認得的參數；用 --help 查看用法。\n")},
      {"EUC-TW shows what it holds",
       {"--use", euctw("天地")},
       "EUC-TW",
       euctw("shiheng: --use 「天地」不是可取的用神")},
      {"Big5 bytes that no Big5 character has",
       {"--use", "\x81\x40"},
       "BIG5",
       std::string("shiheng: --use 「"_big5) + "\\x81@" + std::string("」"_big5)},
      {"right-to-left override", {"--use", "a\u202Eb"}, "UTF-8", "shiheng: --use 「a\\u{202E}b」"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome r = run(c.args, c.codeset, false);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.starts_with(c.err)) << r.err;
  }
}

// Names and dates typed in a GB18030 (or GBK) locale are read as the locale writes them.
TEST_F(RunTest, ArgumentsTypedInAGbLocale) {
  const Outcome r =
      run({"--json", "--use", gb18030("妻财"), "--hexagrams", gb18030("天风姤"), gb18030("乾为天")},
          "GB18030", false, "zh_CN.GB18030");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\"lines\": \"677777\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"useGod\": {"), std::string::npos) << r.out;
  // Read as a lunar date with its leap month: there is none in 2024.
  const Outcome lunar =
      run({"--lunar", gb18030("2024-闰02-01 09:00")}, "GB18030", false, "zh_CN.GB18030");
  EXPECT_EQ(lunar.status, 2);
  EXPECT_NE(lunar.err.find(gb18030("：农历 2024 年没有闰 2 月。")), std::string::npos) << lunar.err;
  // A misspelt name gets the names it is nearest to, in the locale's character set.
  const Outcome near = run({"--hexagrams", gb18030("天风垢")}, "GB18030", false, "zh_CN.GB18030");
  EXPECT_EQ(near.status, 2);
  EXPECT_NE(near.err.find(gb18030("是不是 天风姤？")), std::string::npos) << near.err;
}

// The Simplified script writes the mainland's words where they differ from Taiwan's, on every
// path the chart takes: UTF-8, GB18030, the terminal's widened UTF-8.
TEST_F(RunTest, TheSimplifiedChartUsesTheMainlandsWords) {
  for (const char* charset : {"--utf8", "--gb18030"}) {
    SCOPED_TRACE(charset);
    const Outcome r = run({charset, "--simplified", "--hexagrams", "天山遯"}, "UTF-8", true);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string out =
        std::string(charset) == "--utf8" ? r.out : toUtf8From(r.out, "GB18030").value_or("");
    for (const char* word : {"公元 2024 年", "【六神】", "天山遁"})
      EXPECT_NE(out.find(word), std::string::npos) << word << "\n" << out;
    for (const char* word : {"西元", "六兽", "遯"})
      EXPECT_EQ(out.find(word), std::string::npos) << word;
  }
  const Outcome traditional = run({"--utf8", "--hexagrams", "天山遁"}, "UTF-8", true);
  for (const char* word : {"西元 2024 年", "【六獸】", "天山遯"})
    EXPECT_NE(traditional.out.find(word), std::string::npos) << word << "\n" << traditional.out;
}

// The pillars alone chart without the clock and without the data files, in every form; the
// same options with a moment's are refused before anything is printed.
TEST_F(RunTest, PillarsAloneNeedNoClockAndNoDataFiles) {
  std::filesystem::remove_all(dir_.path());  // no data file at all
  const std::vector<std::string> book = {"--month", "未", "--day", "庚子", "--hexagrams", "小畜"};
  const auto with = [&](std::vector<std::string> more) {
    more.insert(more.begin(), book.begin(), book.end());
    return run(more, "UTF-8", false);
  };
  const Outcome plain = with({"--big5"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(plain.err, "");
  EXPECT_NE(plain.out.find("　未月 庚子日 \n"_big5), std::string::npos) << toUtf8(plain.out);
  for (const std::vector<std::string>& form :
       {std::vector<std::string>{"--detail", "--use", "妻財"}, {"--json"}, {"--svg"}, {"--html"}}) {
    SCOPED_TRACE(form[0]);
    const Outcome o = with(form);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.out.find("2024"), std::string::npos);  // nothing of the clock's moment
  }
  const Outcome refused = with({"--at", "2024-03-01 10:30"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_NE(refused.err.find("--at"), std::string::npos);
}

}  // namespace
}  // namespace shiheng

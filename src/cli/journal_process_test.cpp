// The question and the journal through the built program, as a user runs it.
#include <gtest/gtest.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "cli/process_fixture.h"
#include "vocabulary/big5.h"

namespace shiheng {
namespace {

namespace fs = std::filesystem;
using testing::linesOf;
using testing::Result;

const std::string kQuestion = "這份工作能否談成？";
const std::vector<std::string> kCast = {"--lines", "877779", "--at", "2024-01-01 00:05"};

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A printed JSON document with the outcomes `journal show --json` adds as its last member.
std::string withOutcomes(const std::string& document, const std::string& outcomes) {
  return document.substr(0, document.size() - 3) + ",\n  \"outcomes\": " + outcomes + "\n}\n";
}

// Whether a message says `text` (UTF-8), in either character set that messages take.
bool says(const std::string& err, const std::string& text) {
  return err.find(text) != std::string::npos || toUtf8(err).find(text) != std::string::npos;
}

// Whether `text` holds a byte that a terminal takes as a command: a C0 control other than a line
// break, DEL, or a C1 control in UTF-8.
bool holdsControls(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if ((b < 0x20 && b != '\n') || b == 0x7F) return true;
    if (b == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0)
      return true;
  }
  return false;
}

class JournalProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("shiheng-journal-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    for (const char* year : {"2023.txt", "2024.txt"})
      fs::copy_file(fs::path(SHIHENG_DATA_DIR) / year, dir_ / year);
    journal_ = dir_ / "journal" / "journal.sqlite3";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The program with `args`, the journal at journal_, no locale: the chart into the pipe in Big5,
  // messages in UTF-8.
  Result run(std::vector<std::string> args, const std::function<void()>& setUp = {}) const {
    args.insert(args.begin(), SHIHENG_EXE);
    const std::string journal = journal_.string();
    return testing::runIn(dir_, args, [&] {
      setenv("SHIHENG_JOURNAL", journal.c_str(), 1);
      setenv("LC_ALL", "C", 1);
      if (setUp) setUp();
    });
  }
  Result run(std::vector<std::string> first, const std::vector<std::string>& more) const {
    first.insert(first.end(), more.begin(), more.end());
    return run(first);
  }

  fs::path dir_, journal_;
};

TEST_F(JournalProcessTest, TheQuestionGoesRightAfterTheTitle) {
  const Result plain = run(kCast);
  const Result asked = run({"--question", kQuestion}, kCast);
  EXPECT_EQ(asked.status, 0) << asked.err;
  const std::size_t title = plain.out.find('\n') + 1;
  EXPECT_EQ(asked.out, plain.out.substr(0, title) + std::string("占事：這份工作能否談成？\n"_big5) +
                           plain.out.substr(title))
      << toUtf8(asked.out);

  const Result utf8 = run({"--utf8", "--question", kQuestion}, kCast);
  EXPECT_EQ(linesOf(utf8.out).at(1), "占事：" + kQuestion);

  const Result json = run({"--json", "--question", kQuestion}, kCast);
  nlohmann::ordered_json doc = nlohmann::ordered_json::parse(json.out);
  EXPECT_EQ(std::next(doc.begin()).key(), "question");  // right after "format"
  EXPECT_EQ(doc["question"], kQuestion);
  doc.erase("question");
  EXPECT_EQ(doc.dump(2) + "\n", run({"--json"}, kCast).out);
}

TEST_F(JournalProcessTest, AQuestionTheChartCannotWriteIsRefused) {
  const Result big5 = run({"--question", "問財運😀"}, kCast);
  EXPECT_EQ(big5.status, 2);
  EXPECT_TRUE(big5.out.empty()) << toUtf8(big5.out);
  EXPECT_NE(big5.err.find("U+1F600"), std::string::npos) << big5.err;
  EXPECT_NE(big5.err.find("--utf8"), std::string::npos) << big5.err;

  EXPECT_EQ(linesOf(run({"--utf8", "--question", "問財運😀"}, kCast).out).at(1), "占事：問財運😀");
  EXPECT_EQ(nlohmann::json::parse(run({"--json", "--question", "問財運😀"}, kCast).out)["question"],
            "問財運😀");

  for (const char* bad : {"兩行\n問題", "\x1b[2J", "\xA4\xA4"}) {  // Big5 bytes in a UTF-8 locale
    SCOPED_TRACE(bad);
    const Result r = run({"--utf8", "--question", bad}, kCast);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find("--question"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
  }
}

TEST_F(JournalProcessTest, ShowGivesTheChartAsItWasPrinted) {
  struct Case {
    std::vector<std::string> save, show;
    bool pauses;
  };
  const Case cases[] = {
      {{"--question", kQuestion}, {}, true},
      {{"--utf8", "--question", kQuestion}, {"--utf8"}, true},
      {{"--utf8", "--question", "問財運😀"}, {"--utf8"}, true},
      {{}, {}, true},
      {{"--json", "--question", kQuestion}, {"--json"}, false},
      {{"--detail", "--question", kQuestion}, {"--detail"}, true},
      {{"--utf8", "--detail", "--question", "問財運😀"}, {"--utf8", "--detail"}, true},
      // The use god chosen is kept with the detail view and the JSON.
      {{"--detail", "--use", "妻財"}, {"--detail"}, true},
      {{"--json", "--use", "wealth"}, {"--json"}, false},
  };
  int id = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.save.empty() ? "plain" : c.save.back());
    std::vector<std::string> save = c.save;
    save.push_back("--save");
    const Result saved = run(save, kCast);
    ASSERT_EQ(saved.status, 0) << saved.err;
    ++id;
    // Messages in the locale's UTF-8, whatever the chart's character set.
    EXPECT_NE(saved.err.find("第 " + std::to_string(id) + " 號"), std::string::npos) << saved.err;
    std::vector<std::string> show = {"journal", "show", std::to_string(id)};
    show.insert(show.end(), c.show.begin(), c.show.end());
    const Result shown = run(show);
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.out, c.pauses ? saved.out : withOutcomes(saved.out, "[]")) << toUtf8(shown.out);
  }
  // Whichever form was printed, the detail view was kept with it.
  const std::pair<const char*, std::vector<std::string>> detailed[] = {
      {"4", {"--detail"}}, {"5", {"--detail", "--question", kQuestion}}};
  for (const auto& [saved, printed] : detailed) {
    SCOPED_TRACE(saved);
    const Result shown = run({"journal", "show", saved, "--detail"});
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.out, run(printed, kCast).out) << toUtf8(shown.out);
  }
  // The same cast at the same moment, saved again: the same bytes.
  ASSERT_EQ(run({"--save"}, kCast).status, 0);
  EXPECT_EQ(run({"journal", "show", std::to_string(id + 1)}).out,
            run({"journal", "show", "4"}).out);
  // A question the Big5 chart cannot write, shown in Big5: its code point in its place.
  for (const std::string big5 : {"--big5", ""}) {  // asked for, and into a pipe
    std::vector<std::string> args = {"journal", "show", "3"};
    if (!big5.empty()) args.push_back(big5);
    const Result r = run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(linesOf(r.out).at(1), std::string("占事：問財運"_big5) + "U+1F600");
  }
}

// The journal keeps one chart and shows it in either script; the question stays as it was typed.
TEST_F(JournalProcessTest, EitherScriptShowsTheSameSavedChart) {
  const Result saved = run({"--simplified", "--question", kQuestion, "--save"}, kCast);
  ASSERT_EQ(saved.status, 0) << saved.err;
  EXPECT_NE(saved.out.find("天风姤"), std::string::npos) << saved.out;  // UTF-8 into a pipe
  EXPECT_NE(saved.err.find("第 1 号"), std::string::npos) << saved.err;
  EXPECT_EQ(run({"journal", "show", "1", "--simplified"}).out, saved.out);
  EXPECT_EQ(run({"journal", "show", "1"}).out, run({"--question", kQuestion}, kCast).out);

  const Result list = run({"journal", "list", "--simplified"});
  EXPECT_NE(list.out.find("天风姤"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("泽风大过"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find(kQuestion), std::string::npos);
  const Result json = run({"journal", "list", "--json"}, [] { setenv("LANG", "zh_CN.UTF-8", 1); });
  EXPECT_NE(json.out.find("\"primary\":\"天風姤\""), std::string::npos)  // LC_ALL wins
      << json.out;
  EXPECT_NE(run({"journal", "list", "--json", "--simplified"}).out.find("\"primary\":\"天风姤\""),
            std::string::npos);
  // The JSON printed in Simplified is kept as the Traditional document.
  ASSERT_EQ(run({"--json", "--simplified", "--save"}, kCast).status, 0);
  EXPECT_EQ(run({"journal", "show", "2", "--json"}).out,
            withOutcomes(run({"--json"}, kCast).out, "[]"));
}

// A page split at its JSON block: the page around it, and the block.
std::pair<std::string, std::string> pageAndJson(const std::string& html) {
  const std::string open = "<script type=\"application/json\" id=\"chart\">\n";
  const std::size_t start = html.find(open);
  const std::size_t end = html.find("</script>", start);
  if (start == std::string::npos || end == std::string::npos) return {html, ""};
  return {html.substr(0, start) + html.substr(end),
          html.substr(start + open.size(), end - start - open.size())};
}

// The picture and the page of a saved chart are the chart made again from what was saved: the
// moment with its offset, the zone, the day boundary, the method, the use god and the margin,
// wherever and under whatever TZ they are shown; the page's JSON is `journal show --json`.
TEST_F(JournalProcessTest, ShowRedrawsTheSavedChartFromWhatWasSaved) {
  for (const char* year : {"2020.txt", "2021.txt"})
    fs::copy_file(fs::path(SHIHENG_DATA_DIR) / year, dir_ / year);
  const std::string journal = journal_.string();
  const struct {
    const char* what;
    const char* zone;
    std::string clock;  // an epoch for faketime, where the chart is cast at the clock's moment
    std::vector<std::string> args;
  } cases[] = {
      // Saved where the day turns at 23:00, between 23:00 and 24:00, with the use god and a margin
      // wide enough for the turns at 23:00 and 00:00.
      {"day from 23:00",
       "Asia/Taipei",
       "",
       {"--day-from", "23", "--at", "2024-01-01 23:30", "--lines", "877779", "--use", "妻財",
        "--margin", "40", "--question", "<問>"}},
      // Cast at 01:30 EST, the second showing of the hour that New York repeated on 2021-11-07.
      {"repeated hour", "America/New_York", std::to_string(1636266600), {"--numbers", "3", "5"}},
  };
  int id = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* document : {"--svg", "--html"}) {
      std::vector<std::string> args{SHIHENG_EXE, document, "--detail", "--save"};
      if (!c.clock.empty()) args.insert(args.begin(), {"faketime", "-f", c.clock});
      args.insert(args.end(), c.args.begin(), c.args.end());
      const Result saved = testing::runIn(dir_, args, [&] {
        setenv("SHIHENG_JOURNAL", journal.c_str(), 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        setenv("TZ", c.zone, 1);
        setenv("FAKETIME_FMT", "%s", 1);
      });
      ASSERT_EQ(saved.status, 0) << saved.err;
      const std::string n = std::to_string(++id);
      ASSERT_EQ(run({"journal", "outcome", n, "應驗"}).status, 0);
      // Shown without TZ, and under another zone.
      for (const auto& elsewhere : std::vector<std::function<void()>>{
               [] { unsetenv("TZ"); }, [] { setenv("TZ", "Europe/Berlin", 1); }}) {
        const Result shown = run({"journal", "show", n, document, "--detail"}, elsewhere);
        EXPECT_EQ(shown.status, 0) << shown.err;
        if (std::string_view(document) == "--svg") {
          EXPECT_EQ(shown.out, saved.out);
          continue;
        }
        const auto [page, json] = pageAndJson(shown.out);
        EXPECT_EQ(page, pageAndJson(saved.out).first);
        // The page writes each '<' as \u003c, so that the block stays closed.
        std::string shownJson = json;
        for (std::size_t at; (at = shownJson.find("\\u003c")) != std::string::npos;)
          shownJson.replace(at, 6, "<");
        EXPECT_EQ(shownJson, run({"journal", "show", n, "--json"}).out);
        EXPECT_NE(json.find("應驗"), std::string::npos);
      }
    }
  }
}

// A damaged row is not drawn, and the message says what is wrong with it.
TEST_F(JournalProcessTest, ShowSaysWhatIsWrongWithADamagedRow) {
  ASSERT_EQ(run({"--save"}, kCast).status, 0);
  const struct {
    const char* damage;
    const char* said;
  } cases[] = {
      {"UPDATE entry SET utc_offset = '+8h'", "UTC 偏移 +8h 不是"},
      {"UPDATE entry SET lines = '87777'", "爻 87777 不是"},
      {"UPDATE entry SET moment = '2024-13-01T00:05:00'", "時刻 2024-13-01T00:05:00 不是"},
      {"UPDATE entry SET day_pillar = '乙丑'", "四柱 乙丑 與"},
      {"UPDATE entry SET document = '{'", "JSON 文件已損壞"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.damage);
    const fs::path copy = dir_ / "damaged.sqlite3";
    fs::copy_file(journal_, copy, fs::copy_options::overwrite_existing);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(copy.c_str(), &db), SQLITE_OK);
    // The search index's triggers call the program's folding; any fold keeps them running here.
    sqlite3_create_function(
        db, "shiheng_fold", 1, SQLITE_UTF8, nullptr,
        [](sqlite3_context* f, int, sqlite3_value** v) { sqlite3_result_value(f, v[0]); }, nullptr,
        nullptr);
    EXPECT_EQ(sqlite3_exec(db, c.damage, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    const std::string path = copy.string();
    const Result shown =
        run({"journal", "show", "1", "--svg"}, [&] { setenv("SHIHENG_JOURNAL", path.c_str(), 1); });
    EXPECT_EQ(shown.status, 1);
    EXPECT_EQ(shown.out, "");
    EXPECT_TRUE(says(shown.err, c.said)) << toUtf8(shown.err);
    EXPECT_FALSE(says(shown.err, "TZ")) << toUtf8(shown.err);
  }
}

TEST_F(JournalProcessTest, ShowGivesEveryOutcomeWithItsTime) {
  ASSERT_EQ(run({"--save", "--question", kQuestion}, kCast).status, 0);
  const std::string chart = run({"journal", "show", "1", "--utf8"}).out;
  const std::string document = run({"--json", "--question", kQuestion}, kCast).out;
  // Outcomes of known times, through an import; two of them in one second.
  nlohmann::json line = nlohmann::json::parse(run({"journal", "export"}).out);
  line["outcomes"] = {{{"text", "談成了"}, {"recordedAt", "2024-03-05T08:00:00Z"}},
                      {{"text", "月底簽約\n第二行"}, {"recordedAt", "2024-03-05T08:00:00Z"}},
                      {{"text", "☯"}, {"recordedAt", "2024-12-31T16:30:59Z"}}};
  std::ofstream(dir_ / "outcomes.jsonl") << line.dump() << "\n";
  ASSERT_EQ(run({"journal", "import", "outcomes.jsonl"}).status, 0);

  EXPECT_EQ(run({"journal", "show", "1", "--utf8"}).out, chart +
                                                             "\n結果：\n"
                                                             "  2024-03-05 16:00  談成了\n"
                                                             "  2024-03-05 16:00  月底簽約\n"
                                                             "                    第二行\n"
                                                             "  2025-01-01 00:30  ☯\n");
  const Result big5 = run({"journal", "show", "1"});
  EXPECT_EQ(big5.status, 0);
  EXPECT_NE(big5.out.find("  2025-01-01 00:30  U+262F\n"), std::string::npos) << toUtf8(big5.out);
  EXPECT_EQ(run({"journal", "show", "1", "--json"}).out,
            withOutcomes(document, "[\n" + std::string(R"(    {
      "text": "談成了",
      "recordedAt": "2024-03-05T08:00:00Z"
    },
    {
      "text": "月底簽約\n第二行",
      "recordedAt": "2024-03-05T08:00:00Z"
    },
    {
      "text": "☯",
      "recordedAt": "2024-12-31T16:30:59Z"
    }
  ])")));
  // The latest: the last recorded; of one second, the last added.
  const nlohmann::json listed = nlohmann::json::parse(run({"journal", "list", "--json"}).out);
  EXPECT_EQ(listed["outcome"], "☯");
  line["outcomes"] = {{{"text", "又一則"}, {"recordedAt", "2024-12-31T16:30:59Z"}}};
  std::ofstream(dir_ / "outcomes.jsonl") << line.dump() << "\n";
  ASSERT_EQ(run({"journal", "import", "outcomes.jsonl"}).status, 0);
  EXPECT_EQ(nlohmann::json::parse(run({"journal", "list", "--json"}).out)["outcome"], "又一則");
}

// The cast of kCast reads wealth from the 寅 hidden under line 2 (its flying line 亥): 伏神
// (飛伏神章) lists 寅 and 巳, the clash of 亥.
TEST_F(JournalProcessTest, OutcomesWithTheirDatesCheckTheTiming) {
  ASSERT_EQ(run({"--save", "--use", "wealth"}, kCast).status, 0);
  ASSERT_EQ(run({"--save"}, kCast).status, 0);                     // no use god
  ASSERT_EQ(run({"--save", "--use", "wealth"}, kCast).status, 0);  // dated where no data is
  const auto outcome = [&](const char* id, const char* text, const char* on) {
    return run({"journal", "outcome", id, text, "--on", on});
  };
  // 甲寅 day of the 丙寅 month; 己巳, the day 小寒 begins at 04:49, counts in its month 乙丑; the
  // afternoon of 立春 before it begins at 16:27, still 乙丑 and 癸卯.
  for (const auto& [text, on] :
       {std::pair{"談成了", "2024-02-20"}, {"簽約", "2024-01-06"}, {"付款", "2024-02-04 15:00"}})
    ASSERT_EQ(outcome("1", text, on).status, 0);
  ASSERT_EQ(outcome("2", "也成了", "2024-02-20").status, 0);
  ASSERT_EQ(outcome("3", "次年", "2025-01-10").status, 0);

  // Refused, exit 2, nothing recorded: before the cast, a day no calendar shows.
  const std::string before = run({"journal", "export"}).out;
  const Result early = outcome("1", "x", "2023-12-31 23:00");
  EXPECT_EQ(early.status, 2);
  EXPECT_TRUE(says(early.err, "--on 「2023-12-31 23:00」早於第 1 號起卦的 2024-01-01 00:05"))
      << early.err;
  EXPECT_EQ(outcome("1", "x", "2024-02-30").status, 2);
  EXPECT_EQ(outcome("9", "x", "2024-02-20").status, 1);  // no such entry
  EXPECT_EQ(run({"journal", "export"}).out, before);

  const Result shown = run({"journal", "show", "1", "--utf8"});
  EXPECT_EQ(shown.status, 0) << shown.err;
  const std::string tail = shown.out.substr(shown.out.find("\n結果：\n"));
  const std::vector<std::string> lines = linesOf(tail);
  ASSERT_EQ(lines.size(), 17u) << tail;
  EXPECT_EQ(lines[3], "    應於 2024-02-20");
  EXPECT_EQ(lines[4], "      日 甲寅  寅：靜而逢值逢沖（二爻）、伏神（二爻）") << tail;
  EXPECT_EQ(lines[5], "      月 丙寅  寅：靜而逢值逢沖（二爻）、伏神（二爻）") << tail;
  EXPECT_EQ(lines[6], "      年 甲辰  不在所列的應期");
  EXPECT_EQ(lines[8], "    應於 2024-01-06");
  EXPECT_EQ(lines[9], "      日 己巳  巳：世衰元靜，必然是元氣逢沖（二爻）、伏神（二爻）") << tail;
  EXPECT_EQ(lines[10], "      月 乙丑  不在所列的應期");
  EXPECT_EQ(lines[13], "    應於 2024-02-04 15:00");
  EXPECT_EQ(lines[14], "      日 戊戌  不在所列的應期");
  EXPECT_EQ(lines[16], "      年 癸卯  不在所列的應期");
  // The same in the document, beside each outcome's date.
  const nlohmann::json document =
      nlohmann::json::parse(run({"journal", "show", "1", "--json"}).out);
  EXPECT_EQ(document["outcomes"][0]["cameOn"], "2024-02-20");
  EXPECT_EQ(
      document["outcomes"][0]["timing"]["day"],
      nlohmann::json::parse(R"({"stemBranch":"甲寅","rules":[{"rule":"stillValueClash","line":2},)"
                            R"({"rule":"hiddenSpirit","line":2}]})"));
  EXPECT_EQ(document["outcomes"][2]["cameOn"], "2024-02-04T15:00");
  EXPECT_EQ(document["outcomes"][2]["timing"]["year"],
            nlohmann::json::parse(R"({"stemBranch":"癸卯","rules":[]})"));
  EXPECT_TRUE(says(run({"journal", "show", "2", "--utf8"}).out,
                   "    應於 2024-02-20；存下時沒有用神，不論應期\n"));
  // Where the year's data file is missing: the chart and its outcomes, then why not, exit 1.
  const Result unchecked = run({"journal", "show", "3"});
  EXPECT_EQ(unchecked.status, 1);
  EXPECT_TRUE(unchecked.out.ends_with(std::string("次年\n"_big5))) << toUtf8(unchecked.out);
  EXPECT_TRUE(says(unchecked.err, "2025.txt")) << unchecked.err;

  const Result stats = run({"journal", "stats", "--utf8"});
  EXPECT_EQ(stats.status, 1);
  EXPECT_EQ(stats.out,
            "有日期的結果 5 則，核對應期 3 則，存下時沒有用神 1 則，無法核對 1 則。\n"
            "\n"
            "                                  日    月    年\n"
            "落在所列的應期                     2     1     0\n"
            "  靜而逢值逢沖                     1     1     0\n"
            "  世衰元靜，必然是元氣逢沖         1     0     0\n"
            "  伏神                             2     1     0\n"
            "日月年都不在所列的應期             1\n");
  EXPECT_TRUE(says(stats.err, "第 3 號")) << stats.err;
  const nlohmann::json json = nlohmann::json::parse(run({"journal", "stats", "--json"}).out);
  EXPECT_EQ(json["dated"], 5);
  EXPECT_EQ(json["checked"], 3);
  EXPECT_EQ(json["withoutUseGod"], 1);
  EXPECT_EQ(json["unchecked"], 1);
  EXPECT_EQ(json["listed"], nlohmann::json::parse(R"({"day":2,"month":1,"year":0})"));
  EXPECT_EQ(json["byRule"][15],
            nlohmann::json::parse(R"({"rule":"hiddenSpirit","day":2,"month":1,"year":0})"));
  EXPECT_EQ(json["none"], 1);
}

TEST_F(JournalProcessTest, AFailedSaveStillPrintsTheChart) {
  fs::create_directories(journal_.parent_path());
  std::ofstream(journal_) << "not a database\n";
  const Result plain = run(kCast);
  const Result r = run({"--save"}, kCast);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, plain.out);
  EXPECT_NE(r.err.find("不是 SQLite 資料庫"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("沒有存入日誌"), std::string::npos) << r.err;
  EXPECT_EQ(readFile(journal_), "not a database\n");

  const Result json = run({"--json", "--save"}, kCast);
  EXPECT_EQ(json.status, 1);
  EXPECT_EQ(json.out, run({"--json"}, kCast).out);
}

TEST_F(JournalProcessTest, TwentyConcurrentSavesAllLand) {
  std::vector<pid_t> children;
  for (int i = 0; i < 20; ++i) {
    const pid_t pid = fork();
    if (pid == 0) {
      const int devNull = open("/dev/null", O_RDWR);
      dup2(devNull, 0);
      dup2(devNull, 1);
      dup2(devNull, 2);
      if (chdir(dir_.c_str()) != 0) _exit(126);
      setenv("SHIHENG_JOURNAL", journal_.c_str(), 1);
      setenv("TZ", "Asia/Taipei", 1);
      const std::string question = "第 " + std::to_string(i) + " 問";
      execl(SHIHENG_EXE, SHIHENG_EXE, "--utf8", "--save", "--question", question.c_str(), "--at",
            "2024-01-01 00:05", static_cast<char*>(nullptr));
      _exit(127);
    }
    children.push_back(pid);
  }
  for (const pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  const Result list = run({"journal", "list", "--json"});
  std::set<std::int64_t> ids;
  std::set<std::string> questions;
  for (const std::string& line : linesOf(list.out)) {
    const nlohmann::json entry = nlohmann::json::parse(line);
    ids.insert(entry["id"].get<std::int64_t>());
    questions.insert(entry["question"].get<std::string>());
  }
  EXPECT_EQ(ids.size(), 20u);
  EXPECT_EQ(questions.size(), 20u);
}

TEST_F(JournalProcessTest, ListOutcomeExportImportDelete) {
  for (const char* at : {"2024-01-01 00:05", "2024-03-01 10:30", "2024-02-01 12:00"})
    ASSERT_EQ(
        run({"--save", "--lines", "877779", "--question", std::string("問 ") + at, "--at", at})
            .status,
        0);
  // Each confirmation on standard error, in the locale's character set, as --save's.
  const Result outcome = run({"journal", "outcome", "2", "月底", "談成了"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "shiheng: 已記下第 2 號的結果。\n");

  const Result list = run({"journal", "list", "--utf8"});
  const std::vector<std::string> rows = linesOf(list.out);
  ASSERT_EQ(rows.size(), 3u) << list.out;
  EXPECT_EQ(rows[0], "   2  2024-03-01 10:30  天風姤　 →  澤風大過  有結果  問 2024-03-01 10:30");
  EXPECT_TRUE(rows[1].starts_with("   3  2024-02-01 12:00")) << rows[1];
  EXPECT_TRUE(rows[2].starts_with("   1  2024-01-01 00:05")) << rows[2];

  const nlohmann::json first =
      nlohmann::json::parse(linesOf(run({"journal", "list", "--json"}).out)[0]);
  EXPECT_EQ(first["id"], 2);
  EXPECT_EQ(first["moment"], "2024-03-01T10:30:00+08:00");  // as the chart's JSON has it
  EXPECT_EQ(first["question"], "問 2024-03-01 10:30");
  EXPECT_EQ(first["outcome"], "月底 談成了");
  EXPECT_EQ(linesOf(run({"journal", "list", "--search", "談成"}).out).size(), 1u);
  // Either script finds the other.
  EXPECT_EQ(run({"journal", "list", "--utf8", "--search", "天风姤"}).out, list.out);
  EXPECT_EQ(linesOf(run({"journal", "list", "--utf8", "--search", "问 2024-03"}).out),
            std::vector<std::string>{rows[0]});
  EXPECT_EQ(linesOf(run({"journal", "list", "--since", "2024-02-01"}).out).size(), 2u);

  const Result exported = run({"journal", "export"});
  EXPECT_EQ(exported.status, 0);
  ASSERT_EQ(linesOf(exported.out).size(), 3u);
  std::ofstream(dir_ / "export.jsonl", std::ios::binary) << exported.out;

  // Into another journal, from a file and again from standard input: the same bytes out.
  const fs::path main = journal_;
  journal_ = dir_ / "copy.sqlite3";
  const Result imported = run({"journal", "import", "export.jsonl"});
  EXPECT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(imported.out, "");
  EXPECT_EQ(imported.err, "shiheng: 匯入 3 條新的條目、1 則新的結果。\n");
  const Result again = run({"journal", "import", "-"}, [&] {
    const int file = open((dir_ / "export.jsonl").c_str(), O_RDONLY);
    dup2(file, 0);
  });
  EXPECT_EQ(again.err, "shiheng: 匯入 0 條新的條目、0 則新的結果。\n");
  // A closed standard input is not an empty one.
  const Result closed = run({"journal", "import", "-"}, [] { close(0); });
  EXPECT_EQ(closed.status, 1);
  EXPECT_TRUE(says(closed.err, "沒有標準輸入可讀")) << closed.err;
  EXPECT_EQ(run({"journal", "export"}).out, exported.out);
  EXPECT_EQ(run({"journal", "show", "2"}).out, [&] {
    journal_ = main;
    return run({"journal", "show", "2"}).out;
  }());

  const Result deleted = run({"journal", "delete", "2"});
  EXPECT_EQ(deleted.status, 0);
  EXPECT_EQ(deleted.err, "shiheng: 已刪除第 2 號。\n");
  EXPECT_EQ(linesOf(run({"journal", "list"}).out).size(), 2u);
  EXPECT_EQ(run({"journal", "show", "2"}).status, 1);
}

TEST_F(JournalProcessTest, BadJournalInputChangesNothing) {
  ASSERT_EQ(run({"--save"}, kCast).status, 0);
  std::ofstream(dir_ / "bad.jsonl") << run({"journal", "export"}).out << "{\"key\": 1}\n";
  const std::string before = run({"journal", "export"}).out;
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const Case cases[] = {
      {{"journal", "show", "9"}, 1, "沒有第 9 號"},
      {{"journal", "outcome", "9", "x"}, 1, "沒有第 9 號"},
      {{"journal", "delete", "9"}, 1, "沒有第 9 號"},
      {{"journal", "show", "abc"}, 2, "abc"},
      {{"journal", "delete", "-1"}, 2, "-1"},
      {{"journal", "outcome", "1"}, 2, "outcome"},
      {{"journal", "import", "bad.jsonl"}, 1, "第 2 行"},
      {{"journal", "import", "missing.jsonl"}, 1, "missing.jsonl"},
      {{"journal", "list", "--since", "2024-13-01"}, 2, "2024-13-01"},
      {{"journal"}, 2, "journal"},
      {{"journal", "list", "--lines", "877779"}, 2, "--lines"},
      {{"--save", "journal", "list"}, 2, "--save"},
      {{"journal", "show", "1", "--json", "--detail"}, 2, "--detail"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const Result r = run(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  EXPECT_EQ(run({"journal", "export"}).out, before);

  // A journal of a newer schema, and a read-only one.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(journal_.c_str(), &db), SQLITE_OK);
  sqlite3_exec(db, "PRAGMA user_version = 9", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  const std::string bytes = readFile(journal_);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"journal", "list"}, {"--save", "--at", "2024-01-01 00:05"}}) {
    const Result r = run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("來自較新的 shiheng"), std::string::npos) << r.err;
  }
  EXPECT_EQ(readFile(journal_), bytes);
}

TEST_F(JournalProcessTest, HostileImportsAreRefusedWhole) {
  ASSERT_EQ(run({"--save"}, kCast).status, 0);
  const std::string good = run({"journal", "export"}).out;
  journal_ = dir_ / "other.sqlite3";
  const auto nested = [](std::size_t depth, const std::string& inside) {
    return std::string(depth, '[') + inside + std::string(depth, ']');
  };
  // `good` with `field` (a string) replaced by raw JSON.
  const auto withRaw = [&](const char* field, const std::string& raw) {
    nlohmann::ordered_json line = nlohmann::ordered_json::parse(good);
    line[field] = "@";
    std::string text = line.dump();
    return text.replace(text.find("\"@\""), 3, raw);
  };
  const struct {
    const char* name;
    std::string line;
    const char* message;
  } cases[] = {
      {"a field nested 100,000 deep", withRaw("zone", nested(100000, "")), "巢狀超過 64 層"},
      {"a document nested 50,000 deep", withRaw("document", "{\"a\":" + nested(50000, "1") + "}"),
       "巢狀超過 64 層"},
      {"C1 controls in the document", withRaw("document", "{\"q\":\"\\u009b2J\\u009d0;x\\u009c\"}"),
       "\"document\" 含有控制字元"},
      {"an impossible moment", withRaw("moment", "\"2024-13-45T25:61:61\""), "\"moment\""},
      {"a line past the bound", good.substr(0, good.size() - 1) + std::string(16 << 20, ' '),
       "長於 16 MiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(dir_ / "hostile.jsonl", std::ios::binary) << good << c.line << "\n" << good;
    const Result r = run({"journal", "import", "hostile.jsonl"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(says(r.err, "「hostile.jsonl」 第 2 行：")) << toUtf8(r.err);
    EXPECT_TRUE(says(r.err, c.message)) << toUtf8(r.err);
    EXPECT_EQ(run({"journal", "export"}).out, "");
  }
}

TEST_F(JournalProcessTest, ADamagedJournalNeverWritesRawControls) {
  ASSERT_EQ(run({"--save", "--question", kQuestion}, kCast).status, 0);
  ASSERT_EQ(run({"journal", "outcome", "1", "成"}).status, 0);
  // Bytes that only a damaged (or hand-edited) journal holds, written by a program that keeps the
  // search index as the journal's triggers ask.
  sqlite3* db = nullptr;
  const auto openRaw = [&] {
    ASSERT_EQ(sqlite3_open(journal_.c_str(), &db), SQLITE_OK);
    sqlite3_create_function(
        db, "shiheng_fold", 1, SQLITE_UTF8, nullptr,
        [](sqlite3_context* c, int, sqlite3_value** v) { sqlite3_result_value(c, v[0]); }, nullptr,
        nullptr);
  };
  openRaw();
  ASSERT_EQ(sqlite3_exec(db,
                         "UPDATE entry SET question = '問' || char(27) || ']0;x' || char(7) || "
                         "char(155) || '2J' || char(127), zone = 'Asia/' || char(157), "
                         "primary_hexagram = primary_hexagram || char(27) || '[2J', "
                         "document = replace(document, '\"Asia/Taipei\"', '\"' || char(156) || "
                         "'\"'); UPDATE outcome SET text = '成' || char(27) || '[2J' || char(133)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"journal", "list"},
                                             {"journal", "list", "--utf8"},
                                             {"journal", "list", "--json"},
                                             {"journal", "show", "1"},
                                             {"journal", "show", "1", "--utf8"},
                                             {"journal", "show", "1", "--json"},
                                             {"journal", "export"}}) {
    SCOPED_TRACE(args.back());
    const Result r = run(args);
    EXPECT_EQ(r.status, 0) << toUtf8(r.err);
    EXPECT_FALSE(holdsControls(r.out)) << r.out;
    EXPECT_FALSE(holdsControls(r.err)) << r.err;
  }
  EXPECT_NE(run({"journal", "show", "1", "--utf8"}).out.find("占事：問\\x1B]0;x\\x07\\xC2\\x9B2J"),
            std::string::npos);

  // The chart itself is shown byte for byte or not at all.
  openRaw();
  sqlite3_exec(db, "UPDATE entry SET chart = chart || x'1b5b324a', document = 'x'", nullptr,
               nullptr, nullptr);
  sqlite3_close(db);
  for (const char* form : {"--utf8", "--json"}) {
    SCOPED_TRACE(form);
    const Result r = run({"journal", "show", "1", form});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(says(r.err, "日誌第 1 號存下的")) << r.err;
    EXPECT_TRUE(says(r.err, "已損壞")) << r.err;
  }
}

// Exits 77 when it cannot: the run's own mount namespace, where the folder is mounted read-only
// (it takes root, or a user namespace).
void mountReadOnly(const fs::path& folder) {
  if (unshare(CLONE_NEWNS) != 0 ||
      mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
      mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
    _exit(77);
}

class ReadOnlyJournalTest : public JournalProcessTest {
 protected:
  const std::vector<std::vector<std::string>> kReads = {
      {"journal", "list"}, {"journal", "show", "1"}, {"journal", "export"}};

  void SetUp() override {
    JournalProcessTest::SetUp();
    ASSERT_EQ(run({"--save", "--question", kQuestion}, kCast).status, 0);
    ASSERT_EQ(run({"journal", "outcome", "1", "成"}).status, 0);
    for (const auto& args : kReads) {
      const Result r = run(args);
      ASSERT_EQ(r.status, 0) << r.err;
      read_.push_back(r.out);
    }
  }

  // The reading commands read it as before, the writing ones say why they cannot, and the
  // folder and the journal stay as they were.
  void expectReadOnly(const std::function<Result(std::vector<std::string>)>& runThere) {
    const std::string bytes = readFile(journal_);
    for (std::size_t k = 0; k < kReads.size(); ++k) {
      const Result r = runThere(kReads[k]);
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.out, read_[k]) << kReads[k][1];
    }
    const Result write = runThere({"journal", "outcome", "1", "又一則"});
    EXPECT_EQ(write.status, 1);
    EXPECT_TRUE(says(write.err, "唯讀")) << toUtf8(write.err);
    EXPECT_EQ(readFile(journal_), bytes);
    EXPECT_EQ(
        std::distance(fs::directory_iterator(journal_.parent_path()), fs::directory_iterator()), 1);
  }

  testing::Process process(std::vector<std::string> args) const {
    args.insert(args.begin(), SHIHENG_EXE);
    return {.argv = args,
            .dir = dir_,
            .env = {{"SHIHENG_JOURNAL", journal_.string()}, {"LC_ALL", "C"}}};
  }

  std::vector<std::string> read_;
};

TEST_F(ReadOnlyJournalTest, InAFolderThatCannotBeWritten) {
  const fs::path folder = journal_.parent_path();
  // As root, every permission passes: the runs are made as nobody, who owns the journal.
  const bool root = getuid() == 0;
  if (root) {
    for (const fs::path& p : {folder, journal_}) ASSERT_EQ(chown(p.c_str(), 65534, 65534), 0);
  }
  ASSERT_EQ(chmod(folder.c_str(), 0500), 0);
  expectReadOnly([&](std::vector<std::string> args) {
    testing::Process p = process(std::move(args));
    p.asNobody = root;
    return p.run();
  });
  chmod(folder.c_str(), 0700);
}

TEST_F(ReadOnlyJournalTest, OnAReadOnlyMount) {
  const fs::path folder = journal_.parent_path();
  const auto runThere = [&](std::vector<std::string> args) {
    testing::Process p = process(std::move(args));
    p.setUp = [&] { mountReadOnly(folder); };
    return p.run();
  };
  if (runThere({"--version"}).status == 77)
    GTEST_SKIP() << "no read-only mount can be made here: it takes root or a user namespace";
  expectReadOnly(runThere);
}

TEST_F(JournalProcessTest, AJournalPathThatIsNotAFileIsRefused) {
  fs::create_directories(journal_.parent_path());
  ASSERT_EQ(mkfifo(journal_.c_str(), 0600), 0);
  const Result r = run({"--json", "--save"}, kCast);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, run({"--json"}, kCast).out);
  EXPECT_TRUE(says(r.err, "不是一般的檔案")) << r.err;
  EXPECT_EQ(run({"journal", "list"}).status, 1);
  EXPECT_EQ(std::distance(fs::directory_iterator(journal_.parent_path()), fs::directory_iterator()),
            1);
}

TEST_F(JournalProcessTest, TheJournalLivesWhereTheEnvironmentSays) {
  const auto saveWith = [&](const char* xdg, const char* home) {
    return testing::runIn(dir_, {SHIHENG_EXE, "--save", "--at", "2024-01-01 00:05"}, [&] {
      unsetenv("SHIHENG_JOURNAL");
      xdg ? setenv("XDG_DATA_HOME", xdg, 1) : unsetenv("XDG_DATA_HOME");
      home ? setenv("HOME", home, 1) : unsetenv("HOME");
    });
  };
  const std::string xdg = (dir_ / "xdg").string(), home = (dir_ / "home").string();
  EXPECT_EQ(saveWith(xdg.c_str(), home.c_str()).status, 0);
  EXPECT_EQ(saveWith(nullptr, home.c_str()).status, 0);
  for (const fs::path& file :
       {dir_ / "xdg/shiheng/journal.sqlite3", dir_ / "home/.local/share/shiheng/journal.sqlite3"}) {
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0) << file;
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(file.parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
  }
  const Result nowhere = saveWith(nullptr, nullptr);
  EXPECT_EQ(nowhere.status, 1);
  EXPECT_NE(nowhere.out.find("西元"_big5), std::string::npos);
}

}  // namespace
}  // namespace shiheng

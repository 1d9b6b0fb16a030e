// The journal against real SQLite files in temporary folders.
#include "journal/journal.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "calendar/solar_term_fixture.h"
#include "chart/chart.h"
#include "journal/location.h"
#include "reading/reading.h"
#include "render/json_chart.h"
#include "render/text_chart.h"
#include "vocabulary/big5.h"
#include "vocabulary/names.h"

namespace shiheng {
namespace {

namespace fs = std::filesystem;
using testing::TempDirectory;

// A real chart's printed forms, at `minute` past midnight on 2024-01-01.
JournalEntry sampleEntry(int minute, std::string question = "這份工作能否談成？") {
  const DatedMoment dated{boost::posix_time::time_from_string("2024-01-01 00:00:00") +
                              boost::posix_time::minutes(minute),
                          {stemBranchOf("癸卯"_big5), stemBranchOf("甲子"_big5),
                           stemBranchOf("甲子"_big5), stemBranchOf("甲子"_big5)}};
  const Chart chart = makeChart(dated, {3, 1, 1, 1, 1, minute % 4});
  std::ostringstream text;
  printTitle(text);
  printChart(text, chart);
  JournalEntry e;
  e.savedAt = utcTimestamp(1704038400 + minute * 60);
  e.moment = boost::posix_time::to_iso_extended_string(*dated.moment);
  e.zone = "Asia/Taipei";
  e.utcOffset = "+08:00";
  e.question = std::move(question);
  e.lines = lineNumbersOf(chart.values);
  e.pillars = {"癸卯", "甲子", "甲子", "甲子"};
  e.primary = name(chart.primary.hexagram, Script::traditional);
  e.changed = name(chart.changed.hexagram, Script::traditional);
  e.document = chartJson(chart, makeReading(chart));
  e.chart = text.str();
  return e;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string exported(const Journal& journal) {
  std::ostringstream out;
  journal.exportAll(out);
  return out.str();
}

// Runs SQL on a file with SQLite alone, as another program would.
void rawSql(const fs::path& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
  sqlite3_free(error);
  sqlite3_close(db);
}

// The message of the JournalError that `f` throws, or "" when it throws none.
std::string failure(const std::function<void()>& f) {
  try {
    f();
  } catch (const JournalError& e) {
    return e.what();
  }
  return "";
}

bool contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

unsigned modeOf(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0xFFFF;
}

class JournalTest : public ::testing::Test {
 protected:
  fs::path file() const { return dir_.path() / "journal.sqlite3"; }
  Journal open() const { return Journal::open(file(), Journal::Access::kWrite); }

  TempDirectory dir_;
};

TEST_F(JournalTest, AnEntryReadsBackAsSaved) {
  Journal journal = open();
  JournalEntry saved = sampleEntry(5);
  saved.detail = std::string("細節"_big5);
  const std::int64_t id = journal.save(saved);
  journal.addOutcome(id, {"十天後談成了", "2024-01-11T03:00:00Z"});
  journal.addOutcome(id, {"月底簽約", "2024-01-30T03:00:00Z"});

  const JournalEntry e = Journal::open(file(), Journal::Access::kRead).entry(id);
  EXPECT_EQ(e.id, id);
  EXPECT_EQ(e.key.size(), 36u);
  EXPECT_EQ(e.chart, saved.chart);
  EXPECT_EQ(e.detail, saved.detail);
  EXPECT_EQ(e.document, saved.document);
  EXPECT_EQ(e.question, saved.question);
  EXPECT_EQ(e.pillars, saved.pillars);
  EXPECT_EQ(std::tie(e.moment, e.zone, e.utcOffset, e.lines, e.primary, e.changed, e.savedAt),
            std::tie(saved.moment, saved.zone, saved.utcOffset, saved.lines, saved.primary,
                     saved.changed, saved.savedAt));
  ASSERT_EQ(e.outcomes.size(), 2u);
  EXPECT_EQ(e.outcomes[0].text, "十天後談成了");
  EXPECT_EQ(e.outcomes[1].recordedAt, "2024-01-30T03:00:00Z");
}

TEST_F(JournalTest, ListsNewestMomentFirstAndFilters) {
  Journal journal = open();
  const std::int64_t late = journal.save(sampleEntry(91, "搬家吉凶"));
  const std::int64_t early = journal.save(sampleEntry(10, "100% 成_功？"));
  const std::int64_t middle = journal.save(sampleEntry(48, ""));
  journal.addOutcome(middle, {"搬了，一切平安", "2024-02-01T00:00:00Z"});
  journal.addOutcome(middle, {"半年後仍平安", "2024-07-01T00:00:00Z"});

  const auto ids = [&](const JournalFilter& filter) {
    std::vector<std::int64_t> out;
    for (const JournalSummary& s : journal.list(filter)) out.push_back(s.id);
    return out;
  };
  EXPECT_EQ(ids({}), (std::vector<std::int64_t>{late, middle, early}));
  EXPECT_EQ(ids({"搬", ""}), (std::vector<std::int64_t>{late, middle}));  // question or outcome
  EXPECT_EQ(ids({"%", ""}), (std::vector<std::int64_t>{early}));          // taken literally
  EXPECT_EQ(ids({"n_", ""}), (std::vector<std::int64_t>{}));
  EXPECT_EQ(ids({"澤風大過", ""}), (std::vector<std::int64_t>{late, middle}));  // a hexagram
  EXPECT_EQ(ids({"", "2024-01-01"}).size(), 3u);
  EXPECT_EQ(ids({"", "2024-01-02"}).size(), 0u);

  const JournalSummary row = journal.list({})[1];
  EXPECT_EQ(row.outcomeCount, 2);
  EXPECT_EQ(row.latestOutcome, "半年後仍平安");
  EXPECT_EQ(row.moment, "2024-01-01T00:48:00");
  EXPECT_FALSE(journal.list({})[0].latestOutcome);
}

TEST_F(JournalTest, ExportImportExportGivesTheSameBytes) {
  {
    Journal journal = open();
    const std::int64_t id = journal.save(sampleEntry(5));
    journal.addOutcome(id, {"成了", "2024-01-11T03:00:00Z"});
    JournalEntry withDetail = sampleEntry(7, "問\"引號\"與\\斜線");
    withDetail.detail = std::string("細節第一行\n"_big5);
    journal.save(withDetail);
    journal.save(sampleEntry(9, ""));
  }
  const std::string first = exported(Journal::open(file(), Journal::Access::kRead));
  ASSERT_EQ(std::count(first.begin(), first.end(), '\n'), 3);

  TempDirectory other;
  Journal copy = Journal::open(other.path() / "j.sqlite3", Journal::Access::kWrite);
  std::istringstream in(first);
  const ImportCount count = copy.importLines(in, "export.jsonl");
  EXPECT_EQ(count.entries, 3);
  EXPECT_EQ(count.outcomes, 1);
  EXPECT_EQ(exported(copy), first);

  // Twice, or back into the journal it came from: nothing new.
  for (Journal* target : {&copy}) {
    std::istringstream again(first);
    const ImportCount none = target->importLines(again, "export.jsonl");
    EXPECT_EQ(none.entries + none.outcomes, 0);
    EXPECT_EQ(exported(*target), first);
  }
  Journal original = open();
  std::istringstream back(first);
  EXPECT_EQ(original.importLines(back, "-").entries, 0);
  EXPECT_EQ(exported(original), first);

  // What the copy shows is what was printed.
  const JournalEntry shown = copy.entry(copy.list({})[1].id);
  EXPECT_EQ(shown.chart, sampleEntry(7).chart);
  EXPECT_EQ(shown.detail, std::string("細節第一行\n"_big5));
  EXPECT_EQ(shown.document, sampleEntry(7).document);
}

TEST_F(JournalTest, ImportAddsNewOutcomesToKnownEntries) {
  Journal journal = open();
  const std::int64_t id = journal.save(sampleEntry(5));
  std::string line = exportLine(journal.entry(id));
  JournalEntry later = journal.entry(id);
  later.outcomes.push_back({"應驗", "2024-03-01T00:00:00Z"});
  std::istringstream in(exportLine(later) + "\n" + line + "\n");
  const ImportCount count = journal.importLines(in, "x");
  EXPECT_EQ(count.entries, 0);
  EXPECT_EQ(count.outcomes, 1);
  EXPECT_EQ(journal.entry(id).outcomes.size(), 1u);
  EXPECT_EQ(journal.list({}).size(), 1u);
}

TEST_F(JournalTest, AMalformedImportLineIsNamedAndNothingIsImported) {
  Journal journal = open();
  journal.save(sampleEntry(1));
  const std::string before = exported(journal);
  const nlohmann::json good = nlohmann::json::parse(exportLine(sampleEntry(3)));
  const auto with = [&](const char* field, nlohmann::json value) {
    nlohmann::json line = good;
    line["key"] = newEntryKey();
    if (value.is_discarded()) {
      line.erase(field);
    } else {
      line[field] = value;
    }
    return line.dump();
  };
  const nlohmann::json missing = nlohmann::json(nlohmann::json::value_t::discarded);
  const auto nested = [](std::size_t depth, const std::string& inside) {
    return std::string(depth, '[') + inside + std::string(depth, ']');
  };
  std::string zeros = "0";
  for (int i = 0; i < 200000; ++i) zeros += ",0";
  // A line as text, with `field` replaced by raw JSON.
  const auto withRaw = [&](const char* field, const std::string& raw) {
    std::string line = with(field, "@");
    return line.replace(line.find("\"@\""), 3, raw);
  };
  const auto recorded = [](const char* when) {
    return nlohmann::json::array({nlohmann::json::object({{"text", "x"}, {"recordedAt", when}})});
  };
  const auto cameOn = [](nlohmann::json date) {
    return nlohmann::json::array({nlohmann::json::object(
        {{"text", "x"}, {"recordedAt", "2024-03-06T00:00:00Z"}, {"cameOn", date}})});
  };
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"{\"key\": ", "不是一個 JSON 物件"},
      {"[1, 2]", "不是一個 JSON 物件"},
      {with("moment", missing), "\"moment\""},
      {with("moment", "2024-01-01 00:05"), "\"moment\""},
      {with("key", "../../etc"), "\"key\""},
      {with("lines", "877775"), "\"lines\""},
      {with("question", 7), "\"question\""},
      {with("pillars", {{"year", "甲子"}}), "\"month\""},
      {with("outcomes", nlohmann::json::array({nlohmann::json::object({{"text", "x"}})})),
       "\"recordedAt\""},
      {with("document", "{}"), "\"document\""},
      {with("chart", "😀"), "\"chart\""},
      {with("detail", missing), "\"detail\""},
      {with("question", "\x1b]0;owned\x07"), "\"question\""},
      {with("chart", "\x1b[2J"), "\"chart\""},
      {with("outcomes", nlohmann::json::array(
                            {nlohmann::json::object({{"text",
                                                      "\xC2\x9B"
                                                      "2J"},
                                                     {"recordedAt", "2024-01-01T00:00:00Z"}})})),
       "\"text\""},
      // Times that no calendar or clock shows.
      {with("moment", "2024-13-45T25:61:61"), "\"moment\""},
      {with("moment", "2023-02-29T10:30:00"), "\"moment\""},
      {with("moment", "2024-04-31T10:30:00"), "\"moment\""},
      {with("moment", "2024-03-01T24:00:00"), "\"moment\""},
      {with("savedAt", "0000-00-00T00:00:00Z"), "\"savedAt\""},
      {with("savedAt", "2024-01-01T00:00:60Z"), "\"savedAt\""},
      {with("outcomes", recorded("1900-02-29T00:00:00Z")), "\"recordedAt\""},
      {with("outcomes", cameOn("2024-02-30")), "\"cameOn\""},
      {with("outcomes", cameOn("2024-03-05 14:30")), "\"cameOn\""},
      {with("outcomes", cameOn("2024-03-05T24:00")), "\"cameOn\""},
      {with("outcomes", cameOn(5)), "\"cameOn\""},
      {with("utcOffset", "+8"), "\"utcOffset\""},
      {with("utcOffset", "+24:00"), "\"utcOffset\""},
      // Nesting that would overflow the stack, and a document that is not what was read.
      {withRaw("zone", nested(100000, "")), "64"},
      {withRaw("document", "{\"a\":" + nested(50000, "1") + "}"), "64"},
      {withRaw("document", "{\"a\":" + nested(60, zeros) + "}"), "\"document\""},
      {withRaw("document", "{\"a\":1,\"a\":2}"), "重複"},
      {withRaw("question", "\"a\",\"question\":\"b\""), "重複"},
      // Controls that a terminal runs, in the document as in any field.
      {with("document", {{"question",
                          "\xC2\x9B"
                          "2J"}}),
       "\"document\""},
      {with("document", {{"a\x7F", 1}}), "\"document\""},
      {with("document", {{"a", {{"b", nlohmann::json::array({"\x1b]0;x\x07"})}}}}), "\"document\""},
  };
  for (const auto& [bad, field] : cases) {
    SCOPED_TRACE(bad.substr(0, 200));
    std::istringstream in(with("question", "好的一行") + "\n\n" + bad + "\n" + with("zone", "x"));
    const std::string message = failure([&] { journal.importLines(in, "old.jsonl"); });
    EXPECT_TRUE(contains(message, "old.jsonl 第 3 行："_big5)) << toUtf8(message);
    EXPECT_TRUE(contains(toUtf8(message), field)) << toUtf8(message);
    EXPECT_EQ(exported(journal), before);
  }
}

TEST_F(JournalTest, ImportReadsRealTimesAndLinesUpToTheBound) {
  Journal journal = open();
  nlohmann::json line = nlohmann::json::parse(exportLine(sampleEntry(3)));
  line["key"] = newEntryKey();
  line["moment"] = "2024-02-29T23:59:59";
  line["savedAt"] = "2000-02-29T00:00:00Z";
  line["utcOffset"] = "+05:53:28";
  line["outcomes"] = {{{"text", "成"}, {"recordedAt", "9999-12-31T23:59:59Z"}}};
  // As long as a line may be, white space after the object included, with either line break;
  // a byte longer is refused with either.
  for (const std::string lineBreak : {"\n", "\r\n"}) {
    SCOPED_TRACE(lineBreak.size());
    line["key"] = newEntryKey();
    std::string text = line.dump();
    text += std::string(kMaxExportLineBytes - text.size(), ' ');
    std::istringstream in(text + lineBreak);
    EXPECT_EQ(journal.importLines(in, "x").entries, 1);
    EXPECT_EQ(journal.list({})[0].moment, "2024-02-29T23:59:59");

    line["key"] = newEntryKey();
    text = line.dump();
    std::istringstream longer("\n" + text +
                              std::string(kMaxExportLineBytes + 1 - text.size(), ' ') + lineBreak);
    const std::string before = exported(journal);
    EXPECT_TRUE(contains(failure([&] { journal.importLines(longer, "big.jsonl"); }),
                         "big.jsonl 第 2 行：長於 16 MiB"_big5));
    EXPECT_EQ(exported(journal), before);
  }
}

TEST_F(JournalTest, TheLatestOutcomeIsTheLastRecordedThenTheLastAdded) {
  Journal journal = open();
  const std::int64_t id = journal.save(sampleEntry(1));
  journal.addOutcome(id, {"先", "2024-03-05T08:00:00Z"});
  journal.addOutcome(id, {"乙後", "2024-03-05T08:00:00Z"});  // the same second, added later
  journal.addOutcome(id, {"甲早", "2024-03-04T08:00:00Z"});  // added last, recorded earlier
  const JournalSummary row = journal.list({})[0];
  EXPECT_EQ(row.latestOutcome, "乙後");
  EXPECT_EQ(row.outcomeCount, 3);
  EXPECT_EQ(row.utcOffset, "+08:00");
}

// The text listing asks only whether an entry has an outcome: no count, no latest. The whole
// journal reads the answered entries once; a filtered listing looks row by row.
TEST_F(JournalTest, AListingOfWhetherAnyOutcomeReadsNeitherCountNorLatest) {
  Journal journal = open();
  const std::int64_t without = journal.save(sampleEntry(1));
  const std::int64_t with = journal.save(sampleEntry(2));
  journal.save(sampleEntry(3));
  journal.addOutcome(with, {"先", "2024-03-05T08:00:00Z"});
  journal.addOutcome(with, {"後", "2024-03-06T08:00:00Z"});
  std::map<std::int64_t, JournalSummary> rows;
  const auto listed = [&](const JournalFilter& filter, ListedOutcomes outcomes) {
    rows.clear();
    journal.list(
        filter, [&](const JournalSummary& row) { rows[row.id] = row; }, outcomes);
    return rows.size();
  };
  for (const JournalFilter& filter :
       {JournalFilter{}, JournalFilter{"", "2024-01-01"}, JournalFilter{"工作", ""}}) {
    SCOPED_TRACE(filter.search + filter.since);
    ASSERT_EQ(listed(filter, ListedOutcomes::kWhetherAny), 3u);
    EXPECT_TRUE(rows[with].hasOutcome);
    EXPECT_EQ(rows[with].outcomeCount, 0);
    EXPECT_FALSE(rows[with].latestOutcome);
    EXPECT_FALSE(rows[without].hasOutcome);
    EXPECT_FALSE(rows[with + 1].hasOutcome);
    ASSERT_EQ(listed(filter, ListedOutcomes::kCountAndLatest), 3u);
    EXPECT_TRUE(rows[with].hasOutcome);
    EXPECT_EQ(rows[with].outcomeCount, 2);
    EXPECT_EQ(rows[with].latestOutcome, "後");
    EXPECT_FALSE(rows[without].hasOutcome);
  }
}

TEST_F(JournalTest, ShowsTheDocumentWithItsOutcomes) {
  Journal journal = open();
  const std::int64_t id = journal.save(sampleEntry(1));
  JournalEntry e = journal.entry(id);
  const std::string saved = e.document;
  ASSERT_EQ(saved.substr(saved.size() - 3), "\n}\n");
  EXPECT_EQ(documentWithOutcomes(e),
            saved.substr(0, saved.size() - 3) + ",\n  \"outcomes\": []\n}\n");

  e.outcomes = {{"成\n了", "2024-03-05T08:00:00Z"},
                {"\xC2\x9B"
                 "2J",
                 "2024-03-06T08:00:00Z"}};
  EXPECT_EQ(documentWithOutcomes(e), saved.substr(0, saved.size() - 3) +
                                         ",\n  \"outcomes\": [\n"
                                         "    {\n"
                                         "      \"text\": \"成\\n了\",\n"
                                         "      \"recordedAt\": \"2024-03-05T08:00:00Z\"\n"
                                         "    },\n"
                                         "    {\n"
                                         "      \"text\": \"\\u009b2J\",\n"
                                         "      \"recordedAt\": \"2024-03-06T08:00:00Z\"\n"
                                         "    }\n"
                                         "  ]\n}\n");
  for (const char* damaged : {"", "{\"a\": \"\x1b\"}", "[1]", "{\"a\":1,\"a\":2}"}) {
    SCOPED_TRACE(damaged);
    e.document = damaged;
    EXPECT_FALSE(documentWithOutcomes(e));
  }
}

TEST_F(JournalTest, ADamagedEntryExportsAsValidJsonWithoutRawControls) {
  JournalEntry e = sampleEntry(1,
                               "問\x1b[2J\xC2\x9B"
                               "0m\x7F\xff");
  e.zone =
      "Asia/\xC2\x9D"
      "0;x\xC2\x9C";
  e.outcomes = {{"\xC2\x85", "2024-03-05T08:00:00Z"}};
  const std::string line = exportLine(e);
  for (const char* raw : {"\x1b", "\x7F", "\xC2\x9B", "\xC2\x9D", "\xC2\x85", "\xff"})
    EXPECT_EQ(line.find(raw), std::string::npos) << raw;
  const nlohmann::json parsed = nlohmann::json::parse(line);
  EXPECT_EQ(parsed["question"],
            "問\x1b[2J\xC2\x9B"
            "0m\x7F\xEF\xBF\xBD");
  EXPECT_EQ(parsed["zone"],
            "Asia/\xC2\x9D"
            "0;x\xC2\x9C");
}

TEST_F(JournalTest, PathsThatAreNotRegularFilesAreRefused) {
  const fs::path pipe = dir_.path() / "fifo";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const fs::path link = dir_.path() / "to-null";
  fs::create_symlink("/dev/null", link);
  const bool existed = fs::exists("/dev/null-journal");
  for (const fs::path& path : {fs::path("/dev/null"), link, pipe}) {
    for (const Journal::Access access : {Journal::Access::kRead, Journal::Access::kWrite}) {
      SCOPED_TRACE(path.string() + (access == Journal::Access::kRead ? " read" : " write"));
      EXPECT_TRUE(contains(failure([&] { Journal::open(path, access); }), "不是一般的檔案"_big5));
    }
  }
  EXPECT_EQ(fs::exists("/dev/null-journal"), existed);
  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir_.path()))
    left.insert(entry.path().filename());
  EXPECT_EQ(left, (std::set<std::string>{"fifo", "to-null"}));
}

TEST_F(JournalTest, AnUnknownIdChangesNothing) {
  Journal journal = open();
  journal.save(sampleEntry(1));
  const std::string before = exported(journal);
  for (const auto& attempt : std::vector<std::function<void()>>{
           [&] { journal.entry(42); },
           [&] {
             journal.addOutcome(42, {"x", "2024-01-01T00:00:00Z"});
           },
           [&] { journal.remove(42); },
           [&] { Journal::open(dir_.path() / "none", Journal::Access::kRead).entry(1); }}) {
    EXPECT_TRUE(contains(failure(attempt), "日誌裡沒有第 "_big5));
  }
  EXPECT_EQ(exported(journal), before);
  EXPECT_FALSE(fs::exists(dir_.path() / "none"));  // reading never creates a journal
}

TEST_F(JournalTest, DeleteTakesTheOutcomesAlongAndNeverReusesTheId) {
  Journal journal = open();
  const std::int64_t first = journal.save(sampleEntry(1));
  const std::int64_t second = journal.save(sampleEntry(2));
  journal.addOutcome(second, {"x", "2024-01-01T00:00:00Z"});
  journal.remove(second);
  EXPECT_EQ(journal.list({}).size(), 1u);
  EXPECT_GT(journal.save(sampleEntry(3)), second);
  EXPECT_EQ(journal.entry(first).key.size(), 36u);
}

TEST_F(JournalTest, APrivateFolderAndPrivateFiles) {
  const mode_t old = ::umask(0);  // the journal must not depend on the caller's umask
  const fs::path path = dir_.path() / "data" / "shiheng" / "journal.sqlite3";
  {
    Journal journal = Journal::open(path, Journal::Access::kWrite);
    journal.save(sampleEntry(1));
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(modeOf(path.string() + "-wal"), 0600u);
    EXPECT_EQ(modeOf(path.string() + "-shm"), 0600u);
  }
  ::umask(old);
  EXPECT_EQ(modeOf(dir_.path() / "data"), 0700u);
  EXPECT_EQ(modeOf(path.parent_path()), 0700u);
  EXPECT_EQ(modeOf(path), 0600u);
}

TEST_F(JournalTest, FilesThatAreNotJournalsAreLeftAlone) {
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;
    std::string_view message;
  } cases[] = {
      {"text", [](const fs::path& p) { std::ofstream(p) << "2024 年的筆記，不是資料庫\n"; },
       "不是 SQLite 資料庫"_big5},
      {"another program's database",
       [](const fs::path& p) {
         rawSql(p, "CREATE TABLE notes (t TEXT); INSERT INTO notes VALUES (1)");
       },
       "不是 shiheng 的日誌"_big5},
      {"a journal of a newer schema",
       [](const fs::path& p) {
         Journal::open(p, Journal::Access::kWrite).save(sampleEntry(1));
         rawSql(p, "PRAGMA user_version = " + std::to_string(kJournalSchemaVersion + 1));
       },
       "來自較新的 shiheng"_big5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = dir_.path() / c.name;
    c.make(path);
    const std::string bytes = readFile(path);
    for (const Journal::Access access : {Journal::Access::kRead, Journal::Access::kWrite})
      EXPECT_TRUE(contains(failure([&] { Journal::open(path, access); }), c.message))
          << toUtf8(failure([&] { Journal::open(path, access); }));
    EXPECT_EQ(readFile(path), bytes);
    EXPECT_FALSE(fs::exists(path.string() + "-wal"));
  }
  EXPECT_TRUE(contains(failure([&] { Journal::open(dir_.path(), Journal::Access::kWrite); }),
                       "是資料夾"_big5));
}

// Runs `f` in a child process that cannot override file modes (as nobody when the tests run as
// root); its exit status.
int withoutPrivileges(const fs::path& owned, const std::function<bool()>& f) {
  if (::geteuid() == 0) {
    for (const auto& p : fs::recursive_directory_iterator(owned))
      if (::chown(p.path().c_str(), 65534, 65534) != 0) return 125;
    if (::chown(owned.c_str(), 65534, 65534) != 0) return 125;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(126);
    ::_exit(f() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

TEST_F(JournalTest, AReadOnlyFileOrFolderIsReportedAndKept) {
  open().save(sampleEntry(1));
  const std::string bytes = readFile(file());
  const auto refusesToWrite = [&](std::string_view message) {
    return [this, message] {
      const std::string m = failure([&] { open().save(sampleEntry(2)); });
      const bool reads = Journal::open(file(), Journal::Access::kRead).list({}).size() == 1;
      return contains(m, message) && reads;
    };
  };
  ::chmod(file().c_str(), 0400);
  EXPECT_EQ(withoutPrivileges(dir_.path(), refusesToWrite("唯讀，無法寫入"_big5)), 0);
  ::chmod(file().c_str(), 0600);
  ::chmod(dir_.path().c_str(), 0500);
  EXPECT_EQ(withoutPrivileges(dir_.path(), refusesToWrite("的資料夾"_big5)), 0);
  EXPECT_EQ(withoutPrivileges(dir_.path(),
                              [this] {
                                return contains(failure([this] {
                                                  Journal::open(dir_.path() / "new.sqlite3",
                                                                Journal::Access::kWrite);
                                                }),
                                                "唯讀的資料夾"_big5);
                              }),
            0);
  ::chmod(dir_.path().c_str(), 0700);
  EXPECT_EQ(readFile(file()), bytes);
}

TEST_F(JournalTest, AJournalThatCannotBeWrittenIsStillRead) {
  const auto listed = [this](std::size_t entries, std::size_t outcomes) {
    const Journal journal = Journal::open(file(), Journal::Access::kRead);
    const std::vector<JournalSummary> rows = journal.list({});
    std::ostringstream out;
    journal.exportAll(out);
    const std::string lines = out.str();
    return rows.size() == entries && journal.entry(rows[0].id).outcomes.size() == outcomes &&
           static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n')) == entries;
  };
  const auto filesNow = [this] {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.path()))
      names.insert(entry.path().filename());
    return names;
  };
  // `f` holds, and the folder and the journal are as they were.
  const auto unchanged = [&](const std::function<bool()>& f) {
    return [&, f] {
      const std::string bytes = readFile(file());
      const std::set<std::string> files = filesNow();
      return f() && readFile(file()) == bytes && filesNow() == files;
    };
  };
  {
    Journal journal = open();
    journal.save(sampleEntry(1));
    journal.addOutcome(journal.save(sampleEntry(2)), {"成", "2024-01-11T03:00:00Z"});
  }
  ASSERT_EQ(filesNow(), std::set<std::string>{"journal.sqlite3"});

  // A read-only folder, as on a read-only disk: no log beside the journal, and none can be made.
  ::chmod(dir_.path().c_str(), 0500);
  EXPECT_EQ(withoutPrivileges(dir_.path(), unchanged([&] { return listed(2, 1); })), 0);
  ::chmod(dir_.path().c_str(), 0700);
  // A read-only file in a folder that can be written.
  ::chmod(file().c_str(), 0400);
  EXPECT_EQ(withoutPrivileges(dir_.path(), [&] { return listed(2, 1); }), 0);
  ::chmod(file().c_str(), 0600);

  // A run that ended without closing the journal left its log, which holds the last change.
  const pid_t pid = ::fork();
  if (pid == 0) {
    Journal journal = open();
    journal.addOutcome(2, {"x", "2024-01-12T00:00:00Z"});
    ::_exit(0);
  }
  ::waitpid(pid, nullptr, 0);
  ASSERT_TRUE(fs::exists(file().string() + "-wal"));
  ::chmod(dir_.path().c_str(), 0500);
  EXPECT_EQ(withoutPrivileges(dir_.path(), unchanged([&] { return listed(2, 2); })), 0);
  // Nothing can be written there, and nothing is.
  EXPECT_EQ(withoutPrivileges(dir_.path(), unchanged([&] {
                                return contains(failure([&] { open(); }), "唯讀"_big5);
                              })),
            0);
  ::chmod(dir_.path().c_str(), 0700);
}

// Makes a journal of this build one of an older schema, by taking away what came after it.
void downgrade(const fs::path& path, int version) {
  std::string sql;
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  // Rewriting the outcomes' table parses the search index's triggers, which call the program's
  // folding: any fold does here.
  sqlite3_create_function(
      db, "shiheng_fold", 1, SQLITE_UTF8, nullptr,
      [](sqlite3_context* f, int, sqlite3_value** v) { sqlite3_result_value(f, v[0]); }, nullptr,
      nullptr);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "SELECT name FROM sqlite_schema WHERE type = 'trigger'", -1, &s, nullptr);
  // Schema 3: no search index, no index of the latest outcome.
  if (version <= 3) {
    while (sqlite3_step(s) == SQLITE_ROW)
      sql += "DROP TRIGGER " +
             std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) + ";";
    sql +=
        "DROP INDEX outcome_latest; DROP VIEW entry_search_source; DROP TABLE entry_search_fold; "
        "DROP TABLE entry_search;";
  }
  sqlite3_finalize(s);
  // Schema 4: outcomes without their dates.
  sql += "ALTER TABLE outcome DROP COLUMN came_on;";
  // Schema 2: the listing's index without the offset.
  if (version <= 2)
    sql +=
        "DROP INDEX entry_listing; CREATE INDEX entry_listing ON entry (moment, id, question, "
        "primary_hexagram, changed_hexagram);";
  sql += "PRAGMA user_version = " + std::to_string(version);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
  sqlite3_free(error);
  sqlite3_close(db);
}

TEST_F(JournalTest, AnOlderJournalThatCannotBeWrittenIsReadAsItIs) {
  const auto version = [this] {
    sqlite3* db = nullptr;
    sqlite3_open(file().c_str(), &db);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &s, nullptr);
    sqlite3_step(s);
    const int v = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return v;
  };
  open().save(sampleEntry(1));
  downgrade(file(), 2);
  const std::string bytes = readFile(file());
  ::chmod(dir_.path().c_str(), 0500);
  EXPECT_EQ(withoutPrivileges(dir_.path(),
                              [this] {
                                const auto rows =
                                    Journal::open(file(), Journal::Access::kRead).list({});
                                return rows.size() == 1 && rows[0].utcOffset == "+08:00";
                              }),
            0);
  ::chmod(dir_.path().c_str(), 0700);
  EXPECT_EQ(readFile(file()), bytes);
  EXPECT_EQ(version(), 2);
  open();  // where it can be written, brought up to date
  EXPECT_EQ(version(), kJournalSchemaVersion);
}

TEST_F(JournalTest, UpgradesAHandMadeVersionOneJournal) {
  const JournalEntry a = sampleEntry(1, "舊的問題");
  const JournalEntry b = sampleEntry(2, "");
  const auto row = [](const JournalEntry& e, const std::string& key, const std::string& outcome) {
    return "INSERT INTO entry (key, saved_at, moment, zone, utc_offset, question, lines, "
           "year_pillar, month_pillar, day_pillar, hour_pillar, primary_hexagram, "
           "changed_hexagram, document, chart, outcome, outcome_at) VALUES ('" +
           key + "', '" + e.savedAt + "', '" + e.moment + "', 'Asia/Taipei', '+08:00', '" +
           e.question + "', '" + e.lines + "', '癸卯', '甲子', '甲子', '甲子', '" + e.primary +
           "', '" + e.changed + "', '', x'" +
           [&] {
             std::string hex;
             for (const char c : e.chart) {
               const auto ch = static_cast<unsigned char>(c);
               constexpr char kHex[] = "0123456789abcdef";
               hex += kHex[ch >> 4];
               hex += kHex[ch & 0xF];
             }
             return hex;
           }() +
           "', " + outcome + ");";
  };
  rawSql(file(), std::string(kJournalSchemaVersion1) + "PRAGMA user_version = 1;" +
                     row(a, "k-1", "'應驗了', '2024-02-01T00:00:00Z'") +
                     row(b, "k-2", "NULL, NULL"));

  Journal journal = open();
  const std::vector<JournalSummary> rows = journal.list({});
  ASSERT_EQ(rows.size(), 2u);
  const JournalEntry old = journal.entry(rows[1].id);
  EXPECT_EQ(old.key, "k-1");
  EXPECT_EQ(old.question, "舊的問題");
  EXPECT_EQ(old.chart, a.chart);
  EXPECT_TRUE(old.detail.empty());
  ASSERT_EQ(old.outcomes.size(), 1u);
  EXPECT_EQ(old.outcomes[0].text, "應驗了");
  EXPECT_EQ(old.outcomes[0].recordedAt, "2024-02-01T00:00:00Z");
  EXPECT_TRUE(journal.entry(rows[0].id).outcomes.empty());

  journal.addOutcome(rows[1].id, {"又一次", "2024-03-01T00:00:00Z"});
  EXPECT_EQ(journal.entry(rows[1].id).outcomes.size(), 2u);
  EXPECT_GT(journal.save(sampleEntry(3)), rows[0].id);

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &s, nullptr);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(s, 0), kJournalSchemaVersion);
  sqlite3_finalize(s);
  sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &s, nullptr);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "wal");
  sqlite3_finalize(s);
  sqlite3_close(db);
}

// The questions that a search lists, newest first.
std::vector<std::string> found(const Journal& journal, const std::string& search) {
  std::vector<std::string> out;
  for (const JournalSummary& s : journal.list({search, ""})) out.push_back(s.question);
  return out;
}

// Saves the entries that the search cases look for, in a journal of this build.
void saveSearched(Journal& journal) {
  const auto save = [&](int minute, const std::string& question, const std::string& primary) {
    JournalEntry e = sampleEntry(minute, question);
    e.primary = primary;
    e.changed = "乾為天";
    return journal.save(e);
  };
  save(1, "這份工作能否談成？", "天風姤");
  journal.addOutcome(save(2, "搬家吉凶", "地天泰"), {"順利，後來發財了", "2024-02-01T00:00:00Z"});
  save(3, "100% 成_功 \"引號\" AND * ABC", "坎為水");
  journal.remove(save(4, "要刪的問題", "坎為水"));
}

// What each search finds in the entries of saveSearched, whichever way it is looked for.
void expectSearchesFind(const Journal& journal) {
  const std::string job = "這份工作能否談成？", move = "搬家吉凶",
                    odd = "100% 成_功 \"引號\" AND * ABC";
  const struct {
    std::string search;
    std::vector<std::string> questions;
  } cases[] = {
      {"天风姤", {job}},  // the Simplified form of a stored name
      {"天風姤", {job}},
      {"风", {job}},         // shorter than the index's trigrams
      {"后来发财", {move}},  // an outcome, in the other script
      {"發財", {move}},
      {"谈成？", {job}},
      {"干", {}},  // 乾 is the hexagram, not the Simplified 干
      {"乾為天", {odd, move, job}},
      {"%", {odd}},  // taken literally
      {"成_功", {odd}},
      {"_", {odd}},
      {"\"引號\" AND *", {odd}},
      {"abc", {odd}},  // ASCII in either case
      {"Ab", {odd}},
      {"要刪", {}},  // deleted
      {"n_", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(found(journal, c.search), c.questions) << c.search;
}

// Runs SQL with SQLite alone and returns the first column of the first row.
std::string rawValue(const fs::path& path, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_stmt* s = nullptr;
  std::string value = "(error)";
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK &&
      sqlite3_step(s) == SQLITE_ROW)
    value = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
  sqlite3_finalize(s);
  sqlite3_close(db);
  return value;
}

TEST_F(JournalTest, SearchFindsEitherScriptAndStaysInStep) {
  Journal journal = open();
  saveSearched(journal);
  expectSearchesFind(journal);
  // Imported entries are found as saved ones are.
  std::istringstream lines(exported(journal));
  Journal copy = Journal::open(dir_.path() / "copy.sqlite3", Journal::Access::kWrite);
  EXPECT_EQ(copy.importLines(lines, "x").entries, 3);
  expectSearchesFind(copy);
  // A program without the folding cannot change the entries behind the index's back.
  EXPECT_EQ(rawValue(file(),
                     "INSERT INTO outcome (entry_id, text, recorded_at) VALUES (1, 'x', 'y') "
                     "RETURNING id"),
            "(error)");
  EXPECT_EQ(journal.entry(1).outcomes.size(), 0u);
}

TEST_F(JournalTest, OlderSchemasUpgradeWithoutLossAndBecomeSearchable) {
  for (const int version : {4, 3, 2}) {
    SCOPED_TRACE(version);
    fs::remove(file());
    std::string before;
    {
      Journal journal = open();
      saveSearched(journal);
      before = exported(journal);
    }
    downgrade(file(), version);
    if (version <= 3) {
      ASSERT_EQ(
          rawValue(file(), "SELECT count(*) FROM sqlite_schema WHERE name GLOB 'entry_search*'"),
          "0");
    }
    // Read where it cannot be written: found all the same, without the index.
    ::chmod(file().c_str(), 0400);
    EXPECT_EQ(withoutPrivileges(dir_.path(),
                                [this] {
                                  const Journal journal =
                                      Journal::open(file(), Journal::Access::kRead);
                                  expectSearchesFind(journal);
                                  return !::testing::Test::HasFailure();
                                }),
              0);
    ::chmod(file().c_str(), 0600);
    EXPECT_EQ(rawValue(file(), "PRAGMA user_version"), std::to_string(version));

    const Journal journal = open();
    EXPECT_EQ(rawValue(file(), "PRAGMA user_version"), std::to_string(kJournalSchemaVersion));
    EXPECT_EQ(exported(journal), before);
    expectSearchesFind(journal);
    EXPECT_EQ(
        rawValue(file(), "SELECT count(*) FROM entry_search WHERE entry_search MATCH '搬家吉'"),
        "1");
  }
}

TEST_F(JournalTest, OutcomeDatesComeWithTheUpgradeAndTravelInExports) {
  {
    Journal journal = open();
    journal.addOutcome(journal.save(sampleEntry(1)), {"先記下的", "2024-02-01T00:00:00Z"});
    journal.addOutcome(journal.save(sampleEntry(2)), {"沒有日期", "2024-02-01T00:00:00Z"});
  }
  downgrade(file(), 4);
  // A journal of schema 4 that cannot be written reads its outcomes as undated.
  ::chmod(file().c_str(), 0400);
  EXPECT_EQ(
      withoutPrivileges(dir_.path(),
                        [this] {
                          const Journal journal = Journal::open(file(), Journal::Access::kRead);
                          int visited = 0;
                          journal.withDatedOutcomes([&](const JournalEntry&) { ++visited; });
                          const auto outcomes = journal.entry(1).outcomes;
                          return visited == 0 && outcomes.size() == 1 && outcomes[0].cameOn.empty();
                        }),
      0);
  ::chmod(file().c_str(), 0600);
  EXPECT_EQ(rawValue(file(), "PRAGMA user_version"), "4");

  Journal journal = open();
  EXPECT_EQ(rawValue(file(), "PRAGMA user_version"), std::to_string(kJournalSchemaVersion));
  journal.addOutcome(1, {"應於那天", "2024-03-06T00:00:00Z", "2024-03-05"});
  journal.addOutcome(1, {"應於那時", "2024-03-07T00:00:00Z", "2024-03-06T14:30"});
  std::vector<std::string> dates;
  journal.withDatedOutcomes([&](const JournalEntry& e) {
    EXPECT_EQ(e.id, 1);
    for (const Outcome& o : e.outcomes) dates.push_back(o.cameOn);
  });
  EXPECT_EQ(dates, (std::vector<std::string>{"", "2024-03-05", "2024-03-06T14:30"}));

  // An export carries the dates; one from before them (no "cameOn") imports as undated.
  const std::string lines = exported(journal);
  EXPECT_TRUE(contains(lines, "\"cameOn\":\"2024-03-06T14:30\"")) << lines;
  std::size_t said = 0;
  for (std::size_t at = lines.find("cameOn"); at != std::string::npos;
       at = lines.find("cameOn", at + 1))
    ++said;
  EXPECT_EQ(said, 2u) << "only where it was said";
  Journal copy = Journal::open(dir_.path() / "copy.sqlite3", Journal::Access::kWrite);
  std::istringstream in(lines);
  EXPECT_EQ(copy.importLines(in, "x").outcomes, 4);
  EXPECT_EQ(exported(copy), lines);
  EXPECT_TRUE(contains(*documentWithOutcomes(copy.entry(1)), "\"cameOn\": \"2024-03-05\""));
}

TEST_F(JournalTest, ADamagedSearchIndexIsBuiltAgainOrNotUsed) {
  const struct {
    std::string damage, sql;
  } cases[] = {
      {"its leaves cut short",
       "UPDATE entry_search_data SET block = substr(block, 1, 3) WHERE id > 10"},
      {"a trigger dropped, then an outcome added without it",
       "DROP TRIGGER entry_search_outcome_insert; INSERT INTO outcome (entry_id, text, "
       "recorded_at) VALUES (1, '又搬家了', '2024-03-01T00:00:00Z')"},
      {"built with another folding table",
       "UPDATE entry_search SET text = ''; UPDATE entry_search_fold SET version = 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.damage);
    fs::remove(file());
    {
      Journal journal = open();
      saveSearched(journal);
    }
    rawSql(file(), c.sql);
    const bool outcomeAdded = c.damage.starts_with("a trigger");
    const auto expectFound = [&](const Journal& journal) {
      expectSearchesFind(journal);
      EXPECT_EQ(found(journal, "又搬家").size(), outcomeAdded ? 1u : 0u);
    };
    // Where it cannot be built again, it is not used.
    ::chmod(file().c_str(), 0400);
    EXPECT_EQ(withoutPrivileges(dir_.path(),
                                [&] {
                                  expectFound(Journal::open(file(), Journal::Access::kRead));
                                  return !::testing::Test::HasFailure();
                                }),
              0);
    ::chmod(file().c_str(), 0600);
    // Where it can, it is built again, and a save goes on.
    Journal journal = open();
    expectFound(journal);
    journal.save(sampleEntry(9, "新的一問"));
    EXPECT_EQ(found(journal, "新的一問").size(), 1u);
    EXPECT_EQ(
        rawValue(file(), "SELECT count(*) FROM entry_search WHERE entry_search MATCH '搬家吉'"),
        "1");
  }
}

TEST_F(JournalTest, AnImportLeavesTheJournalUnlockedWhileItReads) {
  Journal journal = open();
  std::string lines;
  for (int n = 0; n < 3; ++n) {
    JournalEntry e = sampleEntry(n);
    e.key = newEntryKey();
    lines += exportLine(e) + "\n";
  }
  // A reader that saves through another connection halfway: were the journal locked by the import,
  // the save would wait out the busy timeout and fail.
  struct SavingHalfway : std::stringbuf {
    SavingHalfway(const std::string& text, std::function<void()> f)
        : std::stringbuf(text), f_(std::move(f)) {}
    int underflow() override {
      if (f_ && gptr() != eback()) std::exchange(f_, nullptr)();
      return std::stringbuf::underflow();
    }
    std::function<void()> f_;
  };
  bool saved = false;
  SavingHalfway buffer(lines, [&] {
    const auto started = std::chrono::steady_clock::now();
    open().save(sampleEntry(30, "匯入時存的"));
    saved = std::chrono::steady_clock::now() - started < std::chrono::seconds(2);
  });
  std::istream in(&buffer);
  EXPECT_EQ(journal.importLines(in, "x").entries, 3);
  EXPECT_TRUE(saved);
  EXPECT_EQ(journal.list({}).size(), 4u);
}

TEST_F(JournalTest, AFullDiskStillReads) {
  {
    Journal journal = open();
    journal.addOutcome(journal.save(sampleEntry(1)), {"成", "2024-01-11T03:00:00Z"});
  }
  const std::string before = exported(Journal::open(file(), Journal::Access::kRead));
  const pid_t pid = ::fork();
  if (pid == 0) {
    // No file may grow: the -shm file that reading through the log needs cannot be made.
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_FSIZE, &none);
    try {
      const Journal journal = Journal::open(file(), Journal::Access::kRead);
      const bool reads = journal.list({}).size() == 1 && journal.entry(1).outcomes.size() == 1 &&
                         exported(journal) == before && found(journal, "工作").size() == 1;
      const bool refusesToWrite = !failure([&] { open().save(sampleEntry(2)); }).empty();
      ::_exit(reads && refusesToWrite ? 0 : 1);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", toUtf8(e.what()).c_str());
      ::_exit(2);
    }
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(JournalTest, TwentyProcessesSavingAtOnceAllLand) {
  // A journal that does not exist yet: the processes also race to create it.
  const fs::path path = dir_.path() / "new" / "journal.sqlite3";
  constexpr int kWriters = 20;
  std::vector<pid_t> children;
  for (int i = 0; i < kWriters; ++i) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      try {
        Journal journal = Journal::open(path, Journal::Access::kWrite);
        journal.save(sampleEntry(i, "第 " + std::to_string(i) + " 個"));
        ::_exit(0);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", toUtf8(e.what()).c_str());
        ::_exit(1);
      }
    }
    children.push_back(pid);
  }
  for (const pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const Journal journal = Journal::open(path, Journal::Access::kRead);
  std::set<std::int64_t> ids;
  std::set<std::string> keys, questions;
  for (const JournalSummary& s : journal.list({})) {
    ids.insert(s.id);
    keys.insert(journal.entry(s.id).key);
    questions.insert(s.question);
  }
  EXPECT_EQ(ids.size(), std::size_t{kWriters});
  EXPECT_EQ(keys.size(), std::size_t{kWriters});
  EXPECT_EQ(questions.size(), std::size_t{kWriters});
}

TEST(JournalLocationTest, FollowsTheEnvironment) {
  const struct {
    std::map<std::string, std::string> env;
    const char* path;
  } cases[] = {
      {{{"SHIHENG_JOURNAL", "/x/j.db"}, {"XDG_DATA_HOME", "/d"}, {"HOME", "/h"}}, "/x/j.db"},
      {{{"SHIHENG_JOURNAL", ""}, {"XDG_DATA_HOME", "/d"}, {"HOME", "/h"}},
       "/d/shiheng/journal.sqlite3"},
      {{{"XDG_DATA_HOME", "relative"}, {"HOME", "/h"}}, "/h/.local/share/shiheng/journal.sqlite3"},
      {{{"HOME", "/h"}}, "/h/.local/share/shiheng/journal.sqlite3"},
      {{}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const auto path = journalPath([&](const char* name) -> const char* {
      const auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    });
    EXPECT_EQ(path ? path->string() : "", c.path);
  }
}

TEST(JournalKeyTest, KeysAreVersionFourUuids) {
  const std::string key = newEntryKey();
  ASSERT_EQ(key.size(), 36u);
  EXPECT_EQ(key[14], '4');
  EXPECT_NE(std::string("89ab").find(key[19]), std::string::npos);
  EXPECT_NE(newEntryKey(), key);
  EXPECT_EQ(utcTimestamp(1709260200), "2024-03-01T02:30:00Z");
}

}  // namespace
}  // namespace shiheng

#include "journal/journal.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <random>
#include <thread>
#include <utility>

#include "journal/search_fold.h"
#include "vocabulary/big5.h"
#include "vocabulary/quoted.h"

namespace shiheng {

namespace fs = std::filesystem;

const char* const kJournalSchemaVersion1 = R"sql(
PRAGMA application_id = 1397246542;
CREATE TABLE entry (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  key TEXT NOT NULL UNIQUE,
  saved_at TEXT NOT NULL,
  moment TEXT NOT NULL,
  zone TEXT NOT NULL,
  utc_offset TEXT NOT NULL,
  question TEXT NOT NULL,
  lines TEXT NOT NULL,
  year_pillar TEXT NOT NULL,
  month_pillar TEXT NOT NULL,
  day_pillar TEXT NOT NULL,
  hour_pillar TEXT NOT NULL,
  primary_hexagram TEXT NOT NULL,
  changed_hexagram TEXT NOT NULL,
  document TEXT NOT NULL,
  chart BLOB NOT NULL,
  outcome TEXT,
  outcome_at TEXT
);
CREATE INDEX entry_moment ON entry(moment);
)sql";

namespace {

static_assert(kJournalApplicationId == 1397246542);

// Each step takes the schema from version i to i + 1. A new journal runs them all, so the
// upgrade path is the path every journal takes.
const std::array<const char*, kJournalSchemaVersion> kSchemaSteps = {
    kJournalSchemaVersion1,
    // Several outcomes per entry, each with its time; the detail view beside the chart; a
    // listing that stays fast for tens of thousands of entries.
    R"sql(
CREATE TABLE outcome (
  id INTEGER PRIMARY KEY,
  entry_id INTEGER NOT NULL REFERENCES entry(id) ON DELETE CASCADE,
  text TEXT NOT NULL,
  recorded_at TEXT NOT NULL,
  UNIQUE (entry_id, recorded_at, text)
);
INSERT INTO outcome (entry_id, text, recorded_at)
  SELECT id, outcome, coalesce(outcome_at, saved_at) FROM entry WHERE outcome IS NOT NULL;
ALTER TABLE entry DROP COLUMN outcome;
ALTER TABLE entry DROP COLUMN outcome_at;
ALTER TABLE entry ADD COLUMN detail BLOB;
-- The listing reads this index alone, in its order, never the large rows behind it.
DROP INDEX entry_moment;
CREATE INDEX entry_listing ON entry (moment, id, question, primary_hexagram, changed_hexagram);
)sql",
    // The listing shows each moment with its offset, still from its index alone.
    R"sql(
DROP INDEX entry_listing;
CREATE INDEX entry_listing
  ON entry (moment, id, question, primary_hexagram, changed_hexagram, utc_offset);
)sql",
    // The latest outcome of each listed entry read from an index in its order, not sorted entry by
    // entry; the search index (kSearchObjects) is made after the steps.
    R"sql(
CREATE INDEX outcome_latest ON outcome (entry_id, recorded_at, id, text);
)sql",
    // When each outcome came, to check the reading's timing.
    R"sql(
ALTER TABLE outcome ADD COLUMN came_on TEXT;
)sql",
};

// The search index: for each entry one row of its question, hexagram names and outcomes, folded to
// one script, under the trigram tokenizer so that any run of three or more characters is found
// from the index. The triggers keep it in step inside the transaction of every change, whoever
// makes it: a program that lacks shiheng_fold cannot change the entries at all.
constexpr const char* kSearchObjects = R"sql(
DROP TRIGGER IF EXISTS entry_search_entry_insert;
DROP TRIGGER IF EXISTS entry_search_entry_update;
DROP TRIGGER IF EXISTS entry_search_entry_delete;
DROP TRIGGER IF EXISTS entry_search_outcome_insert;
DROP TRIGGER IF EXISTS entry_search_outcome_update;
DROP TRIGGER IF EXISTS entry_search_outcome_delete;
DROP VIEW IF EXISTS entry_search_source;
DROP TABLE IF EXISTS entry_search;
DROP TABLE IF EXISTS entry_search_fold;
CREATE VIEW entry_search_source (id, text) AS
  SELECT e.id, shiheng_fold(e.question || char(10) || e.primary_hexagram || char(10) ||
    e.changed_hexagram || coalesce((SELECT group_concat(char(10) || o.text, '') FROM outcome o
    WHERE o.entry_id = e.id), '')) FROM entry e;
CREATE VIRTUAL TABLE entry_search USING fts5 (text, tokenize = 'trigram');
-- Which folding table the index was built with.
CREATE TABLE entry_search_fold (version INTEGER NOT NULL);
CREATE TRIGGER entry_search_entry_insert AFTER INSERT ON entry BEGIN
  INSERT INTO entry_search (rowid, text) SELECT id, text FROM entry_search_source WHERE id = new.id;
END;
CREATE TRIGGER entry_search_entry_update AFTER UPDATE ON entry BEGIN
  DELETE FROM entry_search WHERE rowid IN (old.id, new.id);
  INSERT INTO entry_search (rowid, text) SELECT id, text FROM entry_search_source WHERE id = new.id;
END;
CREATE TRIGGER entry_search_entry_delete AFTER DELETE ON entry BEGIN
  DELETE FROM entry_search WHERE rowid = old.id;
END;
CREATE TRIGGER entry_search_outcome_insert AFTER INSERT ON outcome BEGIN
  DELETE FROM entry_search WHERE rowid = new.entry_id;
  INSERT INTO entry_search (rowid, text)
    SELECT id, text FROM entry_search_source WHERE id = new.entry_id;
END;
CREATE TRIGGER entry_search_outcome_update AFTER UPDATE ON outcome BEGIN
  DELETE FROM entry_search WHERE rowid IN (old.entry_id, new.entry_id);
  INSERT INTO entry_search (rowid, text)
    SELECT id, text FROM entry_search_source WHERE id IN (old.entry_id, new.entry_id);
END;
CREATE TRIGGER entry_search_outcome_delete AFTER DELETE ON outcome BEGIN
  DELETE FROM entry_search WHERE rowid = old.entry_id;
  INSERT INTO entry_search (rowid, text)
    SELECT id, text FROM entry_search_source WHERE id = old.entry_id;
END;
INSERT INTO entry_search (rowid, text) SELECT id, text FROM entry_search_source;
)sql";

// The triggers above, for telling whether someone dropped one.
constexpr int kSearchTriggers = 6;

// The oldest schema that this build reads without upgrading it: the steps after it add indexes,
// and the outcomes' dates, which read as not said where the column is missing.
constexpr int kOldestReadableSchema = 2;

constexpr int kBusyTimeoutMs = 10000;

// The path in 「」, any byte that is not printable Big5 shown as \xNN.
std::string named(const fs::path& path) {
  return std::string("「"_big5) + quoted(path.string(), Charset::big5) + std::string("」"_big5);
}

// The journal was held by another run past what SQLite itself waits for.
struct JournalBusy : JournalError {
  using JournalError::JournalError;
};
// The disk refused to write: full, or failing.
struct JournalNoRoom : JournalError {
  using JournalError::JournalError;
};
// The search index does not hold together; the entries themselves are whole.
struct SearchIndexDamaged : JournalError {
  using JournalError::JournalError;
};

// What SQLite said, as one message naming the file.
[[noreturn]] void failOn(sqlite3* db, const fs::path& path, int rc) {
  if (db != nullptr && sqlite3_extended_errcode(db) == SQLITE_CORRUPT_VTAB)
    throw SearchIndexDamaged(std::string("日誌"_big5) + named(path) +
                             std::string("的搜尋索引已損壞，而這裡無法重建它（"_big5) +
                             sqlite3_errmsg(db) + std::string("）"_big5));
  std::string what;
  switch (rc & 0xFF) {
    case SQLITE_NOTADB: what = "不是 SQLite 資料庫，不會改寫它"_big5; break;
    case SQLITE_READONLY: what = "唯讀，無法寫入"_big5; break;
    case SQLITE_BUSY: what = "一直被另一個程式占用，等候逾時"_big5; break;
    case SQLITE_FULL: what = "所在的磁碟已滿"_big5; break;
    case SQLITE_TOOBIG: what = "存不下這麼大的資料"_big5; break;
    case SQLITE_CORRUPT: what = "已損壞"_big5; break;
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR: {
      const int error = sqlite3_system_errno(db);
      what = std::string("無法讀寫："_big5) + (error ? std::strerror(error) : "");
      break;
    }
    default: what = "出錯"_big5;
  }
  const JournalError error(std::string("日誌"_big5) + named(path) + what + std::string("（"_big5) +
                           sqlite3_errmsg(db) + std::string("）"_big5));
  if ((rc & 0xFF) == SQLITE_BUSY) throw JournalBusy(error.what());
  if ((rc & 0xFF) == SQLITE_FULL || (rc & 0xFF) == SQLITE_IOERR) throw JournalNoRoom(error.what());
  throw error;
}

// The open connection and the file it names, for messages.
struct Connection {
  sqlite3* db;
  const fs::path& path;

  [[noreturn]] void fail(int rc) const { failOn(db, path, rc); }

  void exec(const char* sql) const {
    if (const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr); rc != SQLITE_OK) fail(rc);
  }
};

class Statement {
 public:
  Statement(const Connection& c, const char* sql) : c_(c) {
    if (const int rc = sqlite3_prepare_v2(c.db, sql, -1, &stmt_, nullptr); rc != SQLITE_OK)
      c.fail(rc);
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // 64-bit lengths: a length cut to an int would store a different value. SQLite refuses what
  // is past its own limit (SQLITE_TOOBIG).
  Statement& bind(int i, std::string_view text) {
    return check(
        sqlite3_bind_text64(stmt_, i, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
  }
  Statement& bindBlob(int i, std::string_view bytes) {
    return check(sqlite3_bind_blob64(stmt_, i, bytes.data(), bytes.size(), SQLITE_TRANSIENT));
  }
  Statement& bindNull(int i) { return check(sqlite3_bind_null(stmt_, i)); }
  Statement& bind(int i, std::int64_t value) { return check(sqlite3_bind_int64(stmt_, i, value)); }

  // True while there is a row.
  bool step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    c_.fail(rc);
  }
  void reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }

  bool isNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
  std::int64_t integer(int col) const { return sqlite3_column_int64(stmt_, col); }
  std::string text(int col) const { return std::string(view(col)); }
  // Valid until the next step.
  std::string_view view(int col) const {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_, col));
    return data ? std::string_view(data, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col)))
                : std::string_view();
  }

 private:
  Statement& check(int rc) {
    if (rc != SQLITE_OK) c_.fail(rc);
    return *this;
  }

  const Connection& c_;
  sqlite3_stmt* stmt_ = nullptr;
};

// BEGIN IMMEDIATE takes the write lock up front, so that a busy journal waits at the start
// (within the busy timeout) instead of failing halfway; rolled back unless committed.
class Transaction {
 public:
  explicit Transaction(const Connection& c) : c_(c) { c_.exec("BEGIN IMMEDIATE"); }
  ~Transaction() {
    if (!done_) sqlite3_exec(c_.db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void commit() {
    c_.exec("COMMIT");
    done_ = true;
  }

 private:
  const Connection& c_;
  bool done_ = false;
};

struct SchemaState {
  std::int64_t version, applicationId, objects;
};

SchemaState schemaState(const Connection& c) {
  // One statement, so one snapshot: another run may be creating the journal right now. This is
  // the first read of the file: a file that is not a database fails here, untouched.
  Statement s(c,
              "SELECT (SELECT user_version FROM pragma_user_version), "
              "(SELECT application_id FROM pragma_application_id), "
              "(SELECT count(*) FROM sqlite_schema)");
  s.step();
  return {s.integer(0), s.integer(1), s.integer(2)};
}

// Whether the state is a journal this build can read as it is, or needs upgrading to. Throws
// for anything that is not ours to touch.
bool needsUpgrade(const Connection& c, const SchemaState& s) {
  if (s.version > kJournalSchemaVersion)
    throw JournalError(std::string("日誌"_big5) + named(c.path) +
                       std::string("來自較新的 shiheng（資料格式第 "_big5) +
                       std::to_string(s.version) + std::string(" 版，這一版只認得到第 "_big5) +
                       std::to_string(kJournalSchemaVersion) +
                       std::string(" 版），不會改動它；請更新 shiheng。"_big5));
  if (s.version == 0 && s.objects == 0) return true;  // empty: a new journal
  if (s.version == 0 || s.applicationId != kJournalApplicationId)
    throw JournalError(named(c.path) +
                       std::string("是別的 SQLite 資料庫，不是 shiheng 的日誌，不會改動它。"_big5));
  return s.version < kJournalSchemaVersion;
}

void buildSearchIndex(const Connection& c) {
  c.exec(kSearchObjects);
  Statement(c, "INSERT INTO entry_search_fold (version) VALUES (?1)")
      .bind(1, searchFoldVersion())
      .step();
}

void upgrade(const Connection& c) {
  if (sqlite3_db_readonly(c.db, "main") == 1)
    throw JournalError(std::string("日誌"_big5) + named(c.path) +
                       std::string("唯讀，無法更新它的資料格式。"_big5));
  // Readers never block the writer, and a crash never leaves a half-written entry.
  c.exec("PRAGMA journal_mode = WAL");
  Transaction tx(c);
  // Another run may have done it meanwhile.
  const SchemaState s = schemaState(c);
  if (!needsUpgrade(c, s)) return;
  for (auto step = static_cast<std::size_t>(s.version); step < kSchemaSteps.size(); ++step)
    c.exec(kSchemaSteps[step]);
  buildSearchIndex(c);
  c.exec(("PRAGMA user_version = " + std::to_string(kJournalSchemaVersion)).c_str());
  tx.commit();
}

// Whether the search index is there whole, with its triggers, and built with this build's
// folding table. Someone may have dropped a part of it with another program.
bool searchIndexCurrent(const Connection& c) {
  {
    Statement s(c,
                "SELECT count(*) FROM sqlite_schema WHERE (type = 'trigger' AND name GLOB "
                "'entry_search_*') OR name IN ('entry_search', 'entry_search_source', "
                "'entry_search_fold')");
    s.step();
    if (s.integer(0) != kSearchTriggers + 3) return false;
  }
  Statement s(c, "SELECT count(*) = 1 AND max(version) = ?1 FROM entry_search_fold");
  s.bind(1, searchFoldVersion());
  s.step();
  return s.integer(0) == 1;
}

// Builds the index again from the entries, in its own transaction; false when the journal
// cannot be written here.
bool rebuildSearchIndex(const Connection& c) {
  if (sqlite3_db_readonly(c.db, "main") == 1) return false;
  Transaction tx(c);
  buildSearchIndex(c);
  tx.commit();
  return true;
}

// Runs `f`; when the search index proves damaged, builds it again and runs `f` once more, so a
// damaged index is never an answer and never stops a save.
template <typename F>
void repairingSearch(const Connection& c, F f) {
  try {
    f();
    return;
  } catch (const SearchIndexDamaged&) {
    if (!rebuildSearchIndex(c)) throw;
  }
  f();
}

[[noreturn]] void failSystem(std::string_view what, const fs::path& path) {
  throw JournalError(std::string(what) + named(path) + std::string("："_big5) +
                     std::strerror(errno));
}

// The missing folders of the journal's path, each made 0700 whatever the umask.
void createFolders(const fs::path& folder) {
  fs::path partial;
  for (const fs::path& part : folder) {
    partial /= part;
    if (::mkdir(partial.c_str(), 0700) == 0) {
      if (::chmod(partial.c_str(), 0700) != 0) failSystem("無法設定日誌資料夾"_big5, partial);
    } else if (errno != EEXIST) {
      failSystem("無法建立日誌資料夾"_big5, partial);
    }
  }
}

// Made here, not by SQLite, so that it is 0600 from the start; SQLite gives the -wal and -shm
// files the mode of the database file.
void createFile(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == EEXIST) return;  // another run made it first
    failSystem("無法建立日誌"_big5, path);
  }
  const int rc = ::fchmod(fd, 0600);
  ::close(fd);
  if (rc != 0) failSystem("無法設定日誌"_big5, path);
}

bool writable(const fs::path& path) {
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

[[noreturn]] void unknownId(std::int64_t id) {
  throw JournalError(std::string("日誌裡沒有第 "_big5) + std::to_string(id) +
                     std::string(" 號。"_big5));
}

constexpr const char* kInsertEntry =
    "INSERT INTO entry (key, saved_at, moment, zone, utc_offset, question, lines, year_pillar, "
    "month_pillar, day_pillar, hour_pillar, primary_hexagram, changed_hexagram, document, chart, "
    "detail) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16) "
    "ON CONFLICT (key) DO NOTHING";
constexpr const char* kInsertOutcome =
    "INSERT INTO outcome (entry_id, text, recorded_at, came_on) VALUES (?1, ?2, ?3, ?4) "
    "ON CONFLICT DO NOTHING";

// The new id, or 0 when an entry with the same key is already there.
std::int64_t insertEntry(const Connection& c, Statement& insert, const JournalEntry& e) {
  insert.reset();
  insert.bind(1, e.key).bind(2, e.savedAt).bind(3, e.moment).bind(4, e.zone).bind(5, e.utcOffset);
  insert.bind(6, e.question).bind(7, e.lines);
  for (int i = 0; i < 4; ++i) insert.bind(8 + i, e.pillars[static_cast<std::size_t>(i)]);
  insert.bind(12, e.primary).bind(13, e.changed).bind(14, e.document).bindBlob(15, e.chart);
  if (e.detail.empty()) {
    insert.bindNull(16);
  } else {
    insert.bindBlob(16, e.detail);
  }
  insert.step();
  return sqlite3_changes(c.db) == 1 ? sqlite3_last_insert_rowid(c.db) : 0;
}

// Whether the outcome was new.
bool insertOutcome(const Connection& c, Statement& insert, std::int64_t id, const Outcome& o) {
  insert.reset();
  insert.bind(1, id).bind(2, o.text).bind(3, o.recordedAt);
  if (o.cameOn.empty()) {
    insert.bindNull(4);
  } else {
    insert.bind(4, o.cameOn);
  }
  insert.step();
  return sqlite3_changes(c.db) == 1;
}

std::vector<Outcome> outcomesOf(Statement& select, std::int64_t id) {
  select.reset();
  select.bind(1, id);
  std::vector<Outcome> outcomes;
  while (select.step()) outcomes.push_back({select.text(0), select.text(1), select.text(2)});
  return outcomes;
}

// Whether the outcomes keep their dates: a journal read as it is from before them does not.
bool outcomeDates(const Connection& c) {
  Statement dated(c, "SELECT count(*) FROM pragma_table_info('outcome') WHERE name = 'came_on'");
  dated.step();
  return dated.integer(0) == 1;
}

// The outcomes of an entry.
const char* selectOutcomes(const Connection& c) {
  return outcomeDates(c)
             ? "SELECT text, recorded_at, came_on FROM outcome WHERE entry_id = ?1 ORDER BY "
               "recorded_at, id"
             : "SELECT text, recorded_at, NULL FROM outcome WHERE entry_id = ?1 ORDER BY "
               "recorded_at, id";
}
constexpr const char* kSelectEntries =
    "SELECT id, key, saved_at, moment, zone, utc_offset, question, lines, year_pillar, "
    "month_pillar, day_pillar, hour_pillar, primary_hexagram, changed_hexagram, document, chart, "
    "detail FROM entry";

JournalEntry entryFrom(const Statement& s) {
  JournalEntry e;
  e.id = s.integer(0);
  e.key = s.text(1);
  e.savedAt = s.text(2);
  e.moment = s.text(3);
  e.zone = s.text(4);
  e.utcOffset = s.text(5);
  e.question = s.text(6);
  e.lines = s.text(7);
  for (int i = 0; i < 4; ++i) e.pillars[static_cast<std::size_t>(i)] = s.text(8 + i);
  e.primary = s.text(12);
  e.changed = s.text(13);
  e.document = s.text(14);
  e.chart = s.text(15);
  e.detail = s.text(16);
  return e;
}

// A LIKE pattern that matches the text anywhere, with its own % and _ taken literally.
std::string containing(std::string_view text) {
  std::string pattern = "%";
  for (const char ch : text) {
    if (ch == '%' || ch == '_' || ch == '\\') pattern += '\\';
    pattern += ch;
  }
  return pattern + "%";
}

// The text as one FTS5 phrase: in double quotes, its own doubled.
std::string phrase(std::string_view text) {
  std::string out = "\"";
  for (const char ch : text) {
    if (ch == '"') out += '"';
    out += ch;
  }
  return out + '"';
}

// The number of characters of UTF-8 text.
std::size_t characters(std::string_view utf8) {
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

constexpr auto kMaxRetryPause = std::chrono::milliseconds(50);

struct CloseDb {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;

// How a journal is opened.
enum class Mode {
  kReadWrite,
  kReadOnly,   // SQLite may still make its -wal and -shm files beside it, to read a WAL journal
  kImmutable,  // nothing beside it is read or made: a journal that nobody can write, without log
};

// The path as an SQLite URI, every byte outside the plain ASCII ones percent-encoded.
std::string uriOf(const fs::path& path) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  std::string uri = "file://";
  for (const char ch : (error ? path : absolute).string()) {
    const auto b = static_cast<unsigned char>(ch);
    if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
        (b != 0 && std::strchr("/._~-", ch))) {
      uri += ch;
    } else {
      uri += '%';
      uri += kHex[b >> 4];
      uri += kHex[b & 15];
    }
  }
  return uri + "?immutable=1";
}

// shiheng_fold(text): the text as the search compares it, for the search index's triggers and
// for searching a journal without the index.
void foldFunction(sqlite3_context* context, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(context);
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  try {
    const std::string folded = foldedForSearch(
        text ? std::string_view(text, static_cast<std::size_t>(sqlite3_value_bytes(argv[0])))
             : std::string_view());
    sqlite3_result_text64(context, folded.data(), folded.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  } catch (const std::bad_alloc&) {
    sqlite3_result_error_nomem(context);
  }
}

// A connection serves one thread: SQLite's own mutexes would only be taken and given back on every
// call (a tenth of a long listing).
Db openDb(const fs::path& path, Mode mode) {
  sqlite3* raw = nullptr;
  const int rc =
      mode == Mode::kImmutable
          ? sqlite3_open_v2(uriOf(path).c_str(), &raw,
                            SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr)
          : sqlite3_open_v2(
                path.c_str(), &raw,
                (mode == Mode::kReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) |
                    SQLITE_OPEN_NOMUTEX,
                nullptr);
  Db db(raw);
  if (rc != SQLITE_OK) {
    if (!db) throw JournalError(std::string("無法開啟日誌"_big5) + named(path));
    failOn(db.get(), path, rc);
  }
  sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
  if (const int fold = sqlite3_create_function_v2(
          db.get(), "shiheng_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
          nullptr, foldFunction, nullptr, nullptr, nullptr);
      fold != SQLITE_OK)
    failOn(db.get(), path, fold);
  return db;
}

// Opens the file, checks that it is a journal and brings its schema up to date; null for an empty
// file that is only read.
Db connect(const fs::path& path, Mode mode) {
  Db db = openDb(path, mode);
  if (mode == Mode::kReadOnly) {
    // A WAL journal is read through its -shm file, which a read-only folder cannot hold. Without
    // a -wal file everything is in the journal itself, which is then read as a file that cannot
    // change; with one, reading it needs that folder to be writable.
    // The same on a full disk, where the -shm file cannot grow. An empty log holds nothing.
    const int rc = sqlite3_exec(db.get(), "SELECT 1 FROM sqlite_schema", nullptr, nullptr, nullptr);
    struct stat st {};
    const bool noLog = ::stat((path.string() + "-wal").c_str(), &st) != 0
                           ? errno == ENOENT
                           : S_ISREG(st.st_mode) && st.st_size == 0;
    if (((rc & 0xFF) == SQLITE_READONLY || (rc & 0xFF) == SQLITE_CANTOPEN ||
         (rc & 0xFF) == SQLITE_IOERR || (rc & 0xFF) == SQLITE_FULL) &&
        noLog)
      db = openDb(path, Mode::kImmutable);
  }
  const Connection c{db.get(), path};
  const SchemaState state = schemaState(c);
  if (mode != Mode::kReadWrite && state.version == 0 && state.objects == 0) return nullptr;
  // One that cannot be written is read as it is, when its tables are this build's.
  if (needsUpgrade(c, state) &&
      !(mode != Mode::kReadWrite && state.version >= kOldestReadableSchema))
    upgrade(c);
  // Built again when it is not whole, for a journal that can be written.
  if (mode == Mode::kReadWrite && !searchIndexCurrent(c)) {
    Transaction tx(c);
    if (!searchIndexCurrent(c)) buildSearchIndex(c);
    tx.commit();
  }
  c.exec("PRAGMA foreign_keys = ON");
  // A commit leaves the sync to the checkpoint that closing the journal runs: one sync of the log
  // and one of the file per run instead of one more, and WAL keeps the file whole either way.
  c.exec("PRAGMA synchronous = NORMAL");
  return db;
}

}  // namespace

void Journal::Closer::operator()(sqlite3* db) const {
  sqlite3_close_v2(db);
}

Journal::Journal(fs::path path, std::unique_ptr<sqlite3, Closer> db)
    : path_(std::move(path)), db_(std::move(db)) {}
Journal::Journal(Journal&&) noexcept = default;
Journal& Journal::operator=(Journal&&) noexcept = default;
Journal::~Journal() = default;

Journal Journal::open(const fs::path& path, Access access) {
  Mode mode = Mode::kReadWrite;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) failSystem("無法開啟日誌"_big5, path);
    if (access == Access::kRead) return Journal(path, nullptr);
    const fs::path folder = path.parent_path();
    if (!folder.empty()) createFolders(folder);
    if (!writable(folder.empty() ? fs::path(".") : folder)) {
      errno = EACCES;
      failSystem("無法在唯讀的資料夾中建立日誌"_big5, path);
    }
    createFile(path);
  } else if (S_ISDIR(st.st_mode)) {
    throw JournalError(named(path) + std::string("是資料夾，不是日誌檔。"_big5));
  } else if (!S_ISREG(st.st_mode)) {
    // SQLite would make its own files beside it (/dev/null-journal), readable and writable by
    // anyone: the data files are refused the same way.
    throw JournalError(named(path) +
                       std::string("不是一般的檔案（是裝置、管道或通訊端），不能當日誌。"_big5));
  } else {
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    const bool fileWritable = writable(path);
    // SQLite keeps its write-ahead log beside the file.
    const bool folderWritable = writable(folder);
    if (access == Access::kWrite && !fileWritable)
      throw JournalError(std::string("日誌"_big5) + named(path) +
                         std::string("唯讀，無法寫入。"_big5));
    if (access == Access::kWrite && !folderWritable)
      throw JournalError(std::string("日誌的資料夾"_big5) + named(folder) +
                         std::string("唯讀，無法寫入日誌。"_big5));
    // A journal that can be written is read through a connection that could: it cleans up its
    // log when it closes, and brings an older journal up to date.
    if (!fileWritable || !folderWritable) mode = Mode::kReadOnly;
  }

  // SQLite answers busy without calling its busy handler while another run turns the new file
  // into a WAL journal, or while the last run to close it cleans up the log: opening is tried
  // again, within the same timeout.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
  for (auto pause = std::chrono::milliseconds(1);; pause = std::min(2 * pause, kMaxRetryPause)) {
    try {
      return Journal(path, std::unique_ptr<sqlite3, Closer>(connect(path, mode).release()));
    } catch (const JournalNoRoom&) {
      // Reading needs no room: on a full disk the journal is read as it is, without its log's
      // index, unless the log holds changes (then the message says why it cannot be read).
      if (access != Access::kRead || mode != Mode::kReadWrite) throw;
      mode = Mode::kReadOnly;
    } catch (const JournalBusy&) {
      if (std::chrono::steady_clock::now() + pause > deadline) throw;
      std::this_thread::sleep_for(pause);
    }
  }
}

std::int64_t Journal::save(const JournalEntry& entry) {
  if (!db_) throw JournalError(std::string("日誌未開啟供寫入。"_big5));
  const Connection c{db_.get(), path_};
  JournalEntry e = entry;
  if (e.key.empty()) e.key = newEntryKey();
  std::int64_t id = 0;
  repairingSearch(c, [&] {
    Transaction tx(c);
    Statement insert(c, kInsertEntry);
    id = insertEntry(c, insert, e);
    if (id == 0)
      throw JournalError(std::string("日誌"_big5) + named(path_) +
                         std::string("已有同一個鍵的條目："_big5) + e.key);
    Statement outcome(c, kInsertOutcome);
    for (const Outcome& o : e.outcomes) insertOutcome(c, outcome, id, o);
    tx.commit();
  });
  return id;
}

std::vector<JournalSummary> Journal::list(const JournalFilter& filter) const {
  std::vector<JournalSummary> out;
  list(filter, [&](const JournalSummary& row) { out.push_back(row); });
  return out;
}

void Journal::list(const JournalFilter& filter,
                   const std::function<void(const JournalSummary&)>& visit,
                   ListedOutcomes outcomes) const {
  if (!db_) return;
  const Connection c{db_.get(), path_};
  // Either script finds both: the search compares folded text.
  const std::string search = foldedForSearch(filter.search);
  const auto run = [&](bool indexed) {
    // Only the filters asked for. Each row comes from the listing's index alone, its count and
    // latest outcome from the outcomes' index: the latest is the last recorded, and of those
    // recorded in the same second the last added.
    const bool countAndLatest = outcomes == ListedOutcomes::kCountAndLatest;
    // The whole journal, asking only whether each entry has an outcome: the entries that have one
    // are read once, in order, in place of a look into the outcomes' index for each row (a fifth
    // of a long listing). A filtered listing may show few of many: it looks row by row.
    const bool answeredOnce = !countAndLatest && search.empty() && filter.since.empty();
    std::vector<std::int64_t> answered;  // ascending
    if (answeredOnce) {
      Statement o(c, "SELECT DISTINCT entry_id FROM outcome ORDER BY entry_id");
      while (o.step()) answered.push_back(o.integer(0));
    }
    std::string sql = "SELECT e.id, e.moment, e.question, e.primary_hexagram, e.changed_hexagram, ";
    sql += countAndLatest ? "(SELECT count(*) FROM outcome WHERE entry_id = e.id), (SELECT text "
                            "FROM outcome WHERE entry_id = e.id ORDER BY recorded_at DESC, id "
                            "DESC LIMIT 1)"
           : answeredOnce ? "0, NULL"
                          : "e.id IN (SELECT entry_id FROM outcome), NULL";
    sql += ", e.utc_offset FROM entry e WHERE 1";
    if (!filter.since.empty()) sql += " AND e.moment >= ?1";
    // Three characters or more are found through the trigram index; fewer are looked for in the
    // index's own small rows, one by one. Either way the index is read whole before the first
    // row, so a damaged one fails before anything is shown.
    const bool trigrams = characters(search) >= 3;
    if (search.empty()) {
    } else if (indexed && trigrams) {
      sql += " AND e.id IN (SELECT rowid FROM entry_search WHERE entry_search MATCH ?2)";
    } else if (indexed) {
      sql += " AND e.id IN (SELECT rowid FROM entry_search WHERE text LIKE ?2 ESCAPE '\\')";
    } else {
      // A journal without the index, read where it cannot be built: every row is looked at.
      sql +=
          " AND (shiheng_fold(e.question) LIKE ?2 ESCAPE '\\' OR shiheng_fold(e.primary_hexagram) "
          "LIKE ?2 ESCAPE '\\' OR shiheng_fold(e.changed_hexagram) LIKE ?2 ESCAPE '\\' OR EXISTS "
          "(SELECT 1 FROM outcome x WHERE x.entry_id = e.id AND shiheng_fold(x.text) LIKE ?2 "
          "ESCAPE '\\'))";
    }
    sql += " ORDER BY e.moment DESC, e.id DESC";
    Statement s(c, sql.c_str());
    if (!filter.since.empty()) s.bind(1, filter.since);
    if (!search.empty()) s.bind(2, indexed && trigrams ? phrase(search) : containing(search));
    // One row object, its strings' room reused from row to row.
    JournalSummary row;
    while (s.step()) {
      row.id = s.integer(0);
      row.moment = s.view(1);
      row.question = s.view(2);
      row.primary = s.view(3);
      row.changed = s.view(4);
      row.hasOutcome = answeredOnce ? std::binary_search(answered.begin(), answered.end(), row.id)
                                    : s.integer(5) > 0;
      row.outcomeCount = countAndLatest ? static_cast<int>(s.integer(5)) : 0;
      if (s.isNull(6)) {
        row.latestOutcome.reset();
      } else {
        row.latestOutcome = s.view(6);
      }
      row.utcOffset = s.view(7);
      visit(row);
    }
  };
  if (search.empty()) {
    // The outcomes read first and the rows after them see one state of the journal.
    c.exec("BEGIN");
    try {
      run(false);
    } catch (...) {
      sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
    return c.exec("COMMIT");
  }
  if (!searchIndexCurrent(c)) return run(false);
  try {
    repairingSearch(c, [&] { run(true); });
  } catch (const SearchIndexDamaged&) {
    run(false);  // cannot be built again here: looked for without it
  }
}

JournalEntry Journal::entry(std::int64_t id) const {
  if (!db_) unknownId(id);
  const Connection c{db_.get(), path_};
  Statement s(c, (std::string(kSelectEntries) + " WHERE id = ?1").c_str());
  s.bind(1, id);
  if (!s.step()) unknownId(id);
  JournalEntry e = entryFrom(s);
  Statement outcomes(c, selectOutcomes(c));
  e.outcomes = outcomesOf(outcomes, id);
  return e;
}

void Journal::withDatedOutcomes(const std::function<void(const JournalEntry&)>& visit) const {
  if (!db_) return;
  const Connection c{db_.get(), path_};
  if (!outcomeDates(c)) return;
  Statement s(c,
              (std::string(kSelectEntries) +
               " WHERE id IN (SELECT entry_id FROM outcome WHERE came_on IS NOT NULL) ORDER BY id")
                  .c_str());
  Statement outcomes(c, selectOutcomes(c));
  while (s.step()) {
    JournalEntry e = entryFrom(s);
    e.outcomes = outcomesOf(outcomes, e.id);
    visit(e);
  }
}

void Journal::addOutcome(std::int64_t id, const Outcome& outcome) {
  if (!db_) unknownId(id);
  const Connection c{db_.get(), path_};
  repairingSearch(c, [&] {
    Transaction tx(c);
    Statement exists(c, "SELECT 1 FROM entry WHERE id = ?1");
    exists.bind(1, id);
    if (!exists.step()) unknownId(id);
    Statement insert(c, kInsertOutcome);
    insertOutcome(c, insert, id, outcome);
    tx.commit();
  });
}

void Journal::remove(std::int64_t id) {
  if (!db_) unknownId(id);
  const Connection c{db_.get(), path_};
  repairingSearch(c, [&] {
    Transaction tx(c);
    Statement(c, "DELETE FROM outcome WHERE entry_id = ?1").bind(1, id).step();
    Statement(c, "DELETE FROM entry WHERE id = ?1").bind(1, id).step();
    if (sqlite3_changes(c.db) != 1) unknownId(id);
    tx.commit();
  });
}

void Journal::exportAll(std::ostream& out) const {
  if (!db_) return;
  const Connection c{db_.get(), path_};
  // One read transaction: a consistent snapshot even while other runs save.
  c.exec("BEGIN");
  struct End {
    sqlite3* db;
    ~End() { sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); }
  } end{c.db};
  Statement s(c, (std::string(kSelectEntries) + " ORDER BY id").c_str());
  Statement outcomes(c, selectOutcomes(c));
  while (s.step()) {
    JournalEntry e = entryFrom(s);
    e.outcomes = outcomesOf(outcomes, e.id);
    out << exportLine(e) << '\n';
  }
}

ImportCount Journal::importLines(std::istream& in, std::string_view source) {
  if (!db_) throw JournalError(std::string("日誌未開啟供寫入。"_big5));
  const auto refused = [&](int number, std::string_view why) {
    return JournalError(std::string(source) + std::string(" 第 "_big5) + std::to_string(number) +
                        std::string(" 行："_big5) + std::string(why) +
                        std::string("。全部未匯入，日誌沒有改變。"_big5));
  };
  const Connection c{db_.get(), path_};
  // Every line is read and checked first, into this connection's own temporary tables, while the
  // journal is not locked; a bad line stops the import before anything is written. Then the
  // entries go in by batches of their own transactions, so a run that saves meanwhile waits for
  // one batch, not for the whole import.
  c.exec(
      "CREATE TEMP TABLE IF NOT EXISTS import_entry (n INTEGER PRIMARY KEY, key, saved_at, "
      "moment, zone, utc_offset, question, lines, year_pillar, month_pillar, day_pillar, "
      "hour_pillar, primary_hexagram, changed_hexagram, document, chart, detail);"
      "CREATE TEMP TABLE IF NOT EXISTS import_outcome (n INTEGER NOT NULL, text, recorded_at, "
      "came_on);"
      "CREATE INDEX IF NOT EXISTS temp.import_outcome_n ON import_outcome (n);"
      "DELETE FROM import_entry; DELETE FROM import_outcome;");
  struct Cleared {
    sqlite3* db;
    ~Cleared() {
      sqlite3_exec(db, "DELETE FROM import_entry; DELETE FROM import_outcome;", nullptr, nullptr,
                   nullptr);
    }
  } cleared{c.db};
  std::int64_t staged = 0;
  {
    // A deferred transaction that writes only to the temporary tables takes no lock on the journal.
    c.exec("BEGIN");
    struct Rollback {
      sqlite3* db;
      bool done = false;
      ~Rollback() {
        if (!done) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      }
    } rollback{c.db};
    Statement entry(
        c,
        "INSERT INTO import_entry (key, saved_at, moment, zone, utc_offset, question, "
        "lines, year_pillar, month_pillar, day_pillar, hour_pillar, primary_hexagram, "
        "changed_hexagram, document, chart, detail) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, "
        "?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16)");
    Statement outcome(
        c, "INSERT INTO import_outcome (n, text, recorded_at, came_on) VALUES (?1, ?2, ?3, ?4)");
    // Room for the longest line, its CR and its LF: a CRLF line is as long as its LF form.
    const std::unique_ptr<char[]> buffer(new char[kMaxExportLineBytes + 2]);
    std::string error;
    for (int number = 1;; ++number) {
      // A line no longer than the bound, with its line break read past; a longer one stops here.
      in.getline(buffer.get(), kMaxExportLineBytes + 2);
      const auto read = static_cast<std::size_t>(in.gcount());
      if (in.bad()) break;
      const auto tooLong = [&] {
        return refused(
            number, std::string("長於 "_big5) + std::to_string(kMaxExportLineBytes >> 20) + " MiB");
      };
      if (in.fail()) {
        if (in.eof() && read == 0) break;
        throw tooLong();
      }
      std::string_view line(buffer.get(), in.eof() ? read : read - 1);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (line.size() > kMaxExportLineBytes) throw tooLong();
      if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
      const auto e = parseExportLine(line, error);
      if (!e) throw refused(number, error);
      staged = insertEntry(c, entry, *e);
      for (const Outcome& o : e->outcomes) insertOutcome(c, outcome, staged, o);
    }
    if (in.bad())
      throw JournalError(std::string("讀不完"_big5) + std::string(source) +
                         std::string("，日誌沒有改變。"_big5));
    c.exec("COMMIT");
    rollback.done = true;
  }

  // In the order read; entries and outcomes already there are skipped.
  Statement entries(
      c,
      "INSERT INTO main.entry (key, saved_at, moment, zone, utc_offset, question, "
      "lines, year_pillar, month_pillar, day_pillar, hour_pillar, primary_hexagram, "
      "changed_hexagram, document, chart, detail) SELECT key, saved_at, moment, zone, "
      "utc_offset, question, lines, year_pillar, month_pillar, day_pillar, "
      "hour_pillar, primary_hexagram, changed_hexagram, document, chart, detail FROM "
      "import_entry WHERE n BETWEEN ?1 AND ?2 ORDER BY n ON CONFLICT (key) DO NOTHING");
  Statement outcomes(c,
                     "INSERT INTO main.outcome (entry_id, text, recorded_at, came_on) SELECT e.id, "
                     "o.text, o.recorded_at, o.came_on FROM import_outcome o JOIN import_entry i "
                     "ON i.n = o.n JOIN "
                     "main.entry e ON e.key = i.key WHERE o.n BETWEEN ?1 AND ?2 ORDER BY o.rowid "
                     "ON CONFLICT DO NOTHING");
  ImportCount count;
  constexpr std::int64_t kBatch = 500;
  for (std::int64_t first = 1; first <= staged; first += kBatch) {
    try {
      repairingSearch(c, [&] {
        Transaction tx(c);
        entries.reset();
        entries.bind(1, first).bind(2, first + kBatch - 1).step();
        const int newEntries = sqlite3_changes(c.db);
        outcomes.reset();
        outcomes.bind(1, first).bind(2, first + kBatch - 1).step();
        const int newOutcomes = sqlite3_changes(c.db);
        tx.commit();
        count.entries += newEntries;
        count.outcomes += newOutcomes;
      });
    } catch (const JournalError& e) {
      if (first == 1) throw;
      // What went in stays: importing the same lines again adds the rest and skips it.
      throw JournalError(std::string(e.what()) + std::string("已匯入前 "_big5) +
                         std::to_string(first - 1) + std::string(" 條，其中新的條目 "_big5) +
                         std::to_string(count.entries) + std::string(" 條、新的結果 "_big5) +
                         std::to_string(count.outcomes) +
                         std::string(" 則；再匯入一次會補上其餘的。"_big5));
    }
  }
  return count;
}

std::string newEntryKey() {
  std::random_device random;
  std::array<std::uint8_t, 16> bytes{};
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    const std::uint32_t r = random();
    for (std::size_t k = 0; k < 4; ++k) bytes[i + k] = static_cast<std::uint8_t>(r >> (8 * k));
  }
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  constexpr char kHex[] = "0123456789abcdef";
  std::string key;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) key += '-';
    key += kHex[bytes[i] >> 4];
    key += kHex[bytes[i] & 0xF];
  }
  return key;
}

std::string utcTimestamp(std::int64_t secondsSinceEpoch) {
  const auto t = static_cast<std::time_t>(secondsSinceEpoch);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buffer;
}

}  // namespace shiheng

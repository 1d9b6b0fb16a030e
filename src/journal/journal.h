// The journal of readings: every saved chart with its question and, later, what happened.
// One SQLite file; SQLite stays inside journal.cpp.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace shiheng {

// Why the journal could not do what was asked, in Big5, naming the file.
class JournalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Outcome {
  std::string text;        // UTF-8
  std::string recordedAt;  // UTC, "2024-03-05T08:00:00Z"
  // When it came, on the entry's local clock: "2024-03-05", or "2024-03-05T14:30" with its time;
  // empty when not said.
  std::string cameOn{};
};

// One saved chart. Text fields are UTF-8; the printed forms are kept as the bytes printed.
struct JournalEntry {
  std::int64_t id = 0;                 // this journal's number for it, never reused
  std::string key;                     // random UUID made at save time; travels with exports
  std::string savedAt;                 // UTC, "2024-03-01T02:30:00Z"
  std::string moment;                  // the charted local time, "2024-03-01T10:30:00"
  std::string zone;                    // the zone's name, "Asia/Taipei"
  std::string utcOffset;               // the zone's offset at the moment, "+08:00"
  std::string question;                // empty when none was asked
  std::string lines;                   // the cast, line 1 first: "877779"
  std::array<std::string, 4> pillars;  // year, month, day, hour
  std::string primary;                 // 本卦
  std::string changed;                 // 變卦
  std::string document;                // the JSON document as printed
  std::string chart;                   // the Big5 chart as printed, without the question line
  std::string detail;                  // the Big5 detail view as printed; empty when not kept
  std::vector<Outcome> outcomes;       // oldest first
};

// A line of the listing.
struct JournalSummary {
  std::int64_t id = 0;
  std::string moment, question, primary, changed;
  bool hasOutcome = false;
  // Read only when the listing asks for them (ListedOutcomes::kCountAndLatest); else 0 and none.
  int outcomeCount = 0;
  std::optional<std::string> latestOutcome;  // the last recorded; of one second, the last added
  std::string utcOffset;                     // of the moment, "+08:00"
};

// What a listing reads of each entry's outcomes: their count and the latest, or only whether there
// is one, which costs a row one look into the outcomes' index instead of two.
enum class ListedOutcomes { kCountAndLatest, kWhetherAny };

struct JournalFilter {
  std::string search;  // in the question, the outcomes and the hexagram names, in either script;
                       // empty: all
  std::string since;   // "YYYY-MM-DD": charted on or after that day; empty: all
};

struct ImportCount {
  int entries = 0;   // new entries
  int outcomes = 0;  // new outcomes, on new or known entries
};

// The schema this build writes. Older journals are upgraded when opened; newer ones refused.
inline constexpr int kJournalSchemaVersion = 5;
// The first schema, written down for the upgrade path: one outcome per entry, no detail view.
extern const char* const kJournalSchemaVersion1;
// What an export line may be: a longer one is refused unread, and a deeper one before it is built
// (copying or printing a value recurses as deep as it is nested).
inline constexpr std::size_t kMaxExportLineBytes = std::size_t{16} << 20;
inline constexpr int kMaxExportDepth = 64;
// The largest JSON document an import stores, laid out as the chart prints it.
inline constexpr std::size_t kMaxDocumentBytes = std::size_t{16} << 20;

// PRAGMA application_id of a shiheng journal ("SHJN").
inline constexpr std::int32_t kJournalApplicationId = 0x53484A4E;

class Journal {
 public:
  enum class Access {
    kRead,   // a missing journal reads as empty and is not created; one that cannot be written
             // (a backup on a read-only disk) is read as it is
    kWrite,  // a missing journal is created: its folder 0700, the file 0600
  };

  // Refuses a path that is not a regular file (a device, a pipe), a file that is not a SQLite
  // database, a database that is not a journal, and a journal of a newer schema, changing
  // nothing.
  static Journal open(const std::filesystem::path& path, Access access);

  Journal(Journal&&) noexcept;
  Journal& operator=(Journal&&) noexcept;
  ~Journal();

  // Stores the entry under a new id (and a new key when it has none); returns the id.
  std::int64_t save(const JournalEntry& entry);
  // Newest charted moment first.
  std::vector<JournalSummary> list(const JournalFilter& filter = {}) const;
  // The same, one row at a time, holding none of them: long listings stay small and fast.
  void list(const JournalFilter& filter, const std::function<void(const JournalSummary&)>& visit,
            ListedOutcomes outcomes = ListedOutcomes::kCountAndLatest) const;
  // Throws JournalError for an unknown id.
  JournalEntry entry(std::int64_t id) const;
  void addOutcome(std::int64_t id, const Outcome& outcome);
  // Each entry that has an outcome with its date, with all its outcomes, in the order saved.
  void withDatedOutcomes(const std::function<void(const JournalEntry&)>& visit) const;
  void remove(std::int64_t id);

  // JSON Lines, one entry a line in the order saved, everything included.
  void exportAll(std::ostream& out) const;
  // Reads an export line by line, checking every line before writing any; `source` names it in
  // messages. A malformed line (named by its number) leaves the journal unchanged. The entries
  // then go in by batches, each its own transaction, so that other runs can save meanwhile; a
  // failure there (a full disk) keeps the batches before it and says so, and importing the same
  // export again completes it. Entries and outcomes already present are skipped.
  ImportCount importLines(std::istream& in, std::string_view source);

  const std::filesystem::path& path() const { return path_; }

 private:
  struct Closer {
    void operator()(sqlite3* db) const;
  };
  Journal(std::filesystem::path path, std::unique_ptr<sqlite3, Closer> db);

  std::filesystem::path path_;
  std::unique_ptr<sqlite3, Closer> db_;  // null: a journal that does not exist yet, read only
};

// Whether `text` is an outcome's date as the journal keeps it: "2024-03-05" or "2024-03-05T14:30",
// a day of the calendar (years 1 to 9999) and a time of the day.
bool isOutcomeDate(std::string_view text);

// One export line for an entry, and an entry from one (empty with `error` set when malformed).
// Everything read is checked as typed text is: no control characters, real times, a document
// stored exactly as read.
std::string exportLine(const JournalEntry& entry);
std::optional<JournalEntry> parseExportLine(std::string_view line, std::string& error);

// The entry's JSON document with its outcomes as the last member ("outcomes": [{"text",
// "recordedAt"}, with "cameOn" when it was said], oldest first), as `journal show --json` prints
// it; empty when the stored document is not a JSON object (a damaged journal).
std::optional<std::string> documentWithOutcomes(const JournalEntry& entry);

// A random version-4 UUID.
std::string newEntryKey();

// UTC in the journal's form, "2024-03-01T02:30:00Z".
std::string utcTimestamp(std::int64_t secondsSinceEpoch);

}  // namespace shiheng

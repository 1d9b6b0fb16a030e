// The per-year solar-term data file: one file per Gregorian year, named like 2024.txt, holding
// 24 records of 8 white-space separated tokens (Big5 name, year, month, day, hour, minute,
// second, and the UTC offset of that time, such as +0800). A file is trusted only when every
// record is sound.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/local_time.h"

namespace shiheng {

// Big5 term name -> the instant at which the term begins.
using SolarTermTable = std::map<std::string, Instant>;

// A solar term: its place in jieQi and the instant at which it begins.
struct TermTime {
  std::size_t term;
  Instant at;
  friend bool operator==(const TermTime&, const TermTime&) = default;
};

// A data file that cannot serve. what() holds the message lines in Big5, each ending in '\n'.
class SolarTermFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Tokens longer than this are no part of a data file; the reader stops at the first.
inline constexpr std::size_t kMaxTokenBytes = 64;

// Reads the 24 records of `text`, the contents of the file `fileName` (which only names the file
// in messages). A record whose eighth token is a UTC offset (+0800, -0430) is that instant; any
// other eighth token makes it a wall-clock time of the process's zone. When `year` is given, every
// written time must lie in that year. Tokens after the 192nd are not read. Throws
// SolarTermFileError.
SolarTermTable parseSolarTermTable(std::string_view text, std::string_view fileName,
                                   std::optional<int> year);

// Loads the file `fileName`; the year that its name gives (2024 for ".../2024.txt") bounds its
// times. Throws SolarTermFileError and prints nothing.
SolarTermTable loadSolarTermTable(const std::string& fileName);

// The folders in which the data files are looked for, in order.
struct DataPlaces {
  struct Folder {
    enum class Kind { workingDirectory, environment, installed, given };
    Kind kind;
    std::filesystem::path path;  // empty for the working directory
  };

  // The working directory alone.
  DataPlaces();
  // `folder` alone.
  explicit DataPlaces(std::filesystem::path folder);
  // `shihengData` when it is set and not empty, then the working directory, then
  // ../share/shiheng/terms beside `executable` when that is known: a folder chosen in the
  // environment goes before whatever files the working directory happens to hold. A
  // `shihengData` that is not a folder makes every load fail with a message that names it.
  static DataPlaces search(const char* shihengData,
                           const std::optional<std::filesystem::path>& executable);
  // search() with $SHIHENG_DATA and the executable of this process (/proc/self/exe).
  static DataPlaces ofThisProcess();

  std::vector<Folder> folders;
  std::string problem;  // in Big5, ending in '\n'; empty when the places are sound
};

// Loads YEAR.txt for `year` from the first place that holds a file of that name. A file found
// there serves or fails: a broken or unreadable file is reported by its full path, with the places
// in the order searched, never passed over for a copy in a later place. Throws SolarTermFileError
// and prints nothing.
SolarTermTable loadSolarTermTable(int year, const DataPlaces& places);

}  // namespace shiheng

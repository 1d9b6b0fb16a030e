// The per-year solar-term data file: one file per Gregorian year, named like 2024.txt, holding
// 24 records of 8 white-space separated tokens (Big5 name, year, month, day, hour, minute,
// second, one unread token). A file is trusted only when every record is sound.
#pragma once

#include <boost/date_time/posix_time/ptime.hpp>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace shiheng {

// Big5 term name -> local wall-clock time of the term.
using SolarTermTable = std::map<std::string, boost::posix_time::ptime>;

// A data file that cannot serve. what() holds the message lines in Big5, each ending in '\n'.
class SolarTermFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the 24 records of `text`, the contents of the file `fileName` (which only names the file
// in messages). When `year` is given, every time must lie in that year. Tokens after the 192nd
// are ignored. Throws SolarTermFileError.
SolarTermTable parseSolarTermTable(std::string_view text, std::string_view fileName,
                                   std::optional<int> year);

// Loads the file `fileName`; the year that its name gives (2024 for ".../2024.txt") bounds its
// times. Throws SolarTermFileError and prints nothing.
SolarTermTable loadSolarTermTable(const std::string& fileName);

// The data file of Gregorian year `year` in `directory` (the working directory when empty).
std::filesystem::path solarTermFilePath(const std::filesystem::path& directory, int year);

}  // namespace shiheng

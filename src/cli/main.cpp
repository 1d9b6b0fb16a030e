// Wires the real clock, the real generator, the terminal and standard output to the run.
#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

#include "calendar/local_time.h"
#include "calendar/solar_term_table.h"
#include "chart/cast.h"
#include "cli/journal_command.h"
#include "cli/pause.h"
#include "cli/run.h"
#include "io/fd_streambuf.h"
#include "journal/location.h"

namespace {

// The character set of the user's locale, looked up once and only when something needs it. The
// program itself runs in the C locale throughout.
std::string localeCodeset() {
  static const std::string codeset = [] {
    std::setlocale(LC_CTYPE, "");
    std::string name = nl_langinfo(CODESET);
    std::setlocale(LC_CTYPE, "C");
    return name;
  }();
  return codeset;
}

// LC_ALL, else LANG: the one that names the user's language.
std::string localeName() {
  for (const char* variable : {"LC_ALL", "LANG"})
    if (const char* value = std::getenv(variable); value && *value) return value;
  return {};
}

}  // namespace

int main(int argc, char** argv) try {
  // A closed standard input is no input at all, not an empty one.
  const bool inputClosed = ::fcntl(STDIN_FILENO, F_GETFD) == -1;
  shiheng::holdClosedStandardDescriptors();
  shiheng::FdStreambuf standardOutput(1);
  std::ostream out(&standardOutput);
  shiheng::Environment env{out,
                           std::cerr,
                           [] { return shiheng::readClock(); },
                           [] { return shiheng::rollSixYao(); },
                           [](std::ostream& prompt) { shiheng::pauseForKey(prompt); },
                           isatty(1) == 1,
                           localeCodeset,
                           shiheng::DataPlaces::ofThisProcess(),
                           shiheng::journalPath(std::getenv)};
  env.in = inputClosed ? nullptr : &std::cin;
  env.localeName = localeName;
  return shiheng::run({argv + 1, argv + argc}, env);
} catch (const std::exception& e) {
  std::cerr << "shiheng: " << e.what() << std::endl;
  return 1;
}

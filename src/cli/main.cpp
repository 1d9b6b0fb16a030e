// Wires the real clock, the real generator, the terminal and standard output to the run.
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <exception>
#include <iostream>

#include "calendar/local_time.h"
#include "calendar/solar_term_table.h"
#include "chart/cast.h"
#include "cli/journal_command.h"
#include "cli/pause.h"
#include "cli/run.h"
#include "io/fd_streambuf.h"
#include "journal/location.h"

int main(int argc, char** argv) try {
  shiheng::holdClosedStandardDescriptors();
  std::setlocale(LC_ALL, "");
  shiheng::FdStreambuf standardOutput(1);
  std::ostream out(&standardOutput);
  shiheng::Environment env{out,
                           std::cerr,
                           [] { return shiheng::readClock(); },
                           [] { return shiheng::rollSixYao(); },
                           [](std::ostream& prompt) { shiheng::pauseForKey(prompt); },
                           isatty(1) == 1,
                           isatty(2) == 1,
                           nl_langinfo(CODESET),
                           shiheng::DataPlaces::ofThisProcess(),
                           shiheng::journalPath(std::getenv)};
  env.in = &std::cin;
  // Everything else runs in the C locale: numbers and streams as the chart expects them.
  std::setlocale(LC_ALL, "C");
  return shiheng::run({argv + 1, argv + argc}, env);
} catch (const std::exception& e) {
  std::cerr << "shiheng: " << e.what() << std::endl;
  return 1;
}

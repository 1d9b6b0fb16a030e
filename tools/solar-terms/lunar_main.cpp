// lunar-table: prints src/calendar/lunar_table.inc, the lunar months of 1901-2100.
#include <iostream>
#include <string_view>

#include "lunar_table.h"

int main(int argc, char** argv) {
  if (argc > 1) {
    const std::string_view arg = argv[1];
    if (argc == 2 && (arg == "--help" || arg == "-h")) {
      std::cout << "usage: lunar-table > src/calendar/lunar_table.inc\n"
                   "\n"
                   "Prints the lunar months of 1901-2100 as the C++ table that the chart program\n"
                   "compiles in: new moons and principal terms from the solar-term generator's\n"
                   "ephemeris and clock, dated in Beijing mean time (UTC+7:45:40) before 1929\n"
                   "and in UTC+8 from 1929, as the almanacs dated them.\n";
      return 0;
    }
    std::cerr << "lunar-table: unexpected argument '" << arg << "' (see --help)\n";
    return 2;
  }
  std::cout << shiheng::solar::lunarTableText(shiheng::solar::lunarCalendar().months);
  return std::cout.flush() ? 0 : 1;
}

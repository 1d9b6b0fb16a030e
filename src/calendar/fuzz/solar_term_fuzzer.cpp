// libFuzzer target for the solar-term data file reader. Any input either loads a whole, ordered
// table or is refused with SolarTermFileError; anything else (a crash, another exception, a
// sanitizer report) is a fault.
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "calendar/solar_term_names.h"
#include "calendar/solar_term_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace shiheng;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const SolarTermTable table = parseSolarTermTable(text, "2024.txt", 2024);
    if (table.size() != jieQi.size()) std::abort();
    boost::posix_time::ptime previous;
    for (std::string_view name : jieQi) {
      const auto term = table.find(std::string(name));
      if (term == table.end() || term->second.date().year() != 2024) std::abort();
      if (!previous.is_not_a_date_time() && term->second <= previous) std::abort();
      previous = term->second;
    }
  } catch (const SolarTermFileError& e) {
    const std::string_view message = e.what();
    if (message.empty() || message.back() != '\n') std::abort();
  }
  return 0;
}

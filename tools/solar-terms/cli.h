// The command line of the solar-term generator.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace shiheng::solar {

// Runs the tool over its arguments (program name excluded) and returns the exit status:
// 0 done, 1 a file could not be written, 2 bad arguments.
int runSolarTerms(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace shiheng::solar

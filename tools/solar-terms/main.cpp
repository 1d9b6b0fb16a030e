// Wires standard output to the generator. A report that could not be written (a full disk, a
// closed output, a broken pipe) fails the run, like a file that could not be written.
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "cli.h"
#include "io/fd_streambuf.h"

int main(int argc, char** argv) {
  shiheng::holdClosedStandardDescriptors();
  shiheng::FdStreambuf standardOutput(1);
  std::ostream out(&standardOutput);
  const int status = shiheng::solar::runSolarTerms(std::vector<std::string>(argv + 1, argv + argc),
                                                   out, std::cerr);
  if (!out.flush()) {
    const int error = standardOutput.error();
    std::cerr << "solar-terms: cannot write to standard output"
              << (error != 0 ? std::string(": ") + std::strerror(error) : std::string())
              << std::endl;
    return 1;
  }
  return status;
}

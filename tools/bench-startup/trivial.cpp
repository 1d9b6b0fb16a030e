// The yardstick of scripts/bench-startup: a C++ program that does no more than read the chart's
// two solar-term files with iostreams and write a line, as any program that loads data must.
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  std::size_t lines = 0;
  for (int i = 1; i < argc; ++i) {
    std::ifstream file(argv[i]);
    if (!file) {
      std::cerr << "trivial: cannot read " << argv[i] << "\n";
      return 1;
    }
    for (std::string line; std::getline(file, line);) ++lines;
  }
  std::cout << lines << " lines\n";
  return 0;
}

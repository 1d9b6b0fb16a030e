// The pause at the end of a run.
#pragma once

#include <ostream>

namespace shiheng {

// When both input and output are a terminal, prints the prompt and waits for one key press
// without Enter. Anywhere else (a file, a pipe) nothing is waited for and nothing printed, so that
// `shiheng > chart.txt` ends at once with the chart alone.
void pauseForKey(std::ostream& out, int inputFd = 0, int outputFd = 1);

}  // namespace shiheng

// The pause at the end of a run.
#pragma once

#include <ostream>

namespace shiheng {

// Prints the prompt and, when both input and output are a terminal, waits for one key press
// without Enter. Anywhere else (a file, a pipe) the prompt is printed all the same and nothing is
// waited for, so that `shiheng > chart.txt` ends at once with the same bytes.
void pauseForKey(std::ostream& out, int inputFd = 0, int outputFd = 1);

}  // namespace shiheng

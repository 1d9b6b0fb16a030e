// Standard output's failures told: the errno behind a stream that writes, perhaps through a
// conversion, to an FdStreambuf.
#pragma once

#include <ostream>
#include <string_view>

#include "io/fd_streambuf.h"

namespace shiheng {

// The errno of the failed write behind `out`, when it writes (perhaps through a conversion) to an
// FdStreambuf; else 0.
int writeErrorOf(const std::ostream& out);

// Flushes `out`; when something it was given never reached its file, says so on `err` with the
// reason ("shiheng: 無法寫出盤：裝置上沒有空間。", `what` in Big5) and gives 1, else 0.
int written(std::ostream& out, std::ostream& err, std::string_view what);

}  // namespace shiheng

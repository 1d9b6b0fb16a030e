#include "cli/fd_output.h"

#include <cstring>
#include <string>

#include "render/output_encoding.h"

namespace shiheng {

int writeErrorOf(const std::ostream& out) {
  if (const auto* converted = dynamic_cast<const EncodingStreambuf*>(out.rdbuf()))
    return writeErrorOf(converted->target());
  const auto* buf = dynamic_cast<const FdStreambuf*>(out.rdbuf());
  return buf != nullptr ? buf->error() : 0;
}

int written(std::ostream& out, std::ostream& err, std::string_view what) {
  if (out.flush()) return 0;
  const int error = writeErrorOf(out);
  err << "shiheng: cannot write " << what
      << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << std::endl;
  return 1;
}

}  // namespace shiheng

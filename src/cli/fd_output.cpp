#include "cli/fd_output.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "render/output_encoding.h"
#include "vocabulary/big5.h"

namespace shiheng {
namespace {

// Why a write fails, in the messages' words: the reasons a user meets; the C library's text for
// the rest.
std::string reasonOf(int error) {
  switch (error) {
    case ENOSPC: return std::string("裝置上沒有空間"_big5);
    case EDQUOT: return std::string("超出磁碟的限額"_big5);
    case EFBIG: return std::string("檔案太大"_big5);
    case EPIPE: return std::string("讀取的一端已結束"_big5);
    case EIO: return std::string("輸入輸出錯誤"_big5);
    case EBADF: return std::string("標準輸出已關"_big5);
    case EROFS: return std::string("唯讀的檔案系統"_big5);
    default: return std::strerror(error);
  }
}

}  // namespace

int writeErrorOf(const std::ostream& out) {
  if (const auto* converted = dynamic_cast<const EncodingStreambuf*>(out.rdbuf()))
    return writeErrorOf(converted->target());
  const auto* buf = dynamic_cast<const FdStreambuf*>(out.rdbuf());
  return buf != nullptr ? buf->error() : 0;
}

int written(std::ostream& out, std::ostream& err, std::string_view what) {
  if (out.flush()) return 0;
  const int error = writeErrorOf(out);
  err << "shiheng: "
      << "無法寫出"_big5 << what;
  if (error != 0) err << "："_big5 << reasonOf(error);
  err << "。"_big5 << std::endl;
  return 1;
}

}  // namespace shiheng

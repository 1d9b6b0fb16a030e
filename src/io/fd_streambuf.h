// A file descriptor as a stream buffer that remembers why a write failed: the errno of the failed
// write itself, which later calls would overwrite. Both programs write their standard output
// through it.
#pragma once

#include <array>
#include <streambuf>

namespace shiheng {

class FdStreambuf : public std::streambuf {
 public:
  explicit FdStreambuf(int fd);
  FdStreambuf(const FdStreambuf&) = delete;
  FdStreambuf& operator=(const FdStreambuf&) = delete;

  // The errno of the first write that failed, or 0.
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  bool drain();

  int fd_;
  int error_ = 0;
  std::array<char, 4096> buffer_{};
};

// A standard descriptor that was closed gets /dev/null opened read-only in its place: writes to it
// still fail, as they should, and no file the program opens can take its number.
void holdClosedStandardDescriptors();

}  // namespace shiheng

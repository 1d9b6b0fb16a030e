// Bytes written front to back into one string that grows by doubling. Small writes go straight
// into the string's bytes: appending to a std::string piece by piece costs more than everything
// else a renderer does.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace shiheng {

namespace byte_buffer_detail {
// `n` bytes, Width <= n <= 2 * Width, as their first and their last Width.
template <std::size_t Width>
[[gnu::always_inline]] inline void copyEnds(char* to, const char* from, std::size_t n) {
  std::memcpy(to, from, Width);
  std::memcpy(to + n - Width, from + n - Width, Width);
}
}  // namespace byte_buffer_detail

// Copies `n` bytes. Most pieces of text are a few characters: two blocks of a fixed width that
// overlap in the middle copy them in a few moves, where a call to memcpy would cost more than the
// copy.
[[gnu::always_inline]] inline void copyShort(char* to, const char* from, std::size_t n) {
  using byte_buffer_detail::copyEnds;
  if (n > 16)
    std::memcpy(to, from, n);
  else if (n >= 8)
    copyEnds<8>(to, from, n);
  else if (n >= 4)
    copyEnds<4>(to, from, n);
  else if (n >= 2)
    copyEnds<2>(to, from, n);
  else if (n == 1)  // an empty view may hold no pointer, which memcpy may not take
    *to = *from;
}

class ByteBuffer {
 public:
  explicit ByteBuffer(std::size_t capacity) : bytes_(capacity, '\0') {}

  [[gnu::always_inline]] void put(std::string_view bytes) {
    copyShort(room(bytes.size()), bytes.data(), bytes.size());
    end_ += bytes.size();
  }
  // The first `size` bytes of a source that holds at least Width bytes: copied as one block of a
  // width known when the program is built, which takes a few moves where a call to memcpy of a
  // length known only now would take more than the rest of a small write.
  template <std::size_t Width>
  void putFrom(const char* from, std::size_t size) {
    std::memcpy(room(Width), from, Width);
    end_ += size;
  }
  // The same for two sources, the second written right after the first's `size` bytes.
  template <std::size_t Width, std::size_t SecondWidth>
  void putFrom(const char* from, std::size_t size, const char* second, std::size_t secondSize) {
    char* at = room(Width + SecondWidth);
    std::memcpy(at, from, Width);
    std::memcpy(at + size, second, SecondWidth);
    end_ += size + secondSize;
  }
  [[gnu::always_inline]] void put(char c) {
    *room(1) = c;
    ++end_;
  }
  void put(std::int64_t n) {
    char* at = room(20);
    end_ += static_cast<std::size_t>(std::to_chars(at, at + 20, n).ptr - at);
  }

  std::size_t size() const { return end_; }
  // Drops the bytes from `from` on.
  void cut(std::size_t from) { end_ = from < end_ ? from : end_; }
  char back() const { return bytes_[end_ - 1]; }
  std::string_view view() const { return {bytes_.data(), end_}; }
  std::string take() && {
    bytes_.resize(end_);
    return std::move(bytes_);
  }

 private:
  // At least `bytes` free at the end; returns the end. Inlined into each write, the growth not.
  [[gnu::always_inline]] char* room(std::size_t bytes) {
    if (bytes_.size() - end_ < bytes) [[unlikely]]
      grow(bytes);
    return bytes_.data() + end_;
  }
  [[gnu::noinline]] void grow(std::size_t bytes) { bytes_.resize(2 * (end_ + bytes)); }

  std::string bytes_;  // written up to end_; past it, room to write into
  std::size_t end_ = 0;
};

}  // namespace shiheng

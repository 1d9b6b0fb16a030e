// Bytes written front to back into one block that grows by doubling. Small writes go straight
// into the block: appending to a std::string piece by piece costs more than everything else a
// renderer does. The room is not cleared before it is written: a document's first room is many
// kilobytes, and clearing them cost more than writing the document.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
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
// copy. The lengths are tried from the shortest, as most pieces are one or two Big5 characters.
[[gnu::always_inline]] inline void copyShort(char* to, const char* from, std::size_t n) {
  using byte_buffer_detail::copyEnds;
  if (n < 4) {
    if (n >= 2)
      copyEnds<2>(to, from, n);
    else if (n == 1)  // an empty view may hold no pointer, which memcpy may not take
      *to = *from;
  } else if (n < 8) {
    copyEnds<4>(to, from, n);
  } else if (n <= 16) {
    copyEnds<8>(to, from, n);
  } else {
    std::memcpy(to, from, n);
  }
}

// The write position and the end of the room are pointers, so that a write checks its room and
// moves on with a few instructions: a renderer makes hundreds of small writes.
class ByteBuffer {
 public:
  explicit ByteBuffer(std::size_t capacity)
      : heap_(std::make_unique_for_overwrite<char[]>(capacity)),
        begin_(heap_.get()),
        end_(begin_),
        limit_(end_ + capacity) {}
  // Writes into `first`, the caller's room (on its stack, say), until it is full, and only then
  // onto the heap: a document that fits takes no allocation.
  explicit ByteBuffer(std::span<char> first)
      : begin_(first.data()), end_(begin_), limit_(begin_ + first.size()) {}
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;

  [[gnu::always_inline]] void put(std::string_view bytes) {
    char* at = room(bytes.size());
    copyShort(at, bytes.data(), bytes.size());
    end_ = at + bytes.size();
  }
  // The first `size` bytes of a source that holds at least Width bytes: copied as one block of a
  // width known when the program is built, which takes a few moves where a call to memcpy of a
  // length known only now would take more than the rest of a small write.
  template <std::size_t Width>
  void putFrom(const char* from, std::size_t size) {
    char* at = room(Width);
    std::memcpy(at, from, Width);
    end_ = at + size;
  }
  // The same for two sources, the second written right after the first's `size` bytes.
  template <std::size_t Width, std::size_t SecondWidth>
  void putFrom(const char* from, std::size_t size, const char* second, std::size_t secondSize) {
    char* at = room(Width + SecondWidth);
    std::memcpy(at, from, Width);
    std::memcpy(at + size, second, SecondWidth);
    end_ = at + size + secondSize;
  }
  [[gnu::always_inline]] void put(char c) {
    char* at = room(1);
    *at = c;
    end_ = at + 1;
  }
  void put(std::int64_t n) {
    char* at = room(20);
    end_ = std::to_chars(at, at + 20, n).ptr;
  }

  // Makes the `count` bytes at `at` into `size` bytes, moving the bytes after them; returns where
  // they begin, for the caller to fill.
  char* replace(std::size_t at, std::size_t count, std::size_t size) {
    if (size > count) room(size - count);
    char* from = begin_ + at;
    std::memmove(from + size, from + count, static_cast<std::size_t>(end_ - from) - count);
    end_ += size;
    end_ -= count;
    return from;
  }

  std::size_t size() const { return static_cast<std::size_t>(end_ - begin_); }
  // Drops the bytes from `from` on.
  void cut(std::size_t from) {
    if (from < size()) end_ = begin_ + from;
  }
  char back() const { return end_[-1]; }
  std::string_view view() const { return {begin_, size()}; }
  std::string take() && { return std::string(view()); }

 private:
  // At least `bytes` free at the end; returns the end. Inlined into each write, the growth not.
  [[gnu::always_inline]] char* room(std::size_t bytes) {
    if (static_cast<std::size_t>(limit_ - end_) < bytes) [[unlikely]]
      grow(bytes);
    return end_;
  }
  [[gnu::noinline]] void grow(std::size_t bytes) {
    const std::size_t used = size();
    const std::size_t capacity = 2 * (used + bytes);
    auto larger = std::make_unique_for_overwrite<char[]>(capacity);
    if (used > 0) std::memcpy(larger.get(), begin_, used);
    heap_ = std::move(larger);
    begin_ = heap_.get();
    end_ = begin_ + used;
    limit_ = begin_ + capacity;
  }

  std::unique_ptr<char[]> heap_;  // the room on the heap, where begin_ is unless in the caller's
  char* begin_;                   // written up to end_; past it, room to write into up to limit_
  char* end_;
  char* limit_;
};

}  // namespace shiheng

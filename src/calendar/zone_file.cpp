#include "calendar/zone_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

namespace shiheng {
namespace {

// No zone file comes near this; a larger one is not read.
constexpr std::size_t kMaxFileBytes = 1 << 16;

// A TZif file's bytes, read front to back; every read past the end fails.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  std::optional<std::string_view> take(std::size_t n) {
    if (n > bytes_.size() - at_) return std::nullopt;
    const std::string_view piece = bytes_.substr(at_, n);
    at_ += n;
    return piece;
  }
  bool skip(std::size_t n) { return take(n).has_value(); }
  std::string_view rest() const { return bytes_.substr(at_); }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

std::int64_t bigEndian(std::string_view bytes) {
  std::uint64_t value = 0;
  for (const char c : bytes) value = value << 8 | static_cast<unsigned char>(c);
  if (bytes.size() == 4) return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  return static_cast<std::int64_t>(value);
}

struct Header {
  char version;
  std::uint32_t isUtCount, isStdCount, leapCount, timeCount, typeCount, charCount;

  // The bytes of the data block that follows, with `timeSize`-byte times.
  std::size_t blockBytes(std::size_t timeSize) const {
    return std::size_t{timeCount} * (timeSize + 1) + std::size_t{typeCount} * 6 + charCount +
           std::size_t{leapCount} * (timeSize + 4) + isStdCount + isUtCount;
  }
};

std::optional<Header> readHeader(Reader& in) {
  const auto head = in.take(44);
  if (!head || head->substr(0, 4) != "TZif") return std::nullopt;
  std::uint32_t counts[6];
  for (std::size_t i = 0; i < 6; ++i)
    counts[i] = static_cast<std::uint32_t>(bigEndian(head->substr(20 + 4 * i, 4)));
  return Header{(*head)[4], counts[0], counts[1], counts[2], counts[3], counts[4], counts[5]};
}

// A zone name as the C library takes it: three letters or more, or three or more letters,
// digits and signs between < and >.
std::optional<std::string_view> afterName(std::string_view rule) {
  if (!rule.empty() && rule.front() == '<') {
    const auto close = rule.find('>');
    if (close == std::string_view::npos || close < 4) return std::nullopt;
    for (const char c : rule.substr(1, close - 1))
      if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-'))
        return std::nullopt;
    return rule.substr(close + 1);
  }
  std::size_t n = 0;
  while (n < rule.size() && std::isalpha(static_cast<unsigned char>(rule[n]))) ++n;
  if (n < 3) return std::nullopt;
  return rule.substr(n);
}

// One to two digits up to `max`; consumed from `text`.
std::optional<int> number(std::string_view& text, std::size_t minDigits, int max) {
  std::size_t n = 0;
  int value = 0;
  while (n < 2 && n < text.size() && text[n] >= '0' && text[n] <= '9')
    value = value * 10 + (text[n++] - '0');
  if (n < minDigits || value > max || (n < text.size() && text[n] >= '0' && text[n] <= '9'))
    return std::nullopt;
  text.remove_prefix(n);
  return value;
}

std::optional<std::string> readFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string bytes(kMaxFileBytes + 1, '\0');
  std::size_t size = 0;
  while (size < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + size, bytes.size() - size);
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    size += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (size > kMaxFileBytes) return std::nullopt;
  bytes.resize(size);
  return bytes;
}

// The file that the C library reads for TZ = `tz` (null when unset), as glibc finds it.
std::optional<std::string> zoneFilePath(const char* tz) {
  if (tz == nullptr) return std::string("/etc/localtime");
  std::string_view name(tz);
  if (!name.empty() && name.front() == ':') name.remove_prefix(1);
  if (name.empty()) return std::nullopt;  // UTC by the C library's own rule
  if (name.front() == '/') return std::string(name);
  const char* dir = std::getenv("TZDIR");
  std::string path = dir != nullptr && *dir != '\0' ? dir : "/usr/share/zoneinfo";
  return path.append("/").append(name);
}

}  // namespace

std::optional<std::int32_t> fixedOffsetOfRule(std::string_view rule) {
  const auto rest = afterName(rule);
  if (!rest || rest->empty()) return std::nullopt;
  std::string_view text = *rest;
  // POSIX counts west of UTC: "CST-8" is eight hours east.
  int sign = -1;
  if (text.front() == '+' || text.front() == '-') {
    sign = text.front() == '-' ? 1 : -1;
    text.remove_prefix(1);
  }
  const auto hours = number(text, 1, 24);
  if (!hours) return std::nullopt;
  int minutes = 0, seconds = 0;
  for (int* part : {&minutes, &seconds}) {
    if (text.empty() || text.front() != ':') break;
    text.remove_prefix(1);
    const auto value = number(text, 2, 59);
    if (!value) return std::nullopt;
    *part = *value;
  }
  if (!text.empty()) return std::nullopt;  // daylight saving, or something not understood
  return sign * (*hours * 3600 + minutes * 60 + seconds);
}

std::optional<ZoneFile> ZoneFile::parse(std::string_view bytes) {
  Reader in(bytes);
  const auto first = readHeader(in);
  if (!first || first->version < '2' || !in.skip(first->blockBytes(4))) return std::nullopt;
  const auto h = readHeader(in);
  if (!h || h->version < '2' || h->leapCount != 0 || h->typeCount == 0 ||
      (h->isStdCount != 0 && h->isStdCount != h->typeCount) ||
      (h->isUtCount != 0 && h->isUtCount != h->typeCount))
    return std::nullopt;
  const auto times = in.take(std::size_t{h->timeCount} * 8);
  const auto typeOfTime = in.take(h->timeCount);
  const auto types = in.take(std::size_t{h->typeCount} * 6);
  if (!times || !typeOfTime || !types ||
      !in.skip(std::size_t{h->charCount} + h->isStdCount + h->isUtCount))
    return std::nullopt;

  std::vector<std::int32_t> typeOffsets(h->typeCount);
  for (std::size_t i = 0; i < h->typeCount; ++i) {
    const std::string_view type = types->substr(6 * i, 6);
    const auto offset = bigEndian(type.substr(0, 4));
    const auto isDst = static_cast<unsigned char>(type[4]);
    const auto nameAt = static_cast<unsigned char>(type[5]);
    if (offset <= -25 * 3600 || offset >= 26 * 3600 || isDst > 1 || nameAt >= h->charCount)
      return std::nullopt;
    typeOffsets[i] = static_cast<std::int32_t>(offset);
  }
  ZoneFile zone;
  zone.changes_.reserve(h->timeCount);
  zone.offsets_.reserve(h->timeCount);
  for (std::size_t i = 0; i < h->timeCount; ++i) {
    const std::int64_t at = bigEndian(times->substr(8 * i, 8));
    const auto type = static_cast<unsigned char>((*typeOfTime)[i]);
    if (type >= h->typeCount || (!zone.changes_.empty() && at <= zone.changes_.back()))
      return std::nullopt;
    zone.changes_.push_back(at);
    zone.offsets_.push_back(typeOffsets[type]);
  }
  // The footer: the rule for every time after the last change, between two line feeds.
  const std::string_view footer = in.rest();
  if (footer.size() >= 2 && footer.front() == '\n') {
    const auto end = footer.find('\n', 1);
    if (end != std::string_view::npos)
      zone.afterLast_ = fixedOffsetOfRule(footer.substr(1, end - 1));
  }
  return zone;
}

std::optional<std::int32_t> ZoneFile::offsetAt(std::int64_t t) const {
  if (changes_.empty() || t < changes_.front()) return std::nullopt;
  if (t >= changes_.back()) return afterLast_;
  const auto next = std::upper_bound(changes_.begin(), changes_.end(), t);
  return offsets_[static_cast<std::size_t>(next - changes_.begin()) - 1];
}

std::shared_ptr<const ZoneFile> processZoneFile() {
  // Per thread, so that no lock is needed; a zone file is a few kilobytes.
  struct Read {
    bool done = false;
    std::optional<std::string> tz;  // TZ as it was when the file was read; empty when unset
    std::shared_ptr<const ZoneFile> zone;
  };
  thread_local Read read;
  const char* tz = std::getenv("TZ");
  const bool same = tz == nullptr ? !read.tz.has_value() : read.tz && *read.tz == tz;
  if (!read.done || !same) {
    read = {true, tz == nullptr ? std::nullopt : std::optional<std::string>(tz), nullptr};
    if (const auto path = zoneFilePath(tz))
      if (const auto bytes = readFile(*path))
        if (auto zone = ZoneFile::parse(*bytes))
          read.zone = std::make_shared<const ZoneFile>(std::move(*zone));
  }
  return read.zone;
}

}  // namespace shiheng

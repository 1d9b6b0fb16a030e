// A JSON document written front to back into one string, laid out as nlohmann's dump(2) lays it
// out: two spaces a level, one member or element a line, empty containers as {} and [].
// Building a tree of small values first would cost more than dating and drawing the chart.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "render/byte_buffer.h"
#include "vocabulary/big5.h"
#include "vocabulary/words.h"

namespace shiheng {

namespace json_detail {

// The bytes that a JSON string cannot hold as they are.
inline constexpr std::array<bool, 256> kEscaped = [] {
  std::array<bool, 256> escaped{};
  for (std::size_t c = 0; c < 0x20; ++c) escaped[c] = true;
  escaped['"'] = escaped['\\'] = true;
  return escaped;
}();

// A comma, a line break and the deepest indent; cut to what is needed. Copied whole from either
// of its first two bytes and then cut, so it holds one byte beyond the longest cut.
inline constexpr std::string_view kBreak = ",\n                                   ";
inline constexpr std::size_t kBreakWidth = 2 + 2 * 16;
static_assert(kBreak.size() >= kBreakWidth + 1);

}  // namespace json_detail

// Text known when the program is built, made then into the JSON that is written for it: a string
// in its quotes, or a member's name with its colon. At most Capacity bytes of UTF-8.
template <std::size_t Capacity>
struct JsonToken {
  std::array<char, Capacity> bytes{};
  std::size_t size = 0;
  constexpr std::string_view view() const { return {bytes.data(), size}; }
};

// "\"text\"", or as a member's name "\"text\": ". Text that would need escaping stops the build.
template <std::size_t Capacity>
consteval JsonToken<Capacity> jsonToken(std::string_view utf8, bool name = false) {
  JsonToken<Capacity> token;
  const std::string_view after = name ? "\": " : "\"";
  if (utf8.size() + 1 + after.size() > Capacity) throw std::length_error("jsonToken: too long");
  token.bytes[token.size++] = '"';
  for (char c : utf8) {
    if (json_detail::kEscaped[static_cast<unsigned char>(c)])
      throw std::invalid_argument("jsonToken: the text needs escaping");
    token.bytes[token.size++] = c;
  }
  for (char c : after) token.bytes[token.size++] = c;
  return token;
}

// A member's name as the source writes it: w.key<"relative">().
template <std::size_t N>
struct JsonName {
  JsonToken<N + 3> token;
  consteval JsonName(const char (&name)[N])  // NOLINT: implicit, for key<"name">
      : token(jsonToken<N + 3>({name, N - 1}, true)) {}
};

// `utf8` as a JSON string in its quotes, escaped as JSON needs and with DEL and the C1 controls
// escaped as well; bytes that are not UTF-8 become U+FFFD.
std::string jsonString(std::string_view utf8);

// JSON text with DEL and the C1 controls (U+007F-U+009F) written as \u escapes. JSON lets them
// stand raw in a string, but a terminal takes them as commands (U+009B opens a sequence as ESC [
// does). Noncharacters (U+FFFF, U+FDD0, ...) become U+FFFD, one for each, since an HTML page that
// carries the JSON may not hold them. Every JSON the program writes goes through here; outside
// its strings JSON text holds no such byte.
void escapeC1Controls(std::string& json);

class JsonWriter {
 public:
  // The program's own text (text, utf8) is written in `script`; text from outside (string) and
  // the names of members never change.
  explicit JsonWriter(Script script = Script::traditional);

  // A container whose members or elements `fill` writes.
  template <class Fill>
  void object(Fill fill) {
    open('{');
    fill();
    close('}');
  }
  template <class Fill>
  void array(Fill fill) {
    open('[');
    fill();
    close(']');
  }

  // A member's name; its value follows.
  template <JsonName Name>
  JsonWriter& key() {
    // The line break and the name in one step: a document is mostly members.
    const std::size_t first = empty_[depth_] ? 1 : 0;
    empty_[depth_] = false;
    constexpr auto& name = Name.token;
    static_assert(name.bytes.size() <= 64);
    out_.putFrom<json_detail::kBreakWidth, name.bytes.size()>(
        json_detail::kBreak.data() + first, 2 - first + 2 * depth_, name.bytes.data(), name.size);
    afterKey_ = true;
    return *this;
  }
  template <std::size_t Capacity>
  JsonWriter& key(const JsonToken<Capacity>& name) {  // a string token, made a name
    separate();
    put(name);
    put(": ");
    afterKey_ = true;
    return *this;
  }

  template <std::size_t Capacity>
  void text(const JsonToken<Capacity>& text) {
    beforeValue();
    if (script_ == Script::simplified)
      put(simplifiedUtf8(text.view()));
    else
      put(text);
  }
  // Text from outside, escaped as JSON needs; bytes that are not UTF-8 become U+FFFD.
  void string(std::string_view utf8);
  // Text that the program made, in UTF-8: written as it is unless a byte needs escaping.
  void utf8(std::string_view utf8);
  void number(std::int64_t n);
  void boolean(bool b);
  void null();
  // `value` as `write` writes it, or null when there is none.
  template <class T, class Write>
  void orNull(const std::optional<T>& value, Write write) {
    if (value)
      write(*value);
    else
      null();
  }

  // The document, with a final newline.
  std::string take() &&;

 private:
  static constexpr std::size_t kMaxDepth = 16;  // deeper containers stay at this indent
  static_assert(json_detail::kBreakWidth >= 2 + 2 * kMaxDepth);

  void written(std::string_view utf8);  // utf8() once in its script
  void beforeValue();
  void separate();
  void open(char bracket);
  void close(char bracket);

  void put(std::string_view bytes) { out_.put(bytes); }
  void put(char c) { out_.put(c); }
  template <std::size_t Capacity>
  void put(const JsonToken<Capacity>& token) {
    // Most tokens are a name or a word: a whole short token is copied in one block.
    if constexpr (Capacity <= 64)
      out_.putFrom<Capacity>(token.bytes.data(), token.size);
    else
      out_.put(token.view());
  }

  ByteBuffer out_{24 * 1024};  // a chart's document (16 KB and more), in one allocation
  std::size_t depth_ = 0;
  std::array<bool, kMaxDepth + 1> empty_{};  // by depth: nothing written inside yet
  bool afterKey_ = false;
  Script script_;
};

}  // namespace shiheng

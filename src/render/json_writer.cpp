#include "render/json_writer.h"

#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>

#include "render/markup.h"

namespace shiheng {
namespace {

using json_detail::kEscaped;

using json_detail::kBreak;
using json_detail::kBreakWidth;

}  // namespace

JsonWriter::JsonWriter(Script script) : script_(script) {}

// Before a member or an element: a comma after the one before, a line break, the indent.
void JsonWriter::separate() {
  const std::size_t first = empty_[depth_] ? 1 : 0;
  empty_[depth_] = false;
  out_.putFrom<kBreakWidth>(kBreak.data() + first, 2 - first + 2 * depth_);
}

void JsonWriter::beforeValue() {
  if (afterKey_) {
    afterKey_ = false;
  } else if (depth_ > 0) {  // an element; the document itself needs nothing
    separate();
  }
}

void JsonWriter::open(char bracket) {
  beforeValue();
  put(bracket);
  if (depth_ < kMaxDepth) ++depth_;
  empty_[depth_] = true;
}

void JsonWriter::close(char bracket) {
  const bool wasEmpty = empty_[depth_];
  if (depth_ > 0) --depth_;
  if (wasEmpty)
    put(bracket);
  else
    out_.putFrom<kBreakWidth, 1>(kBreak.data() + 1, 1 + 2 * depth_, &bracket, 1);
}

std::string jsonString(std::string_view utf8) {
  std::string json =
      nlohmann::json(utf8).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  escapeC1Controls(json);
  return json;
}

void escapeC1Controls(std::string& json) {
  std::size_t i = json.find_first_of("\x7F\xC2\xEF\xF0\xF1\xF2\xF3\xF4");
  if (i == std::string::npos) return;
  std::string out(json, 0, i);
  for (; i < json.size(); ++i) {
    const auto b = static_cast<unsigned char>(json[i]);
    const auto next = i + 1 < json.size() ? static_cast<unsigned char>(json[i + 1]) : 0u;
    // In UTF-8, 0xC2 only ever leads a character: U+0080-U+009F are C2 80 to C2 9F.
    if (b == 0x7F || (b == 0xC2 && next >= 0x80 && next < 0xA0)) {
      constexpr char kHex[] = "0123456789abcdef";
      const unsigned cp = b == 0x7F ? b : next;
      out += "\\u00";
      out += kHex[cp >> 4];
      out += kHex[cp & 15];
      if (b == 0xC2) ++i;
    } else if (const std::size_t length = noncharacterLength(std::string_view(json).substr(i))) {
      out += "\uFFFD";
      i += length - 1;
    } else {
      out += json[i];
    }
  }
  json = std::move(out);
}

void JsonWriter::string(std::string_view utf8) {
  beforeValue();
  // Printable ASCII is written as it is, as the escaping would write it: most strings here are
  // the program's keys, dates and times, and escaping each costs more than the rest.
  const bool plain = std::all_of(utf8.begin(), utf8.end(), [](char c) {
    return c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
  });
  if (plain) {
    put('"');
    put(utf8);
    put('"');
  } else {
    put(jsonString(utf8));
  }
}

void JsonWriter::utf8(std::string_view utf8) {
  if (script_ == Script::simplified) return written(simplifiedUtf8(utf8));
  written(utf8);
}

void JsonWriter::written(std::string_view utf8) {
  for (char c : utf8)
    if (kEscaped[static_cast<unsigned char>(c)]) return string(utf8);
  beforeValue();
  put('"');
  put(utf8);
  put('"');
}

void JsonWriter::number(std::int64_t n) {
  beforeValue();
  out_.put(n);
}

// Each in a block of eight bytes, copied whole.
constexpr char kTrue[8] = "true", kFalse[8] = "false", kNull[8] = "null";

void JsonWriter::boolean(bool b) {
  beforeValue();
  if (b)
    out_.putFrom<8>(kTrue, 4);
  else
    out_.putFrom<8>(kFalse, 5);
}

void JsonWriter::null() {
  beforeValue();
  out_.putFrom<8>(kNull, 4);
}

std::string JsonWriter::take() && {
  put('\n');
  return std::move(out_).take();
}

}  // namespace shiheng

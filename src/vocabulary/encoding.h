// Outside text (arguments, stored entries) converted at run time with the system's iconv. The
// program's own text never needs this: it is Big5 from the start ("..."_big5).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace shiheng {

// The first character of a text that the target character set cannot write, in UTF-8.
struct Unconvertible {
  std::string character;
  std::size_t offset = 0;  // where it starts in the UTF-8 text
};

// One converter from UTF-8, opened once for many texts.
class Utf8Encoder {
 public:
  explicit Utf8Encoder(const char* codeset);  // as iconv names it
  ~Utf8Encoder();
  Utf8Encoder(const Utf8Encoder&) = delete;
  Utf8Encoder& operator=(const Utf8Encoder&) = delete;

  std::variant<std::string, Unconvertible> convert(std::string_view utf8) const;
  // With '?' for every character that has no form there, for listings that must not fail.
  std::string lossy(std::string_view utf8) const;

 private:
  void* cd_;  // iconv_t, or null when iconv does not know the codeset
};

// UTF-8 to Big5 with the same converter that built the program's Big5 table (CP950, else BIG5).
std::variant<std::string, Unconvertible> utf8ToBig5(std::string_view utf8);

// UTF-8 to the character set that iconv calls `codeset`.
std::variant<std::string, Unconvertible> fromUtf8(std::string_view utf8, const char* codeset);

// The iconv name of Big5 as the program's table has it: CP950, else BIG5.
const char* big5Codeset();

// Text in the named encoding (nl_langinfo(CODESET)) to UTF-8; empty when the bytes are not valid
// in it. The C locale's ASCII says nothing about bytes above 0x7F, so there valid UTF-8 is taken
// as it is: that is what a terminal without a configured locale sends nowadays.
std::optional<std::string> toUtf8From(std::string_view text, const char* codeset);

// The code point of a UTF-8 character, "U+1F600": how a character that a character set lacks is
// shown.
std::string codePoint(std::string_view utf8);

// Whether the bytes are well-formed UTF-8.
bool isUtf8(std::string_view text);

// The bytes of the UTF-8 character that starts with `lead`: 1 for ASCII (and for a stray
// continuation byte, which stands alone), else 2, 3 or 4 as the lead byte says.
constexpr std::size_t utf8Length(unsigned char lead) {
  return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

}  // namespace shiheng

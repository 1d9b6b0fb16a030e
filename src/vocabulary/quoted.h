// Outside text (an argument, a token of a data file) made safe to show in a message.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace shiheng {

// The character sets a message can be written in; `other` is a locale's own, reached through
// iconv, where only ASCII is known to be safe.
enum class Charset { big5, utf8, other };

// `raw` as it may be shown in text of `charset`: printable characters pass, control bytes and
// bytes that are not valid there become \xNN, the controls of bidirectional text \u{202E}, and
// text longer than `maxCharacters` is cut with an ellipsis. The result is in `charset` and never
// holds a control byte.
std::string quoted(std::string_view raw, Charset charset, std::size_t maxCharacters = 60);
// Whether `raw` is shown as it is: quoted(raw, charset, any length) == raw, without making it.
bool printable(std::string_view raw, Charset charset);

// "\u{XXXX}": a character shown by its code point, at least four hexadecimal digits.
std::string codePointEscape(char32_t cp);

}  // namespace shiheng

// The classic's passages that the reading chose (考變占), as --text, the JSON and the pictures show
// them. The classic's text is UTF-8 in the edition's own characters, some of which Big5 lacks, so
// it is not composed in Big5 like the rest: it is made in UTF-8 and converted where it is written.
#pragma once

#include <string>
#include <string_view>

#include "reading/text_choice.h"
#include "render/output_encoding.h"
#include "vocabulary/words.h"

namespace shiheng {

// The passage as the edition writes it, UTF-8.
std::string_view editionText(const Passage& passage);

// The edition's text with the nearest Big5 form in place of each character that Big5 lacks
// (无 無, 牀 床).
std::string withBig5StandIns(std::string_view utf8);

// The passage in `script`: the edition's characters, or the Simplified ones through the program's
// character table (after the stand-ins, so that 牀 becomes 床 as 床 does).
std::string passageText(const Passage& passage, Script script);

// What --text prints after the chart, UTF-8 in `script`: a blank line, the rule, then each passage
// after its hexagram's name, the leading one marked where two are read, wrapped within 80 columns.
std::string passagesText(const TextChoice& choice, Script script);

// UTF-8 text in the character set of `encoding`: Big5 with the stand-ins; any other with the
// edition's characters, and where it lacks one, the stand-in, else the code point (U+2F8A6).
std::string inCharset(std::string_view utf8, const OutputEncoding& encoding);

}  // namespace shiheng

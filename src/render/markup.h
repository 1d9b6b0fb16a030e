// Text put into SVG and HTML. Every character that those documents draw goes through
// markupText: the question is user text, and nothing in it may open or close markup.
#pragma once

#include <string>
#include <string_view>

namespace shiheng {

// UTF-8 text as the content of an element or an attribute value in quotes: & < > " ' become
// entities, and the bytes XML does not allow (control characters other than tab and line break,
// bytes that are not UTF-8) become U+FFFD, so that the document still parses.
std::string markupText(std::string_view utf8);
void appendMarkupText(std::string& out, std::string_view utf8);

}  // namespace shiheng

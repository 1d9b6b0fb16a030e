// What the journal's search compares: text folded to one script, so that a Simplified search
// finds Traditional text and the reverse.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace shiheng {

// Each Traditional character of UTF-8 text in its Simplified form; everything else, invalid
// bytes included, as it is.
std::string foldedForSearch(std::string_view utf8);

// Changes whenever the folding table does: an index built with another table is built again.
std::int64_t searchFoldVersion();

}  // namespace shiheng

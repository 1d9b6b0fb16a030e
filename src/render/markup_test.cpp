#include "render/markup.h"

#include <gtest/gtest.h>

namespace shiheng {
namespace {

TEST(MarkupTest, TextNeverOpensOrClosesMarkup) {
  const struct {
    std::string_view raw, escaped;
  } cases[] = {
      {"問財運", "問財運"},
      {"<script>alert('x')</script>", "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;"},
      {"a & b \"quoted\" 'single'", "a &amp; b &quot;quoted&quot; &#39;single&#39;"},
      {"&amp;", "&amp;amp;"},  // an entity typed by the user stays text
      {"]]><!--", "]]&gt;&lt;!--"},
      {"tab\tand\nline", "tab\tand\nline"},
      {"bell\a esc\x1b[31m del\x7f", "bell\uFFFD esc\uFFFD[31m del\uFFFD"},
      {"c1 \xC2\x9B end", "c1 \uFFFD end"},
      {"not utf-8 \xFF\xC3", "not utf-8 \uFFFD\uFFFD"},
      {"overlong \xC0\xBC surrogate \xED\xA0\x80",
       "overlong \uFFFD\uFFFD surrogate \uFFFD\uFFFD\uFFFD"},
      {"emoji 😀 é", "emoji 😀 é"},
      // Noncharacters, one U+FFFD each; their neighbours U+FDCF, U+FDF0 and U+FFFD stay.
      {"\uFFFF|\uFFFE|\uFDD0|\uFDEF|\U0001FFFE|\U0010FFFF",
       "\uFFFD|\uFFFD|\uFFFD|\uFFFD|\uFFFD|\uFFFD"},
      {"\uFDCF\uFDF0\uFFFD\U0001FFFD", "\uFDCF\uFDF0\uFFFD\U0001FFFD"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(markupText(c.raw), c.escaped);
  }
}

}  // namespace
}  // namespace shiheng

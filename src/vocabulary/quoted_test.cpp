#include "vocabulary/quoted.h"

#include <gtest/gtest.h>

#include <string>

#include "vocabulary/big5.h"

namespace shiheng {
namespace {

TEST(QuotedTest, ShowsWhatTheCharsetCanShowAndEscapesTheRest) {
  struct Case {
    const char* what;
    std::string raw;
    Charset charset;
    std::string shown;
  };
  const Case cases[] = {
      {"plain ASCII", "--colour", Charset::utf8, "--colour"},
      {"terminal title sequence", "\x1b]0;owned\x07", Charset::utf8, "\\x1B]0;owned\\x07"},
      {"clear screen", "\x1b[2J", Charset::big5, "\\x1B[2J"},
      {"newline and DEL", "a\nb\x7f", Charset::utf8, "a\\x0Ab\\x7F"},
      {"UTF-8 Chinese on UTF-8", "問事", Charset::utf8, "問事"},
      {"UTF-8 Chinese on Big5: not Big5", "\xE5\x95\x8F", Charset::big5, "\\xE5\\x95\\x8F"},
      {"Big5 on Big5", "\xB0\xDD", Charset::big5, "\xB0\xDD"},
      {"Big5 with a backslash trail byte", "\xB1\x5C", Charset::big5, "\xB1\x5C"},
      {"Big5 on UTF-8: not UTF-8", "\xB0\xDD", Charset::utf8, "\\xB0\\xDD"},
      {"lone high byte", "x\xFFy", Charset::utf8, "x\\xFFy"},
      {"C1 control in UTF-8",
       "\xC2\x9B"
       "2J",
       Charset::utf8, "\\xC2\\x9B2J"},
      {"overlong slash", "\xC0\xAF", Charset::utf8, "\\xC0\\xAF"},
      {"surrogate", "\xED\xA0\x80", Charset::utf8, "\\xED\\xA0\\x80"},
      {"cut lead byte at the end", "ab\xE5\x95", Charset::utf8, "ab\\xE5\\x95"},
      {"other charsets: ASCII only", "\xB0\xDD!", Charset::other, "\\xB0\\xDD!"},
      // The bidirectional controls turn the rest of the line around: shown by number.
      {"right-to-left override", "a\u202Eb", Charset::utf8, "a\\u{202E}b"},
      {"isolates and marks", "\u2066\u200F\u061C", Charset::utf8, "\\u{2066}\\u{200F}\\u{061C}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(quoted(c.raw, c.charset), c.shown);
    // What is shown as it is, and only that, is printable.
    EXPECT_EQ(printable(c.raw, c.charset), c.shown == c.raw);
  }
}

TEST(QuotedTest, LongTextIsCutByCharactersWithAnEllipsis) {
  EXPECT_EQ(quoted(std::string(131072, 'a'), Charset::utf8), std::string(60, 'a') + "\u2026");
  EXPECT_EQ(quoted(std::string(60, 'a'), Charset::utf8), std::string(60, 'a'));
  std::string chinese;
  for (int i = 0; i < 70; ++i) chinese += "問";
  EXPECT_EQ(quoted(chinese, Charset::utf8, 3), "問問問\u2026");
  EXPECT_EQ(quoted(std::string(100, '\x01'), Charset::big5, 2), "\\x01\\x01\xA1\x4B");
  EXPECT_EQ(quoted(std::string(100, 'a'), Charset::other, 1), "a...");
}

// A long Big5 path, cut between two characters, reads the same once converted: no half
// character, and the ellipsis an ellipsis rather than U+FFFD.
TEST(QuotedTest, ACutBig5PathConvertsWhole) {
  std::string path = "/";
  for (int i = 0; i < 70; ++i) path += "問"_big5;
  std::string expected = "/";
  for (int i = 0; i < 59; ++i) expected += "問";
  EXPECT_EQ(toUtf8(quoted(path, Charset::big5)), expected + "…");
  EXPECT_EQ(toUtf8(quoted("x" + path, Charset::big5, 2)), "x/…");
}

}  // namespace
}  // namespace shiheng

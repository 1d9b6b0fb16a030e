#include "vocabulary/big5.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "vocabulary/names.h"
#include "vocabulary/words.h"

namespace shiheng {
namespace {

std::string utf8Of(char32_t cp) {
  std::string s;
  if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
  } else {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  }
  s += static_cast<char>(0x80 | (cp & 0x3F));
  return s;
}

// The system's own converter, independent of our table.
std::string iconvTo(const char* charset, const std::string& utf8) {
  iconv_t cd = iconv_open(charset, "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return "no converter";
  std::string in = utf8;
  char out[16]{};
  char* inp = in.data();
  char* outp = out;
  std::size_t inLeft = in.size();
  std::size_t outLeft = sizeof out;
  const std::size_t rc = iconv(cd, &inp, &inLeft, &outp, &outLeft);
  iconv_close(cd);
  if (rc == static_cast<std::size_t>(-1)) return "not convertible";
  return std::string(out, sizeof out - outLeft);
}

TEST(Big5Test, EveryTableCharacterMatchesTheSystemConverter) {
  for (const Big5Char& c : kBig5Chars) {
    const std::string utf8 = utf8Of(c.codepoint);
    SCOPED_TRACE(utf8);
    const std::string expected{static_cast<char>(c.code >> 8), static_cast<char>(c.code & 0xFF)};
    const std::string cp950 = iconvTo("CP950", utf8);
    EXPECT_TRUE(cp950 == expected || iconvTo("BIG5", utf8) == expected)
        << "table has " << std::hex << c.code;
  }
}

TEST(Big5Test, LiteralsBecomeBig5BytesAtCompileTime) {
  static_assert("蓍衡排盤"_big5 == "\xE3\xB9\xBF\xC5\xB1\xC6\xBD\x4C");
  static_assert("西元 "_big5 == "\xA6\xE8\xA4\xB8 ");
  static_assert(""_big5.empty());
  // 穀 ends in 0x5C, a backslash, and must stay two bytes wide.
  static_assert("穀雨"_big5 == "\xBD\x5C\xAB\x42");
  static_assert("穀雨"_big5.size() == 4);
}

TEST(Big5Test, ToUtf8RoundTripsAndMarksUnknownPairs) {
  EXPECT_EQ(toUtf8("穀雨 2024"_big5), "穀雨 2024");
  EXPECT_EQ(toUtf8("【六獸】"_big5), "【六獸】");
  EXPECT_EQ(toUtf8("\xF9\xFE"), "\uFFFD");  // a Big5 pair the program never uses
  EXPECT_EQ(toUtf8("\xA4"), "\uFFFD");      // a lead byte cut off at the end
}

TEST(Big5Test, ToUtf8OfEveryPair) {
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead)
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
      const auto code = static_cast<std::uint16_t>(lead << 8 | trail);
      std::string expected = "\uFFFD";
      for (const Big5Char& c : kBig5Chars)
        if (c.code == code) expected = utf8Of(c.codepoint);
      const char pair[] = {static_cast<char>(lead), static_cast<char>(trail)};
      ASSERT_EQ(toUtf8({pair, 2}), expected) << std::hex << code;
    }
}

// Output converted at its edge must say what the vocabulary's Simplified column says.
TEST(Big5Test, SimplifiedAtRunTimeAgreesWithTheVocabulary) {
  for (const auto names : kAllNames)
    for (const Words& w : names) {
      SCOPED_TRACE(w.traditional);
      std::string fromBig5;
      appendSimplifiedUtf8(fromBig5, w.big5);
      EXPECT_EQ(fromBig5, w.simplified);
      EXPECT_EQ(simplifiedUtf8(w.traditional), w.simplified);
    }
  const struct {
    std::string_view traditional, simplified;
  } cases[] = {
      {"乾為天 遊魂 剋", "乾为天 游魂 克"},
      {"天山遯", "天山遁"},
      {"財 A&B 😀 é", "财 A&B 😀 é"},  // outside the table: as it is
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.traditional);
    EXPECT_EQ(simplifiedUtf8(c.traditional), c.simplified);
  }
  std::string big5, cut;
  big5.append("財"_big5).append("\xF9\xFE\xA4");  // a pair outside the table, then a cut one
  appendSimplifiedUtf8(cut, big5);
  EXPECT_EQ(cut, "财\uFFFD\uFFFD");
}

// The mainland's words where they differ from Taiwan's, whichever way the text becomes Simplified:
// at compile time, from Big5 at run time, from UTF-8 at run time.
TEST(Big5Test, SimplifiedTextTakesTheMainlandsWords) {
  static_assert("西元 2024 年"_words.simplified == "公元 2024 年");
  static_assert("【六獸】"_words.simplified == "【六神】");
  const struct {
    std::string_view big5, traditional, simplified;
  } cases[] = {
      {"西元 2024 年"_big5, "西元 2024 年", "公元 2024 年"},
      {"節氣資料檔 2023.txt："_big5, "節氣資料檔 2023.txt：", "节气数据文件 2023.txt："},
      {"【六獸】【伏　　神】"_big5, "【六獸】【伏　　神】", "【六神】【伏　　神】"},
      {"天山遯"_big5, "天山遯", "天山遁"},
      {"在西元"_big5, "在西元", "在公元"},  // inside other text
      {"資料檔"_big5, "資料檔", "资料档"},  // the word is the whole phrase, not its parts
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.traditional);
    std::string fromBig5;
    appendSimplifiedUtf8(fromBig5, c.big5);
    EXPECT_EQ(fromBig5, c.simplified);
    EXPECT_EQ(simplifiedUtf8(c.traditional), c.simplified);
    EXPECT_EQ(toUtf8(c.big5), c.traditional);  // the Traditional script keeps its own words
  }
}

}  // namespace
}  // namespace shiheng

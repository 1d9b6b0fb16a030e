#include "render/passages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vocabulary/big5.h"
#include "vocabulary/encoding.h"

namespace shiheng {
namespace {

// Every passage of the book: 64 卦辭, 384 爻辭, 用九 and 用六.
std::vector<Passage> everyPassage() {
  std::vector<Passage> all;
  for (int h = 0; h < 64; ++h) {
    all.push_back({HexagramIndex(h), Passage::kJudgment});
    for (int line = 1; line <= 6; ++line) all.push_back({HexagramIndex(h), line});
  }
  all.push_back({kQian, Passage::kAllLines});
  all.push_back({kKun, Passage::kAllLines});
  return all;
}

std::size_t columns(std::string_view utf8) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < utf8.size(); i += utf8Length(static_cast<unsigned char>(utf8[i])))
    n += static_cast<unsigned char>(utf8[i]) < 0x80 ? 1u : 2u;
  return n;
}

// Big5 output writes every passage whole: the stand-ins where Big5 lacks the edition's character,
// nothing replaced, nothing refused; read back, it is the text with its stand-ins.
TEST(PassagesTest, EveryPassageEncodesInBig5) {
  for (const Passage& p : everyPassage()) {
    SCOPED_TRACE(testing::Message() << p.hexagram.place() << ' ' << p.line);
    const std::string edition(editionText(p));
    ASSERT_FALSE(edition.empty());
    const std::string big5 = inCharset(edition, {Charset::big5, {}, Script::traditional});
    EXPECT_EQ(big5.find("U+"), std::string::npos) << edition;
    EXPECT_EQ(toUtf8From(big5, big5Codeset()), withBig5StandIns(edition));
  }
}

// The Simplified script comes from the program's own character table, as every other text does:
// each character of the book (its stand-in where Big5 lacks it) is in the table with its form.
TEST(PassagesTest, EveryCharacterHasItsSimplifiedForm) {
  for (const Passage& p : everyPassage()) {
    const std::string text = withBig5StandIns(editionText(p));
    for (std::size_t i = 0; i < text.size();) {
      const std::size_t n = utf8Length(static_cast<unsigned char>(text[i]));
      const std::string c = text.substr(i, n);
      i += n;
      if (n == 1) continue;
      std::string big5;
      if (auto converted = utf8ToBig5(c); auto* bytes = std::get_if<std::string>(&converted))
        big5 = *bytes;
      std::string back;
      appendUtf8(back, big5);
      EXPECT_EQ(back, c) << "not in the program's table: " << c;
    }
  }
  EXPECT_EQ(passageText({kQian, Passage::kJudgment}, Script::simplified).substr(0, 3), "乾");
}

TEST(PassagesTest, EachCharacterSetKeepsTheEditionsFormsWhereItHasThem) {
  struct Case {
    const char* charset;
    OutputEncoding encoding;
    std::string expected;  // in UTF-8
  };
  const Case cases[] = {
      {"UTF-8: the edition's own", {Charset::utf8, {}, Script::traditional}, "吝，无咎。"},
      {"Big5: the stand-in", {Charset::big5, {}, Script::traditional}, "吝，無咎。"},
      {"GB18030 has 无", {Charset::other, "GB18030", Script::traditional}, "吝，无咎。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.charset);
    const std::string out = inCharset("吝，无咎。", c.encoding);
    const char* codeset = c.encoding.charset == Charset::big5   ? big5Codeset()
                          : c.encoding.charset == Charset::utf8 ? "UTF-8"
                                                                : c.encoding.codeset.c_str();
    EXPECT_EQ(toUtf8From(out, codeset), c.expected);
  }
  // A character set without Chinese: the code point, after the stand-in failed too.
  EXPECT_EQ(inCharset("无a", {Charset::other, "ISO-8859-1", Script::traditional}), "U+65E0a");
}

// The longest passages wrap within 80 columns, and nothing of them is lost at a break.
TEST(PassagesTest, LongPassagesWrapWithin80Columns) {
  for (const Script script : {Script::traditional, Script::simplified}) {
    for (const Passage& p : everyPassage()) {
      TextChoice choice{TextRule::kOneMoves, {p}, 1};
      const std::string text = passagesText(choice, script);
      std::string joined;
      for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        const std::string_view line = std::string_view(text).substr(start, end - start);
        EXPECT_LE(columns(line), 80u) << line;
        joined.append(line.starts_with("　　") ? line.substr(6) : line);
        start = end + 1;
      }
      EXPECT_NE(joined.find(passageText(p, script)), std::string::npos) << text;
    }
  }
}

TEST(PassagesTest, TwoPassagesMarkTheLeadingOne) {
  const TextChoice two{
      TextRule::kTwoMove, {Passage{HexagramIndex(43), 2}, Passage{HexagramIndex(43), 5, true}}, 2};
  const std::string text = passagesText(two, Script::traditional);
  EXPECT_TRUE(text.starts_with("\n占辭：二爻變，占本卦二變爻，上爻為主\n天風姤　")) << text;
  const std::size_t second = text.find("\n天風姤　", 1);
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(text.find("（為主）"), text.rfind("（為主）"));
  EXPECT_GT(text.find("（為主）"), second);
}

}  // namespace
}  // namespace shiheng

// The vocabulary's two scripts: every character has a decided Simplified form, every name agrees
// with the character table and with iconv's Big5, and OpenCC's t2s agrees with both but where the
// vocabulary decides otherwise on purpose.
#include "vocabulary/names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <variant>

#include "vocabulary/encoding.h"
#include "vocabulary/words.h"

#ifdef SHIHENG_HAVE_OPENCC
#include <opencc.h>
#endif

namespace shiheng {
namespace {

std::string utf8Of(char32_t cp) {
  std::string s(4, '\0');
  s.resize(static_cast<std::size_t>(big5_detail::putUtf8(s.data(), cp) - s.data()));
  return s;
}

std::u32string codepoints(std::string_view utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();)
    out += big5_detail::decodeUtf8(utf8.data(), utf8.size(), i);
  return out;
}

// The table's row of a character, or none.
const Big5Char* rowOf(char32_t cp) {
  const auto* it = std::lower_bound(kBig5Chars.begin(), kBig5Chars.end(), cp,
                                    [](const Big5Char& c, char32_t v) { return c.codepoint < v; });
  return it != kBig5Chars.end() && it->codepoint == cp ? it : nullptr;
}

TEST(SimplifiedTest, EveryCharacterOfTheTableHasADecidedForm) {
  std::string undecided;
  for (const Big5Char& c : kBig5Chars)
    if (c.simplified == 0) undecided += utf8Of(c.codepoint);
  EXPECT_EQ(undecided, "") << "decide their Simplified forms in big5_table.inc";
}

// Each name's Big5 is what iconv makes of its Traditional form, and its Simplified form is the
// character table's, character by character; no character of a name is left out of the table.
TEST(SimplifiedTest, EveryNameAgreesWithTheTableAndWithIconv) {
  for (const std::span<const Words> table : kAllNames)
    for (const Words& w : table) {
      SCOPED_TRACE(w.traditional);
      const auto big5 = utf8ToBig5(w.traditional);
      ASSERT_TRUE(std::holds_alternative<std::string>(big5));
      EXPECT_EQ(w.big5, std::get<std::string>(big5));
      std::string simplified;
      for (char32_t cp : codepoints(w.traditional)) {
        const Big5Char* row = rowOf(cp);
        ASSERT_NE(row, nullptr) << utf8Of(cp) << " is not in the table";
        ASSERT_NE(row->simplified, 0u) << utf8Of(cp) << " has no decided Simplified form";
        simplified += utf8Of(row->simplified);
      }
      EXPECT_EQ(w.simplified, simplified);
    }
}

TEST(SimplifiedTest, TheFormsTheVocabularyChose) {
  // 乾 stays 乾: 干 is the 干 of 天干.
  EXPECT_EQ(name(TrigramIndex(0), Script::simplified), "乾");
  EXPECT_EQ(name(HexagramIndex(0), Script::simplified), "乾为天");
  EXPECT_EQ(name(Tag::kControls, Script::simplified), "克");
  EXPECT_EQ(name(Change::kReturnControls, Script::simplified), "回头克");
  EXPECT_EQ(name(Generation::kWandering, Script::simplified), "游魂卦");
  EXPECT_EQ(name(Generation::kReturning, Script::simplified), "归魂卦");
  EXPECT_EQ(name(HexagramIndex(32), Script::simplified), "天山遁");  // the mainland standard
  EXPECT_EQ(name(HexagramIndex(32), Script::traditional), "天山遯");
  EXPECT_EQ(big5Name(HexagramIndex(32)), "天山遯"_big5);
  EXPECT_EQ(name(Relative::kWealth, Script::simplified), "妻财");
  EXPECT_EQ(name(Beast::kSnake, Script::simplified), "螣蛇");
  EXPECT_EQ(name(TermIndex(7), Script::simplified), "谷雨");
  EXPECT_EQ(lunarMonthWords(12, false).simplified, "腊月");
  EXPECT_EQ(lunarMonthWords(11, true).simplified, "闰十一月");
  EXPECT_EQ(lineWords(6).traditional, "上爻");
}

TEST(WordsTest, FixedTextInEveryForm) {
  constexpr Words title = "蓍衡排盤：2024"_words;
  static_assert(title.big5 == "蓍衡排盤：2024"_big5);
  static_assert(title.traditional == "蓍衡排盤：2024");
  static_assert(title.simplified == "蓍衡排盘：2024");
  static_assert(title.in(Script::simplified) == title.simplified);
  static_assert(title.in(Form::big5) == title.big5);
  // 穀 ends in 0x5C in Big5; its Simplified form 谷 is one character all the same.
  static_assert("穀雨"_words.simplified == "谷雨");
  static_assert("穀雨"_words.big5.size() == 4);
}

#ifdef SHIHENG_HAVE_OPENCC

// Where the vocabulary writes a character otherwise than OpenCC's t2s does, on purpose.
struct Exception {
  char32_t traditional, opencc, ours;
  const char* why;
};
constexpr Exception kExceptions[] = {
    {U'乾', U'干', U'乾', "乾 is the trigram and 乾為天; 干 would read as the 干 of 天干"},
    // The classic's rare characters whose Simplified forms lie beyond the BMP, in few fonts.
    {U'繻', U'𦈡', U'繻', "繻有衣袽 (既濟): 𦈡 is outside the BMP and most fonts"},
    {U'纆', U'𬙊', U'纆', "係用徽纆 (坎): 𬙊 is outside the BMP and most fonts"},
    {U'餗', U'𫗧', U'餗', "覆公餗 (鼎): 𫗧 is outside the BMP and most fonts"},
    {U'遯', U'遯', U'遁', "the mainland standard writes 天山遁"},
};

// The characters in which OpenCC's conversion of `traditional` differs from `ours`; each must be
// an exception, which is then counted as seen.
void expectAgreement(const std::u32string& traditional, const std::u32string& opencc,
                     const std::u32string& ours, std::map<char32_t, int>& seen) {
  ASSERT_EQ(opencc.size(), ours.size());
  for (std::size_t i = 0; i < ours.size(); ++i) {
    if (opencc[i] == ours[i]) continue;
    const auto* e = std::find_if(std::begin(kExceptions), std::end(kExceptions), [&](auto& x) {
      return x.traditional == traditional[i] && x.opencc == opencc[i] && x.ours == ours[i];
    });
    if (e == std::end(kExceptions)) {
      ADD_FAILURE() << utf8Of(traditional[i]) << ": OpenCC writes " << utf8Of(opencc[i])
                    << ", the vocabulary " << utf8Of(ours[i]);
    } else {
      ++seen[e->traditional];
    }
  }
}

TEST(OpenCcTest, AgreesWithEveryNameAndCharacterButTheListedExceptions) {
  const opencc::SimpleConverter t2s(OPENCC_DEFAULT_CONFIG_TRAD_TO_SIMP);
  std::map<char32_t, int> seen;
  for (const std::span<const Words> table : kAllNames)
    for (const Words& w : table) {
      SCOPED_TRACE(w.traditional);
      expectAgreement(codepoints(w.traditional),
                      codepoints(t2s.Convert(std::string(w.traditional))), codepoints(w.simplified),
                      seen);
    }
  for (const Big5Char& c : kBig5Chars) {
    SCOPED_TRACE(utf8Of(c.codepoint));
    expectAgreement({c.codepoint}, codepoints(t2s.Convert(utf8Of(c.codepoint))), {c.simplified},
                    seen);
  }
  for (const Exception& e : kExceptions) EXPECT_GT(seen[e.traditional], 0) << e.why;
}

#else

TEST(OpenCcTest, AgreesWithEveryNameAndCharacterButTheListedExceptions) {
  GTEST_SKIP() << "OpenCC is not installed (libopencc-dev; scripts/deps.sh test installs it)";
}

#endif

}  // namespace
}  // namespace shiheng

#include "hexagram/classic_text.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "hexagram/hexagram.h"
#include "vocabulary/encoding.h"

namespace shiheng {
namespace {

constexpr HexagramTable kHexagrams = buildHexagramTable();

std::string withStandIns(std::string_view text) {
  std::string s(text);
  for (const Big5StandIn& standIn : big5StandIns())
    for (std::size_t at = s.find(standIn.edition); at != std::string::npos;
         at = s.find(standIn.edition, at + standIn.big5.size()))
      s.replace(at, standIn.edition.size(), standIn.big5);
  return s;
}

// 初九 .. 上六, as the line's yin or yang names it.
std::string lineName(HexagramIndex h, int line) {
  const std::string number =
      kHexagrams.records[static_cast<std::size_t>(h.place())].pattern().yang(6 - line) ? "九"
                                                                                       : "六";
  if (line == 1) return "初" + number;
  if (line == 6) return "上" + number;
  static constexpr const char* kPlaces[] = {"", "", "二", "三", "四", "五"};
  return number + kPlaces[line];
}

template <class F>
void forEachPassage(F f) {
  for (int i = 0; i < 64; ++i) {
    const HexagramIndex h(i);
    f(h, 0, judgmentText(h));
    for (int line = 1; line <= 6; ++line) f(h, line, lineText(h, line));
    if (!allLinesText(h).empty()) f(h, 7, allLinesText(h));
  }
}

TEST(ClassicTextTest, EachPassageStartsWithItsHexagramOrLine) {
  for (int i = 0; i < 64; ++i) {
    const HexagramIndex h(i);
    SCOPED_TRACE(std::string(words(h).traditional));
    // The head of the 卦辭, in the vocabulary's forms (无妄 is 無妄 there, 恒 is 恆); 坎's
    // 卦辭 names it 習坎.
    const std::string judgment(judgmentText(h));
    const std::string head = withStandIns(judgment.substr(0, judgment.find("：")));
    EXPECT_EQ(head, i == 28 ? "習坎" : std::string(shortWords(h).traditional));
    for (int line = 1; line <= 6; ++line)
      EXPECT_TRUE(lineText(h, line).starts_with(lineName(h, line) + "：")) << lineText(h, line);
    const std::string_view all = allLinesText(h);
    EXPECT_EQ(all.substr(0, all.find("：")), i == 0 ? "用九" : i == 1 ? "用六" : "");
  }
  EXPECT_EQ(lineText(HexagramIndex(0), 0), "");
  EXPECT_EQ(lineText(HexagramIndex(0), 7), "");
}

// Typed from the edition; each is a place where circulating copies go wrong.
TEST(ClassicTextTest, PassagesReadAsTheEditionWritesThem) {
  const struct {
    int number;
    int line;  // 0 the 卦辭, 7 用九 or 用六
    const char* text;
  } cases[] = {
      {1, 2, "九二：見龍在田，利見大人。"},                          // 見龍再田
      {1, 7, "用九：見羣龍无首，吉。"},                              // 群, 無
      {3, 1, "初九：磐桓；利居貞，利建侯。"},                        // 利居 without 貞
      {9, 6, "上九：既雨既處，尚德載，婦貞厲。月幾望，君子征凶。"},  // 几
      {12, 0, "否：否之匪人，不利君子貞，大往小來。"},               // the name dropped
      {24, 1, "初九：不遠復，无祇悔，元吉。"},                       // 袛, 祗
      {38, 6, "上九：睽孤，見豕負塗，載鬼一車，先張之弧，後說之弧，匪寇婚媾，往遇雨則吉。"},
      {44, 1, "初六：繫于金柅，貞吉，有攸往，見凶，羸豕孚蹢躅。"},  // 系, 踟躅
      {49, 2, "六二：已日乃革之，征吉，无咎。"},                    // 己日, 巳日
      {55, 3, "九三：豐其沛，日中見沬，折其右肱，无咎。"},          // 沫
      {64, 6, "上九：有孚于飲酒，无咎，濡其首，有孚失是。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const HexagramIndex h(c.number - 1);
    EXPECT_EQ(c.line == 0   ? judgmentText(h)
              : c.line == 7 ? allLinesText(h)
                            : lineText(h, c.line),
              c.text);
  }
}

TEST(ClassicTextTest, NoPassageHasAConvertersOrCopyistsForm) {
  // Simplified forms that converters leave (the edition writes 係 or 繫, 後, 雲, 幾, 塗), and
  // the wrong forms of circulating copies (祇 in 復, 沬 in 豐, 蹢躅 in 姤).
  forEachPassage([](HexagramIndex h, int line, std::string_view text) {
    for (std::string_view wrong : {"系", "后", "云", "几", "涂", "袛", "沫", "踟"})
      EXPECT_EQ(text.find(wrong), std::string_view::npos)
          << wrong << " in " << text << " (" << h.place() + 1 << ", " << line << ")";
  });
}

TEST(ClassicTextTest, EveryPassageIsUtf8AndWritesInBig5WithTheStandIns) {
  int passages = 0;
  forEachPassage([&](HexagramIndex h, int line, std::string_view text) {
    SCOPED_TRACE(testing::Message() << text << " (" << h.place() + 1 << ", " << line << ")");
    ++passages;
    EXPECT_TRUE(isUtf8(text));
    const auto big5 = utf8ToBig5(withStandIns(text));
    if (const auto* missing = std::get_if<Unconvertible>(&big5))
      ADD_FAILURE() << "Big5 lacks " << missing->character;
    else
      EXPECT_EQ(toUtf8From(std::get<std::string>(big5), big5Codeset()), withStandIns(text));
  });
  EXPECT_EQ(passages, 64 + 64 * 6 + 2);  // 卦辭, 爻辭, 用九 and 用六
  // Each stand-in writes in Big5 itself, and its edition form is in the text.
  for (const Big5StandIn& standIn : big5StandIns()) {
    SCOPED_TRACE(std::string(standIn.edition));
    EXPECT_TRUE(std::holds_alternative<std::string>(utf8ToBig5(standIn.big5)));
    bool used = false;
    forEachPassage([&](HexagramIndex, int, std::string_view text) {
      used = used || text.find(standIn.edition) != std::string_view::npos;
    });
    EXPECT_TRUE(used);
  }
}

}  // namespace
}  // namespace shiheng

#include "render/output_encoding.h"

#include <gtest/gtest.h>
#include <wchar.h>

#include <clocale>
#include <sstream>
#include <string>
#include <vector>

#include "chart/worked_example.h"
#include "vocabulary/big5.h"

namespace shiheng {
namespace {

TEST(OutputEncodingTest, TheChoiceFollowsTheTerminalAndTheOverride) {
  struct Case {
    const char* what;
    std::optional<Charset> forced;
    bool terminal;
    const char* codeset;
    Charset charset;
  };
  const Case cases[] = {
      {"UTF-8 terminal", {}, true, "UTF-8", Charset::utf8},
      {"pipe under UTF-8: the locale's, wherever it goes", {}, false, "UTF-8", Charset::utf8},
      {"Big5 terminal", {}, true, "BIG5", Charset::big5},
      {"Big5-HKSCS terminal", {}, true, "BIG5-HKSCS", Charset::big5},
      {"C locale terminal: UTF-8", {}, true, "ANSI_X3.4-1968", Charset::utf8},
      {"C locale pipe: Big5, as scripts have seen it", {}, false, "ANSI_X3.4-1968", Charset::big5},
      {"no locale asked into a pipe", {}, false, "", Charset::big5},
      {"Latin-1 terminal", {}, true, "ISO-8859-1", Charset::utf8},
      {"Latin-1 file", {}, false, "ISO-8859-1", Charset::big5},
      {"GB18030 terminal", {}, true, "GB18030", Charset::other},
      {"GBK file", {}, false, "GBK", Charset::other},
      {"EUC-TW file", {}, false, "EUC-TW", Charset::other},
      {"unknown charset", {}, true, "NO-SUCH-CHARSET", Charset::utf8},
      {"--big5 on a UTF-8 terminal", Charset::big5, true, "UTF-8", Charset::big5},
      {"--big5 into a pipe under UTF-8", Charset::big5, false, "UTF-8", Charset::big5},
      {"--utf8 into a pipe", Charset::utf8, false, "ANSI_X3.4-1968", Charset::utf8},
      {"--gb18030 into a pipe under UTF-8", Charset::other, false, "UTF-8", Charset::other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(chooseOutputEncoding(c.forced, c.terminal, c.codeset).charset, c.charset);
  }
}

// Messages follow the locale wherever they go; where its character set holds no Chinese, UTF-8.
TEST(OutputEncodingTest, MessagesFollowTheLocale) {
  const struct {
    const char* codeset;
    Charset charset;
  } cases[] = {
      {"UTF-8", Charset::utf8},
      {"utf8", Charset::utf8},
      {"BIG5", Charset::big5},
      {"BIG5-HKSCS", Charset::big5},
      {"GB18030", Charset::other},
      {"ANSI_X3.4-1968", Charset::utf8},
      {"", Charset::utf8},
      {"ISO-8859-1", Charset::utf8},
      {"NO-SUCH-CHARSET", Charset::utf8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codeset);
    EXPECT_EQ(messageEncoding(c.codeset).charset, c.charset);
  }
  // Simplified where the character set holds it; else a Traditional-only one keeps its bytes.
  const struct {
    const char* codeset;
    OutputEncoding encoding;
  } simplified[] = {
      {"UTF-8", {Charset::utf8, {}, Script::simplified}},
      {"GB18030", {Charset::other, "GB18030", Script::simplified}},
      {"BIG5", {Charset::big5, {}, Script::traditional}},
      {"EUC-TW", {Charset::other, "EUC-TW", Script::traditional}},
      {"ANSI_X3.4-1968", {Charset::utf8, {}, Script::simplified}},
  };
  for (const auto& c : simplified) {
    SCOPED_TRACE(c.codeset);
    EXPECT_EQ(messageEncoding(c.codeset, Script::simplified), c.encoding);
  }
}

// Bytes that the locale's character set has no form for (a pair outside the program's table, here
// in a quoted argument) go by number, never as Big5 bytes that are no text there.
TEST(OutputEncodingTest, WhatTheLocalesCharacterSetCannotHoldGoesByNumber) {
  std::ostringstream target;
  {
    EncodingStreambuf buf(target, OutputEncoding{Charset::other, "EUC-TW"});
    std::ostream(&buf) << "天"_big5
                       << "\x81\x40"
                       << "!\n";
  }
  EXPECT_EQ(target.str(), "\xC5\xB2\\u{FFFD}!\n");
}

// A stream whose encoding is chosen when it is first written: never, for one never written.
TEST(OutputEncodingTest, AStreamChoosesItsEncodingWhenFirstWritten) {
  int chosen = 0;
  std::ostringstream target;
  {
    EncodingStreambuf buf(target, [&] {
      ++chosen;
      return OutputEncoding{Charset::utf8, {}};
    });
    EXPECT_EQ(chosen, 0);
    std::ostream(&buf) << "蓍衡"_big5
                       << "排盤"_big5;
    EXPECT_EQ(charsetOf(std::ostream(&buf)), Charset::utf8);
  }
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(target.str(), "蓍衡排盤");
  {
    EncodingStreambuf unused(target, [&] {
      ++chosen;
      return OutputEncoding{};
    });
  }
  EXPECT_EQ(chosen, 1);
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Terminal cells of UTF-8 text, as wcwidth counts them in C.UTF-8.
int cells(const std::string& utf8) {
  std::mbstate_t state{};
  int total = 0;
  const char* p = utf8.data();
  const char* end = p + utf8.size();
  while (p < end) {
    wchar_t wc = 0;
    const std::size_t n = std::mbrtowc(&wc, p, static_cast<std::size_t>(end - p), &state);
    if (n == 0 || n > static_cast<std::size_t>(end - p)) return -1;
    total += wcwidth(wc);
    p += n;
  }
  return total;
}

// In Big5 a character is two bytes and two columns; the UTF-8 form must take as many cells, or
// the columns of the chart drift apart on a UTF-8 terminal.
TEST(OutputEncodingTest, Utf8RowsTakeAsManyCellsAsBig5Bytes) {
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  for (const std::string& line : linesOf(testing::kWorkedExampleChart)) {
    SCOPED_TRACE(toUtf8(line));
    EXPECT_EQ(cells(toTerminalUtf8(line)), static_cast<int>(line.size()));
  }
  for (const Big5Char& c : kBig5Chars) {
    const char pair[] = {static_cast<char>(c.code >> 8), static_cast<char>(c.code & 0xFF)};
    EXPECT_EQ(cells(toTerminalUtf8({pair, 2})), 2) << toUtf8({pair, 2});
  }
  std::setlocale(LC_CTYPE, "C");
}

TEST(OutputEncodingTest, TheStreamConvertsAndRawTextPassesUntouched) {
  struct Case {
    OutputEncoding encoding;
    std::string expected;
  };
  const Case cases[] = {
      {{Charset::big5, {}}, std::string("卦 —"_big5) + "\xE5\x95\x8F"},
      {{Charset::utf8, {}}, "卦 ——\xE5\x95\x8F"},
      {{Charset::other, "GB18030"}, "\xD8\xD4 \xA1\xAA\xE5\x95\x8F"},
  };
  for (const Case& c : cases) {
    std::ostringstream target;
    {
      EncodingStreambuf buf(target, c.encoding);
      std::ostream out(&buf);
      out << "卦 —"_big5;
      writeRaw(out, "\xE5\x95\x8F");
      EXPECT_EQ(charsetOf(out), c.encoding.charset);
    }
    EXPECT_EQ(target.str(), c.expected);
  }
}

}  // namespace
}  // namespace shiheng

#include "render/json_writer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace shiheng {
namespace {

TEST(JsonWriterTest, LaysOutAsNlohmannDumpsAndReadsBack) {
  JsonWriter w;
  w.object([&] {
    w.key<"text">().utf8("天風姤");
    w.key<"quoted">().utf8("穀雨 \"2024\"");
    w.key<"escaped">().string(std::string("\"\\\b\f\n\r\t\x01\x1f", 9) + "/é");
    w.key<"numbers">().array([&] {
      w.number(-7);
      w.number(0);
      w.number(9007199254740993);
    });
    w.key<"empty">().array([] {});
    w.key<"nothing">().object([] {});
    w.key<"nested">().object([&] {
      w.key<"flag">().boolean(true);
      w.key<"none">().null();
      w.key<"list">().array([&] { w.object([&] { w.key<"off">().boolean(false); }); });
    });
  });
  const std::string text = std::move(w).take();
  const auto parsed = nlohmann::ordered_json::parse(text);
  EXPECT_EQ(parsed.dump(2) + "\n", text);
  EXPECT_EQ(parsed["text"], "天風姤");
  EXPECT_EQ(parsed["quoted"], "穀雨 \"2024\"");
  EXPECT_EQ(parsed["escaped"], std::string("\"\\\b\f\n\r\t\x01\x1f", 9) + "/é");
  EXPECT_EQ(parsed["numbers"][2], 9007199254740993);
}

TEST(JsonWriterTest, GrowsPastItsFirstAllocation) {
  JsonWriter w;
  w.array([&] {
    for (int i = 0; i < 4000; ++i) w.utf8("天風姤 44");
  });
  const auto parsed = nlohmann::json::parse(std::move(w).take());
  ASSERT_EQ(parsed.size(), 4000u);
  EXPECT_EQ(parsed.front(), "天風姤 44");
  EXPECT_EQ(parsed.back(), "天風姤 44");
}

TEST(JsonWriterTest, TerminalControlsNeverLeaveRaw) {
  const struct {
    std::string_view text, json;
  } cases[] = {
      {"\x1b[2J", "\"\\u001b[2J\""},  // C0, as JSON requires
      {"a\x7f", "\"a\\u007f\""},      // DEL
      {"\xC2\x9B"
       "2J\xC2\x9D"
       "0;x\xC2\x9C",
       "\"\\u009b2J\\u009d0;x\\u009c\""},                                    // CSI, OSC, ST
      {"\xC2\x80\xC2\x9F", "\"\\u0080\\u009f\""},                            // the ends of C1
      {"\xC2\xA0\xC3\xA9天", "\"\xC2\xA0\xC3\xA9天\""},                      // printable: as it is
      {"2024-03-05T10:28:00+08:00 ~/", "\"2024-03-05T10:28:00+08:00 ~/\""},  // and ASCII
      {"bad\xff", "\"bad\xEF\xBF\xBD\""},                                    // not UTF-8: U+FFFD
      {"\uFFFF\uFDD0\U0010FFFE\uFFFD", "\"\uFFFD\uFFFD\uFFFD\uFFFD\""},  // noncharacters: one each
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(jsonString(c.text), c.json);
    JsonWriter w;
    w.array([&] { w.string(c.text); });
    EXPECT_EQ(std::move(w).take(), "[\n  " + std::string(c.json) + "\n]\n");
  }
  // Text another library wrote, escaped after the fact, reads back as the same value.
  std::string text = nlohmann::json({{"k\x7f", "\xC2\x9B\xC2\x9F天"}}).dump();
  escapeC1Controls(text);
  EXPECT_EQ(text, "{\"k\\u007f\":\"\\u009b\\u009f天\"}");
  EXPECT_EQ(nlohmann::json::parse(text), nlohmann::json({{"k\x7f", "\xC2\x9B\xC2\x9F天"}}));
}

TEST(JsonWriterTest, ATopLevelValue) {
  JsonWriter w;
  w.array([&] { w.string("a"); });
  EXPECT_EQ(std::move(w).take(), "[\n  \"a\"\n]\n");
}

}  // namespace
}  // namespace shiheng

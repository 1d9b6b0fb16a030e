#include "cli/options.h"

#include <gtest/gtest.h>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "chart/chart.h"
#include "chart/dated_fixture.h"
#include "render/output_encoding.h"
#include "vocabulary/big5.h"
#include "vocabulary/names.h"

namespace shiheng {
namespace {

using boost::posix_time::time_from_string;

std::string messageOf(const std::variant<Options, OptionError>& parsed) {
  if (!std::holds_alternative<OptionError>(parsed)) return "(parsed)";
  const OptionError& e = std::get<OptionError>(parsed);
  return e.lead + "[" + e.argument.value_or("") + "]" + e.tail;
}

TEST(OptionsTest, MomentsThatExist) {
  EXPECT_EQ(parseMoment("2024-02-04 16:27"), time_from_string("2024-02-04 16:27:00"));
  EXPECT_EQ(parseMoment("2024-02-29 23:59:59"), time_from_string("2024-02-29 23:59:59"));
  for (const char* bad :
       {"2023-02-29 12:00", "2024-13-01 00:00", "2024-04-31 00:00", "2024-01-01 24:00",
        "2024-01-01 12:60", "2024-01-01 12:00:60", "2024-01-01T12:00", "2024-1-1 12:00",
        "2024-01-01", "", "2024-01-01 12:00:0x", "2024-01-01 12:00:"})
    EXPECT_FALSE(parseMoment(bad)) << bad;
}

TEST(OptionsTest, GoodArguments) {
  const auto parsed = parseOptions({"--lines", "877779", "--at", "2024-01-01 00:05", "--utf8"});
  ASSERT_TRUE(std::holds_alternative<Options>(parsed));
  const Options& o = std::get<Options>(parsed);
  EXPECT_EQ(o.lines, (RollYao{3, 1, 1, 1, 1, 0}));
  EXPECT_EQ(o.moment, time_from_string("2024-01-01 00:05:00"));
  EXPECT_EQ(o.charset, Charset::utf8);
  EXPECT_FALSE(o.json);
  const Options none = std::get<Options>(parseOptions({}));
  EXPECT_EQ(none.lines, std::nullopt);
  EXPECT_EQ(none.charset, std::nullopt);
}

TEST(OptionsTest, TheDetailViewAndTheMargin) {
  const Options plain = std::get<Options>(parseOptions({}));
  EXPECT_FALSE(plain.detail);
  EXPECT_EQ(plain.marginMinutes, 15);
  const struct {
    std::vector<std::string> args;
    bool detail;
    int margin;
  } cases[] = {
      {{"--detail", "--utf8"}, true, 15}, {{"--detail", "--big5", "--margin", "30"}, true, 30},
      {{"--json", "--detail"}, true, 15},  // the JSON holds the reading anyway
      {{"--margin=0"}, false, 0},         {{"--margin", "1440", "--json"}, false, 1440},
      {{"--margin", "007"}, false, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front());
    const auto parsed = parseOptions(c.args);
    ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << std::get<OptionError>(parsed).lead;
    EXPECT_EQ(std::get<Options>(parsed).detail, c.detail);
    EXPECT_EQ(std::get<Options>(parsed).marginMinutes, c.margin);
  }
}

TEST(OptionsTest, TheUseGodByAnyOfItsNames) {
  const struct {
    std::string typed;
    UseWho who;
  } cases[] = {
      {"父母", UseWho::kParents},
      {"兄弟", UseWho::kBrothers},
      {"子孫", UseWho::kOffspring},
      {"子孙", UseWho::kOffspring},
      {"妻財", UseWho::kWealth},
      {"妻财", UseWho::kWealth},
      {"官鬼", UseWho::kOfficial},
      {"世", UseWho::kSelf},
      {"應", UseWho::kResponse},
      {"应", UseWho::kResponse},
      {"parents", UseWho::kParents},
      {"siblings", UseWho::kBrothers},
      {"offspring", UseWho::kOffspring},
      {"wealth", UseWho::kWealth},
      {"officer", UseWho::kOfficial},
      {"self", UseWho::kSelf},
      {"other", UseWho::kResponse},
      {std::string("妻財"_big5), UseWho::kWealth},  // typed on a Big5 terminal
      {std::string("應"_big5), UseWho::kResponse},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const auto parsed = parseOptions({"--use", c.typed});
    ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << std::get<OptionError>(parsed).lead;
    EXPECT_EQ(std::get<Options>(parsed).use, c.who);
  }
  EXPECT_EQ(std::get<Options>(parseOptions({})).use, std::nullopt);
  EXPECT_TRUE(std::get<Options>(parseOptions({"--conventions"})).conventions);
}

// --help names the usage of the command it stands in, wherever it stands there.
TEST(OptionsTest, HelpIsForTheCommandItIsGivenWith) {
  const struct {
    std::vector<std::string> args;
    const char* topic;
  } cases[] = {
      {{"--help"}, ""},
      {{"-h"}, ""},
      {{"--lines", "877779", "--help"}, ""},
      {{"journal", "--help"}, "journal"},
      {{"journal", "list", "--help"}, "journal list"},
      {{"journal", "show", "3", "-h"}, "journal show"},
      {{"--help", "journal", "import"}, "journal import"},
      {{"journal", "--help", "delete"}, "journal delete"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.topic);
    const auto parsed = parseOptions(c.args);
    ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << toUtf8(messageOf(parsed));
    EXPECT_EQ(std::get<Options>(parsed).help, c.topic);
  }
}

// Each usage fits an 80-column terminal, where a Chinese character takes two cells (as in Big5,
// one per byte), and shows its own command's usage line first.
TEST(OptionsTest, EveryUsageFitsEightyColumnsAndStartsWithItsCommand) {
  for (const char* topic :
       {"", "journal", "journal list", "journal show", "journal outcome", "journal stats",
        "journal export", "journal import", "journal delete"}) {
    SCOPED_TRACE(topic);
    const std::string text = usage(topic);
    for (const std::string& line : [&] {
           std::vector<std::string> lines;
           std::istringstream in(text);
           for (std::string line; std::getline(in, line);) lines.push_back(line);
           return lines;
         }())
      EXPECT_LE(line.size(), 80u) << toUtf8(line);
    const std::string first = text.substr(0, text.find('\n'));
    EXPECT_TRUE(first.starts_with(std::string("用法：shiheng "_big5) + topic)) << toUtf8(first);
  }
  EXPECT_NE(usage("journal").find("shiheng journal delete"), std::string::npos);
  EXPECT_EQ(usage("journal list").find("journal show"), std::string::npos);
}

TEST(OptionsTest, GnuHabits) {
  // --opt=value is --opt value.
  const auto joined = parseOptions({"--lines=877779", "--at=2024-01-01 00:05", "--big5"});
  ASSERT_TRUE(std::holds_alternative<Options>(joined));
  EXPECT_EQ(std::get<Options>(joined).lines, (RollYao{3, 1, 1, 1, 1, 0}));
  EXPECT_EQ(std::get<Options>(joined).moment, time_from_string("2024-01-01 00:05:00"));
  EXPECT_EQ(std::get<Options>(joined).charset, Charset::big5);
  // -- ends the options: what follows is an argument, and the chart takes none.
  EXPECT_TRUE(std::holds_alternative<Options>(parseOptions({"--json", "--"})));
  const auto afterDashes = parseOptions({"--", "--json"});
  ASSERT_TRUE(std::holds_alternative<OptionError>(afterDashes));
  EXPECT_EQ(std::get<OptionError>(afterDashes).argument, "--json");
  // Also after an option that takes several values.
  for (const auto& [option, a, b] :
       {std::tuple{"--numbers", "3", "5"}, {"--hexagrams", "乾", "坤"}}) {
    SCOPED_TRACE(option);
    const auto afterValues = parseOptions({option, a, b, "--", "--at", "2024-01-01 00:05"});
    ASSERT_TRUE(std::holds_alternative<OptionError>(afterValues));
    EXPECT_EQ(std::get<OptionError>(afterValues).argument, "--at");
  }
}

TEST(OptionsTest, TheQuestionAndTheJournal) {
  const Options asked = std::get<Options>(parseOptions({"--question=問事業", "--save"}));
  EXPECT_EQ(asked.question, "問事業");
  EXPECT_TRUE(asked.save);
  EXPECT_FALSE(asked.journal);

  using Action = JournalCommand::Action;
  struct Case {
    std::vector<std::string> args;
    Action action;
    std::int64_t id;
    std::string text, file;
  };
  const Case cases[] = {
      {{"journal", "list", "--search", "財", "--since=2024-01-01", "--json"},
       Action::list,
       0,
       "財",
       ""},
      {{"journal", "show", "12", "--utf8"}, Action::show, 12, "", ""},
      {{"journal", "outcome", "3", "十天後", "談成"}, Action::outcome, 3, "十天後 談成", ""},
      {{"journal", "outcome", "3", "--", "-5 分"}, Action::outcome, 3, "-5 分", ""},
      {{"journal", "export"}, Action::exportAll, 0, "", ""},
      {{"journal", "import", "-"}, Action::import, 0, "", "-"},
      {{"journal", "delete", "7"}, Action::remove, 7, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1]);
    const auto parsed = parseOptions(c.args);
    ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << std::get<OptionError>(parsed).lead;
    const JournalCommand& command = *std::get<Options>(parsed).journal;
    EXPECT_EQ(command.action, c.action);
    EXPECT_EQ(command.id, c.id);
    EXPECT_EQ(command.text, c.text);
    EXPECT_EQ(command.file, c.file);
  }
  // The outcome's date, with a time written either way, as the journal keeps it.
  for (const auto& [typed, kept] : {std::pair{"2024-03-05", "2024-03-05"},
                                    {"2024-03-05 14:30", "2024-03-05T14:30"},
                                    {"2024-03-05T14:30", "2024-03-05T14:30"},
                                    {"2024-02-29", "2024-02-29"}}) {
    const auto parsed = parseOptions({"journal", "outcome", "3", "得了", "--on", typed});
    ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << typed;
    EXPECT_EQ(std::get<Options>(parsed).journal->on, kept);
  }
  const Options stats = std::get<Options>(parseOptions({"journal", "stats", "--json"}));
  EXPECT_EQ(stats.journal->action, Action::stats);
  EXPECT_TRUE(stats.journal->json);
  const Options listed = std::get<Options>(parseOptions(cases[0].args));
  EXPECT_EQ(listed.journal->since, "2024-01-01");
  EXPECT_TRUE(listed.journal->json);
  EXPECT_EQ(std::get<Options>(parseOptions(cases[1].args)).charset, Charset::utf8);
}

TEST(OptionsTest, BadArgumentsAreNamedInTheMessage) {
  struct Case {
    std::vector<std::string> args;
    std::string named;  // the part of the message that names the argument
  };
  const Case cases[] = {
      {{"--colour"}, "[--colour]"},
      {{"-x"}, "[-x]"},
      {{"877779"}, "[877779]"},
      {{"--lines"}, "--lines"},
      {{"--lines="}, "--lines"},
      {{"--lines", "87777"}, "[87777]"},
      {{"--lines", "877775"}, "[877775]"},
      {{"--lines=8777790"}, "[8777790]"},
      {{"--at"}, "--at"},
      {{"--at", "2023-02-29 12:00"}, "[2023-02-29 12:00]"},
      {{"--at", "2024-01-01"}, "[2024-01-01]"},
      {{"--at", "1900-06-01 12:00"}, "[1900-06-01 12:00]"},
      {{"--at", "2101-01-01 00:00"}, "[2101-01-01 00:00]"},
      {{"--json", "--lines", "9"}, "[9]"},
      {{"--lines", "877779", "--lines", "877779"}, "--lines"},
      {{"--at=2024-01-01 00:05", "--at", "2024-01-01 00:05"}, "--at"},
      {{"--utf8", "--utf8"}, "--utf8"},
      {{"--json", "--json"}, "--json"},
      {{"--utf8=yes"}, "[--utf8=yes]"},
      {{"--utf8", "--big5"}, "--big5"},
      {{"--json", "--big5"}, "--big5"},
      {{"--question"}, "--question"},
      {{"--save=yes"}, "[--save=yes]"},
      {{"journal", "show"}, "journal show"},
      {{"journal", "show", "1", "2"}, "[2]"},
      {{"journal", "show", "1x"}, "[1x]"},
      {{"journal", "list", "--search"}, "--search"},
      {{"journal", "list", "--json", "--big5"}, "--big5"},
      {{"journal", "import"}, "journal import"},
      {{"journal", "frobnicate"}, "[frobnicate]"},
      // Dates that no calendar or clock shows, or not written as dates.
      {{"journal", "outcome", "3", "x", "--on", "2023-02-29"}, "--on [2023-02-29]"},
      {{"journal", "outcome", "3", "x", "--on", "2024-04-31"}, "--on [2024-04-31]"},
      {{"journal", "outcome", "3", "x", "--on", "2024-03-05 24:00"}, "--on [2024-03-05 24:00]"},
      {{"journal", "outcome", "3", "x", "--on", "2024-3-5"}, "--on [2024-3-5]"},
      {{"journal", "outcome", "3", "x", "--on", "2024-03-05 14"}, "--on [2024-03-05 14]"},
      {{"journal", "outcome", "3", "x", "--on", "2024-03-05 14:30:00"},
       "--on [2024-03-05 14:30:00]"},
      {{"journal", "outcome", "3", "x", "--on"}, "--on"},
      {{"journal", "list", "--on", "2024-03-05"}, "[--on]"},
      {{"journal", "stats", "3"}, "[3]"},
      {{"--lines", "877779", "journal", "export"}, "--lines"},
      {{"--margin"}, "--margin"},
      {{"--margin="}, "--margin"},
      {{"--margin", "-5"}, "[-5]"},
      {{"--margin", "1441"}, "[1441]"},
      {{"--margin", "99999999999"}, "[99999999999]"},
      {{"--margin", "7.5"}, "[7.5]"},
      {{"--margin", "+5"}, "[+5]"},
      {{"--margin", "15m"}, "[15m]"},
      {{"--margin", "5", "--margin", "5"}, "--margin"},
      {{"--detail", "--detail"}, "--detail"},
      {{"--detail=yes"}, "[--detail=yes]"},
      {{"--margin", "5", "journal", "list"}, "--margin"},
      {{"--detail", "journal", "list"}, "--detail"},
      {{"--method"}, "--method"},
      {{"--method", "dice"}, "[dice]"},
      {{"--numbers", "0", "5"}, "[0]"},
      {{"--numbers", "x"}, "[x]"},
      {{"--numbers", "5", "-3"}, "[-3]"},
      {{"--numbers", "5", "+3"}, "[+3]"},
      {{"--numbers", "5", "1000000001"}, "[1000000001]"},
      {{"--numbers", "5", "99999999999999999999"}, "[99999999999999999999]"},
      {{"--numbers", "5"}, "--numbers"},
      {{"--numbers", "1", "2", "3", "4"}, "--numbers"},
      {{"--numbers", "1", "2", "--numbers", "3", "4"}, "--numbers"},
      {{"--numbers", "1", "2", "--numbers=3", "4"}, "--numbers"},
      {{"--hexagrams=乾", "--hexagrams", "坤"}, "--hexagrams"},
      // --opt= is an empty value: refused, and the next argument is never taken for it.
      {{"--question=", "--save"}, "--question"},
      {{"--method=", "coins"}, "--method"},
      {{"--at=", "2024-01-01 00:05"}, "--at"},
      {{"--numbers=", "3", "5"}, "--numbers"},
      {{"journal", "list", "--search=", "--json"}, "--search"},
      {{"journal", "list", "--since="}, "--since"},
      {{"--hexagrams"}, "--hexagrams"},
      {{"--hexagrams", "不存在"}, "[不存在]"},
      {{"--hexagrams", "乾", "不存在"}, "[不存在]"},
      {{"--hexagrams", "乾", "坤", "屯"}, "--hexagrams"},
      {{"--lunar", "2024-13-01 10:00"}, "[2024-13-01 10:00]"},
      {{"--lunar", "2024-閏03-01 10:00"}, "[2024-閏03-01 10:00]"},
      {{"--lunar", "2024-01-31 10:00"}, "[2024-01-31 10:00]"},
      {{"--lunar", "2024-01-01"}, "[2024-01-01]"},
      {{"--lunar", "2024-01-01 24:00"}, "[2024-01-01 24:00]"},
      {{"--lunar", "2101-01-01 10:00"}, "[2101-01-01 10:00]"},
      {{"--lunar", "1900-11-01 10:00"}, "[1900-11-01 10:00]"},
      {{"--lunar", "2024-01-01 10:00", "--at", "2024-01-01 10:00"}, "--lunar"},
      {{"--day-from", "22"}, "[22]"},
      {{"--day-from", "023"}, "[023]"},
      {{"--day-from", "23", "--day-from", "0"}, "--day-from"},
      {{"--time-cast", "--lines", "877779"}, "--time-cast"},
      {{"--method", "coins", "--numbers", "1", "2"}, "--numbers"},
      {{"--hexagrams", "乾", "--time-cast"}, "--hexagrams"},
      {{"--time-cast", "journal", "list"}, "--time-cast"},
      {{"--use"}, "--use"},
      {{"--use", "妻才"}, "[妻才]"},
      {{"--use", "Wealth"}, "[Wealth]"},
      {{"--use", "妻財兄弟"}, "[妻財兄弟]"},
      {{"--use", "世", "--use", "應"}, "--use"},
      {{"--use", "世", "journal", "list"}, "--use"},
      {{"--conventions=yes"}, "[--conventions=yes]"},
      {{"--conventions", "journal", "list"}, "--conventions"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    const auto parsed = parseOptions(c.args);
    ASSERT_TRUE(std::holds_alternative<OptionError>(parsed));
    EXPECT_NE(messageOf(parsed).find(c.named), std::string::npos) << toUtf8(messageOf(parsed));
  }
}

// What is wrong is said, not only which argument: twice, a value where none goes, a time left out,
// a subcommand misspelt.
TEST(OptionsTest, MessagesSayWhatIsWrong) {
  const struct {
    std::vector<std::string> args;
    std::string message;  // in UTF-8
  } cases[] = {
      {{"--lines", "877779", "--lines", "877779"}, "--lines 給了 2 次，只能給一次。[]"},
      {{"--at=2024-01-01 00:05", "--at", "2024-01-01 00:05"}, "--at 給了 2 次，只能給一次。[]"},
      {{"--margin", "5", "--margin=5", "--margin", "6"}, "--margin 給了 3 次，只能給一次。[]"},
      {{"--question", "a", "--question", "b"}, "--question 給了 2 次，只能給一次。[]"},
      {{"journal", "list", "--since", "2024-01-01", "--since=2024-01-02"},
       "--since 給了 2 次，只能給一次。[]"},
      {{"journal", "list", "--search", "a", "--search", "a"}, "--search 給了 2 次，只能給一次。[]"},
      {{"--json", "--json"}, "--json 給了 2 次，只能給一次。[]"},
      {{"--lines"}, "--lines 後面少了六個爻數（6、7、8、9），由初爻到上爻。[]"},
      {{"--margin="}, "--margin 的值是空的；請在 = 後寫上值。[]"},
      {{"--at", "2024-03-01"},
       "--at [2024-03-01]只有日期，少了時間：格式為 \"YYYY-MM-DD HH:MM\"。"},
      {{"--at", "2024-02-30"}, "--at [2024-02-30]不是存在的時刻"},
      {{"journl"}, "[journl]不是認得的參數；是不是 journal？子命令只有 journal；"},
      {{"877779"}, "[877779]不是認得的參數；子命令只有 journal；"},
      {{"journal", "lst"},
       "journal 沒有[lst]這個動作；是不是 "
       "list？動作有：list、show、outcome、stats、export、import、delete。"},
      {{"journal", "shwo", "3"}, "journal 沒有[shwo]這個動作；是不是 show？動作有："},
      {{"journal", "frobnicate"}, "journal 沒有[frobnicate]這個動作；動作有：list、"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const std::string message = toUtf8(messageOf(parseOptions(c.args)));
    EXPECT_TRUE(message.starts_with(c.message)) << message;
  }
}

// The casting and dating options' messages; the argument stays as it was typed (UTF-8 here).
TEST(OptionsTest, CastingAndDatingMessagesSayWhatIsWrong) {
  const struct {
    std::vector<std::string> args;
    std::string message;  // in UTF-8
  } cases[] = {
      {{"--numbers", "0", "5"}, "--numbers [0]不是 1 到 1000000000 之間的整數"},
      {{"--numbers", "x"}, "--numbers [x]不是 1 到 1000000000 之間的整數"},
      {{"--hexagrams", "不存在"}, "--hexagrams [不存在]不是卦名：寫全名（天風姤）或簡稱（姤）"},
      {{"--hexagrams", "天風垢"}, "--hexagrams [天風垢]不是卦名；是不是 天風姤？"},
      {{"--hexagrams", "风天小蓄"}, "--hexagrams [风天小蓄]不是卦名；是不是 風天小畜？"},
      {{"--hexagrams", "姤姤"}, "--hexagrams [姤姤]不是卦名；是不是 天風姤？"},
      {{"--lunar", "2024-13-01 10:00"}, "--lunar [2024-13-01 10:00]不是農曆時刻"},
      {{"--lunar", "2024-閏03-01 10:00"},
       "--lunar [2024-閏03-01 10:00]：農曆 2024 年沒有閏 3 月。"},
      {{"--lunar", "2023-閏2-30 10:00"},
       "--lunar [2023-閏2-30 10:00]：農曆 2023 年閏 2 月只有 29 天。"},
      {{"--lunar", "2024-01-30 10:00"},
       "--lunar [2024-01-30 10:00]：農曆 2024 年 1 月只有 29 天。"},
      {{"--lunar", "2101-01-01 10:00"}, "--lunar [2101-01-01 10:00]超出農曆表的範圍"},
      {{"--day-from", "22"}, "--day-from [22]只能是 23（23:00 換日）或 0（00:00 換日）。"},
      {{"--time-cast", "--method", "coins"}, "起卦的方法只能選一個，卻給了 --method --time-cast。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const auto parsed = parseOptions(c.args);
    ASSERT_TRUE(std::holds_alternative<OptionError>(parsed));
    const OptionError& e = std::get<OptionError>(parsed);
    const std::string message =
        toUtf8(e.lead) + (e.argument ? "[" + *e.argument + "]" : "") + toUtf8(e.tail);
    EXPECT_TRUE(message.starts_with(c.message)) << message;
  }
}

// The pillars alone, as the book gives them (未月庚子日占求財，得風天小畜), named in either
// script, typed in UTF-8 or on a Big5 terminal, with or without the pillar's own word.
TEST(OptionsTest, PillarsByAnyOfTheirNames) {
  const struct {
    std::vector<std::string> args;
    std::optional<StemBranch> year;
    BranchIndex month;
    std::string_view day;
    std::optional<BranchIndex> hour;
  } cases[] = {
      {{"--month", "未", "--day", "庚子"},
       std::nullopt,
       branchNamed("未"_big5),
       "庚子"_big5,
       std::nullopt},
      {{"--month", "未月", "--day", "庚子日"},
       std::nullopt,
       branchNamed("未"_big5),
       "庚子"_big5,
       std::nullopt},
      {{"--month", std::string("未"_big5), "--day", std::string("庚子日"_big5)},
       std::nullopt,
       branchNamed("未"_big5),
       "庚子"_big5,
       std::nullopt},
      {{"--day=壬辰", "--month=亥", "--year", "甲辰年", "--hour", "午时"},  // Simplified 时
       stemBranchOf("甲辰"_big5),
       branchNamed("亥"_big5),
       "壬辰"_big5,
       branchNamed("午"_big5)},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--hexagrams", "小畜"});
    SCOPED_TRACE(args[1] + " " + args[3]);
    const auto parsed = parseOptions(args);
    ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << messageOf(parsed);
    const auto& p = std::get<Options>(parsed).pillars;
    ASSERT_TRUE(p);
    EXPECT_EQ(p->year, c.year);
    EXPECT_EQ(p->month, c.month);
    EXPECT_EQ(p->day, stemBranchOf(c.day));
    EXPECT_EQ(p->hour, c.hour);
  }
  EXPECT_FALSE(std::get<Options>(parseOptions({"--lines", "777877"})).pillars);
}

// What the pillars are refused with: a bad value, a pillar missing, anything that needs a moment,
// and no cast to chart (there is no moment to cast at random for).
TEST(OptionsTest, PillarMessagesSayWhatIsWrong) {
  const struct {
    std::vector<std::string> args;
    std::string message;  // in UTF-8
  } cases[] = {
      {{"--month", "未", "--day", "甲丑", "--lines", "777877"}, "--day [甲丑]不是六十甲子之一"},
      {{"--month", "甲", "--day", "庚子", "--lines", "777877"}, "--month [甲]不是地支"},
      {{"--month", "辛未", "--day", "庚子", "--lines", "777877"}, "--month [辛未]不是地支"},
      {{"--month", "未", "--day", "庚", "--lines", "777877"}, "--day [庚]不是干支"},
      {{"--month", "未", "--day", "庚子月", "--lines", "777877"}, "--day [庚子月]不是干支"},
      {{"--month", "未", "--day", "庚子", "--year", "未", "--lines", "777877"},
       "--year [未]不是干支"},
      {{"--month", "未", "--day", "庚子", "--hour", "丙子", "--lines", "777877"},
       "--hour [丙子]不是地支"},
      {{"--month", "未", "--lines", "777877"},
       "以四柱排盤要有 --month 與 --day（月建與日辰）；少了 --day。"},
      {{"--day", "庚子", "--year", "甲辰", "--lines", "777877"},
       "以四柱排盤要有 --month 與 --day（月建與日辰）；少了 --month。"},
      {{"--month", "未", "--day", "庚子", "--lines", "777877", "--at", "2024-01-01 10:00"},
       "以 --month、--day 排的盤沒有時刻，不能與 --at 同用。"},
      {{"--month", "未", "--day", "庚子", "--lines", "777877", "--lunar", "2024-01-01 10:00"},
       "以 --month、--day 排的盤沒有時刻，不能與 --lunar 同用。"},
      {{"--month", "未", "--day", "庚子", "--time-cast"},
       "以 --month、--day 排的盤沒有時刻，不能與 --time-cast 同用。"},
      {{"--month", "未", "--day", "庚子", "--lines", "777877", "--save"},
       "以 --month、--day 排的盤沒有時刻，不能與 --save 同用"},
      {{"--month", "未", "--day", "庚子", "--lines", "777877", "--day-from", "23"},
       "以 --month、--day 排的盤沒有時刻，不能與 --day-from 同用。"},
      {{"--month", "未", "--day", "庚子"}, "以 --month、--day 排的盤要以 --lines、--hexagrams"},
      {{"--month", "未", "--day", "庚子", "--method", "coins"},
       "以 --month、--day 排的盤要以 --lines、--hexagrams"},
      {{"--month", "未", "--month", "申", "--day", "庚子", "--lines", "777877"},
       "--month 給了 2 次"},
      {{"journal", "list", "--month", "未"}, "[--month]不是認得的參數"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const auto parsed = parseOptions(c.args);
    ASSERT_TRUE(std::holds_alternative<OptionError>(parsed));
    const OptionError& e = std::get<OptionError>(parsed);
    const std::string message =
        toUtf8(e.lead) + (e.argument ? "[" + *e.argument + "]" : "") + toUtf8(e.tail);
    EXPECT_TRUE(message.starts_with(c.message)) << message;
  }
}

// Every way of casting, each with what it settles on the command line.
TEST(OptionsTest, CastingMethods) {
  const struct {
    std::vector<std::string> args;
    CastMethod method;
    std::optional<std::string> lines;  // line 1 first, when the command line settles them
    std::vector<std::int64_t> numbers;
  } cases[] = {
      {{}, CastMethod::kRandom, std::nullopt, {}},
      {{"--method", "coins"}, CastMethod::kCoins, std::nullopt, {}},
      {{"--method=yarrow"}, CastMethod::kYarrow, std::nullopt, {}},
      {{"--lines", "877779"}, CastMethod::kLines, "877779", {}},
      {{"--time-cast"}, CastMethod::kTime, std::nullopt, {}},
      // 離 over 巽, moving by 3 + 5: the second line.
      {{"--numbers", "3", "5"}, CastMethod::kNumbers, "897787", {3, 5}},
      {{"--numbers", "3", "5", "12"}, CastMethod::kNumbers, "877789", {3, 5, 12}},
      {{"--numbers", "1000000000", "999999999"},
       CastMethod::kNumbers,
       "687888",
       {1000000000, 999999999}},
      {{"--numbers", "3", "5", "--json"}, CastMethod::kNumbers, "897787", {3, 5}},
      {{"--hexagrams", "天風姤", "乾"}, CastMethod::kHexagrams, "677777", {}},
      {{"--hexagrams", "姤"}, CastMethod::kHexagrams, "877777", {}},
      {{"--hexagrams", "天风姤", "乾为天"}, CastMethod::kHexagrams, "677777", {}},
      {{"--hexagrams", std::string("天風姤"_big5), std::string("乾"_big5)},
       CastMethod::kHexagrams,
       "677777",
       {}},
      // 遁 and 遯 alike, in either script and either encoding.
      {{"--hexagrams", "天山遁"}, CastMethod::kHexagrams, "887777", {}},
      {{"--hexagrams", "遁"}, CastMethod::kHexagrams, "887777", {}},
      {{"--hexagrams", "天山遯"}, CastMethod::kHexagrams, "887777", {}},
      {{"--hexagrams", std::string("天山遁"_big5)}, CastMethod::kHexagrams, "887777", {}},
      // The value is limited, not the digits.
      {{"--numbers", "00000000003", "0000000000005"}, CastMethod::kNumbers, "897787", {3, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const auto parsed = parseOptions(c.args);
    ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << toUtf8(messageOf(parsed));
    const Options& o = std::get<Options>(parsed);
    EXPECT_EQ(o.casting.method, c.method);
    EXPECT_EQ(o.casting.numbers, c.numbers);
    EXPECT_EQ(o.lines ? std::optional(lineNumbersOf(*o.lines)) : std::nullopt, c.lines);
  }
}

// Every hexagram by each of its four names (full and short, Traditional and Simplified) and by
// Big5, over the hexagram opposite it in the table: the chart shows the two named.
TEST(OptionsTest, EveryHexagramNameRoundTripsThroughTheChart) {
  const DatedMoment dated =
      testing::datedIn2024("2024-03-01 10:30:00", "丙寅"_big5, "甲子"_big5, "己巳"_big5);
  for (int i = 0; i < 64; ++i) {
    const HexagramIndex primary(i), changed(63 - i);
    for (const std::string_view name :
         {words(primary).traditional, words(primary).simplified, shortWords(primary).traditional,
          shortWords(primary).simplified, words(primary).big5}) {
      SCOPED_TRACE(toUtf8(std::string(words(primary).big5)) + " " + std::string(name));
      const auto parsed =
          parseOptions({"--hexagrams", std::string(name), std::string(words(changed).simplified)});
      ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << toUtf8(messageOf(parsed));
      const Options& o = std::get<Options>(parsed);
      const Chart chart = makeChart(dated, *o.lines, o.casting);
      EXPECT_EQ(chart.primary.hexagram, primary);
      EXPECT_EQ(chart.changed.hexagram, changed);
      // Named alone, the hexagram stands still.
      const auto still = parseOptions({"--hexagrams", std::string(name)});
      ASSERT_TRUE(std::holds_alternative<Options>(still));
      const Chart stillChart = makeChart(dated, *std::get<Options>(still).lines);
      EXPECT_EQ(stillChart.primary.hexagram, primary);
      EXPECT_EQ(stillChart.changed.hexagram, primary);
    }
  }
}

// A lunar moment names its civil moment; the day turns at 00:00 unless told 23.
TEST(OptionsTest, LunarMomentsAndTheDayBoundary) {
  const struct {
    std::string lunar;
    std::string civil;
  } cases[] = {
      {"2024-01-01 00:00", "2024-02-10 00:00:00"},  // New Year's day
      {"2023-01-01 10:30:15", "2023-01-22 10:30:15"},
      {"2023-閏02-01 09:00", "2023-03-22 09:00:00"},  // the leap month, three ways
      {"2023-闰2-01 09:00", "2023-03-22 09:00:00"},
      {"2023-L02-01 09:00", "2023-03-22 09:00:00"},
      {std::string("2023-閏2-01 09:00"_big5), "2023-03-22 09:00:00"},
      {"2023-02-01 09:00", "2023-02-20 09:00:00"},  // the month the leap month repeats
      {"2024-12-29 23:59", "2025-01-28 23:59:00"},  // the last day of the year
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lunar);
    const auto parsed = parseOptions({"--lunar", c.lunar});
    ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << toUtf8(messageOf(parsed));
    EXPECT_EQ(std::get<Options>(parsed).moment, time_from_string(c.civil));
  }
  EXPECT_FALSE(std::get<Options>(parseOptions({})).dayFromElevenPm);
  EXPECT_FALSE(std::get<Options>(parseOptions({"--day-from", "0"})).dayFromElevenPm);
  EXPECT_TRUE(std::get<Options>(parseOptions({"--day-from=23"})).dayFromElevenPm);
}

// A flag takes no value, not even an empty one; the value of an option may look like a flag.
TEST(OptionsTest, AFlagWrittenWithAValueIsRefused) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--json="},
           {"--save="},
           {"--help="},
           {"--version="},
           {"--utf8="},
           {"--big5="},
           {"--detail="},
           {"--save=yes"},
           {"--lines", "877779", "--json="},
           {"journal", "list", "--json="},
           {"journal", "show", "1", "--detail="},
           {"journal", "--help="},
       }) {
    SCOPED_TRACE(args.back());
    const auto parsed = parseOptions(args);
    ASSERT_TRUE(std::holds_alternative<OptionError>(parsed));
    EXPECT_EQ(std::get<OptionError>(parsed).argument, args.back());
    EXPECT_EQ(std::get<OptionError>(parsed).tail, std::string("：這個選項不帶值。"_big5));
  }
  const auto asked = parseOptions({"--question", "--json=", "--json"});
  ASSERT_TRUE(std::holds_alternative<Options>(asked)) << toUtf8(messageOf(asked));
  EXPECT_EQ(std::get<Options>(asked).question, "--json=");
  EXPECT_TRUE(std::holds_alternative<Options>(parseOptions({"--json", "--"})));
}

TEST(OptionsTest, MessagesQuoteTheArgumentForTheirCharset) {
  const OptionError error{{}, std::string("\x1b[2J") + std::string(200, 'x'), "!"};
  std::ostringstream target;
  {
    EncodingStreambuf buf(target, {Charset::utf8, {}});
    std::ostream err(&buf);
    printOptionError(err, error);
  }
  EXPECT_EQ(target.str(), "shiheng: 「\\x1B[2J" + std::string(56, 'x') + "\u2026」!\n");
}

}  // namespace
}  // namespace shiheng

#include "cli/options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>

#include "calendar/lunar_calendar.h"
#include "hexagram/hexagram.h"
#include "render/output_encoding.h"
#include "vocabulary/big5.h"
#include "vocabulary/encoding.h"
#include "vocabulary/names.h"

namespace shiheng {
namespace {

using std::string_literals::operator""s;

// A fixed-width field of decimal digits, or -1.
int digits(std::string_view text, std::size_t pos, std::size_t count) {
  if (pos + count > text.size()) return -1;
  int value = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// The edits (insertions, deletions, changes, swaps of neighbours) that turn `a` into `b`.
std::size_t editDistance(std::string_view a, std::string_view b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i)
    for (std::size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min(
          {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

// The name among `names` that `word` most likely misspells, or empty.
template <typename Names>
std::string_view closest(std::string_view word, const Names& names) {
  std::string_view best;
  std::size_t bestDistance = 3;  // at most two edits
  for (const std::string_view name : names)
    if (const std::size_t d = editDistance(word, name); d < bestDistance && d < name.size()) {
      best = name;
      bestDistance = d;
    }
  return best;
}

constexpr std::array<std::string_view, 7> kActions = {"list",   "show",   "outcome", "stats",
                                                      "export", "import", "delete"};

// An argument that is no part of the command line where it stands: a misspelt subcommand gets the
// one it most likely meant, and the list of them. Built by appending to a string made empty: clang
// 14 crashes on a local string initialised from a Big5 literal.
OptionError unknownArgument(const std::string& extra, bool inJournal) {
  if (extra.starts_with("-"))
    return {{}, extra, std::string("不是認得的參數；用 --help 查看用法。"_big5)};
  std::string tail;
  if (!inJournal) {
    tail.append("不是認得的參數；"_big5);
    if (!closest(extra, std::array<std::string_view, 1>{"journal"}).empty())
      tail.append("是不是 journal？"_big5);
    tail.append("子命令只有 journal；用 --help 查看用法。"_big5);
    return {{}, extra, tail};
  }
  tail.append("這個動作；"_big5);
  if (const std::string_view guess = closest(extra, kActions); !guess.empty())
    tail.append("是不是 "_big5).append(guess).append("？"_big5);
  tail.append("動作有："_big5);
  for (const std::string_view action : kActions)
    tail.append(action).append(action == "delete" ? "。"_big5 : "、"_big5);
  return {std::string("journal 沒有"_big5), extra, tail};
}

// The characters of `text`: UTF-8 sequences when it is UTF-8, else Big5 pairs and single bytes.
std::vector<std::string_view> characters(std::string_view text) {
  const bool utf8 = isUtf8(text);
  std::vector<std::string_view> chars;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t n = 1;
    if (utf8)
      n = utf8Length(lead);
    else if (lead >= 0x81)
      n = 2;
    n = std::min(n, text.size() - i);
    chars.push_back(text.substr(i, n));
    i += n;
  }
  return chars;
}

// The edits that turn one list of characters into the other.
std::size_t characterDistance(const std::vector<std::string_view>& a,
                              const std::vector<std::string_view>& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// Every form a hexagram may be named by: full and short, Traditional and Simplified in UTF-8,
// and Traditional in Big5.
template <typename F>
void forEachHexagramName(F&& f) {
  for (int i = 0; i < 64; ++i) {
    const HexagramIndex h(i);
    for (const Words* w : {&words(h), &shortWords(h)})
      for (const std::string_view name : {w->traditional, w->simplified, w->big5}) f(h, name);
  }
}

constexpr auto kHexagramPatterns = [] {
  std::array<LinePattern, 64> patterns{};
  const HexagramTable table = buildHexagramTable();
  for (std::size_t i = 0; i < 64; ++i) patterns[i] = table.records[i].pattern();
  return patterns;
}();

// 遁 for 遯, in either script and either encoding: the mainland writes 天山遁, Taiwan 天山遯.
std::string withoutDun(std::string_view text) {
  std::string out;
  for (const std::string_view character : characters(text))
    out += character == "遁" ? "遯" : character == "遁"_big5 ? "遯"_big5 : character;
  return out;
}

std::optional<HexagramIndex> hexagramNamed(std::string_view typed) {
  const std::string text = withoutDun(typed);
  std::optional<HexagramIndex> found;
  forEachHexagramName([&](HexagramIndex h, std::string_view name) {
    if (!found && name == text) found = h;
  });
  return found;
}

// "天風姤、風天小畜": the full names of the hexagrams whose names are fewest edits from `text`,
// at most three, or empty when none shares anything with it.
std::string closestHexagrams(std::string_view text) {
  const std::vector<std::string_view> typed = characters(text);
  std::array<std::size_t, 64> best;
  best.fill(typed.size());
  forEachHexagramName([&](HexagramIndex h, std::string_view name) {
    const std::size_t d = characterDistance(typed, characters(name));
    auto& b = best[static_cast<std::size_t>(h.place())];
    // Nearer than replacing every character typed.
    if (d < typed.size()) b = std::min(b, d);
  });
  const std::size_t nearest = *std::min_element(best.begin(), best.end());
  std::string names;
  int shown = 0;
  for (std::size_t i = 0; i < best.size() && shown < 3; ++i)
    if (best[i] == nearest && nearest < typed.size()) {
      names.append(shown++ == 0 ? "" : "、"_big5).append(words(HexagramIndex(int(i))).big5);
    }
  return names;
}

// A lunar moment: "YYYY-MM-DD HH:MM[:SS]", the month written 閏M, 闰M or LM for a leap month
// (one or two digits each for month and day).
struct LunarMoment {
  LunarDate date;
  boost::posix_time::time_duration time;
};
std::optional<LunarMoment> parseLunarMoment(std::string_view text) {
  const std::size_t space = text.find(' ');
  if (space == std::string_view::npos || text.size() < 5 || text[4] != '-') return std::nullopt;
  const int year = digits(text, 0, 4);
  std::string_view rest = text.substr(5, space - 5);
  bool leap = false;
  for (const std::string_view mark : {std::string_view("閏"), std::string_view("闰"),
                                      std::string_view("閏"_big5), std::string_view("L")})
    if (rest.starts_with(mark)) {
      leap = true;
      rest.remove_prefix(mark.size());
      break;
    }
  const std::size_t dash = rest.find('-');
  if (dash == std::string_view::npos || dash < 1 || dash > 2 || rest.size() - dash - 1 < 1 ||
      rest.size() - dash - 1 > 2)
    return std::nullopt;
  const int month = digits(rest, 0, dash), day = digits(rest, dash + 1, rest.size() - dash - 1);
  const auto time = parseMoment("2000-01-01 " + std::string(text.substr(space + 1)));
  if (year < 0 || month < 1 || month > 12 || day < 1 || day > 30 || !time) return std::nullopt;
  return LunarMoment{{year, month, leap, day}, time->time_of_day()};
}

// A whole number in [1:10^9], written in digits only.
std::optional<std::int64_t> positiveNumber(std::string_view text) {
  if (text.empty() || text.find_first_not_of("0123456789") != text.npos) return std::nullopt;
  // Leading zeros are no part of the value, however many.
  text.remove_prefix(std::min(text.find_first_not_of('0'), text.size()));
  if (text.empty() || text.size() > 10) return std::nullopt;
  const std::int64_t n = std::stoll(std::string(text));
  if (n < 1 || n > 1'000'000'000) return std::nullopt;
  return n;
}

}  // namespace

std::optional<boost::posix_time::ptime> parseMoment(std::string_view text) {
  if (text.size() != 16 && text.size() != 19) return std::nullopt;
  if (text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':') return std::nullopt;
  if (text.size() == 19 && text[16] != ':') return std::nullopt;
  const int year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
  const int hour = digits(text, 11, 2), minute = digits(text, 14, 2);
  const int second = text.size() == 19 ? digits(text, 17, 2) : 0;
  if (year < 0 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0 ||
      minute > 59 || second < 0 || second > 59)
    return std::nullopt;
  if (year < 1400 ||
      day > boost::gregorian::gregorian_calendar::end_of_month_day(
                static_cast<unsigned short>(year), static_cast<unsigned short>(month)))
    return std::nullopt;
  return boost::posix_time::ptime(
      boost::gregorian::date(static_cast<unsigned short>(year), static_cast<unsigned short>(month),
                             static_cast<unsigned short>(day)),
      boost::posix_time::time_duration(hour, minute, second));
}

namespace {

// The use god as typed: a relative, 世 or 應 in Traditional or Simplified characters (UTF-8, or
// Big5 from a Big5 terminal), or its English alias.
std::optional<UseWho> useWhoNamed(std::string_view typed) {
  constexpr std::array<std::string_view, 7> kAliases{"parents", "siblings", "offspring", "wealth",
                                                     "officer", "self",     "other"};
  for (std::size_t i = 0; i < kUseWhoNames.size(); ++i) {
    const Words& w = kUseWhoNames[i];
    if (typed == w.traditional || typed == w.simplified || typed == w.big5 || typed == kAliases[i])
      return static_cast<UseWho>(i);
  }
  return std::nullopt;
}

// A pillar as typed, in either script, UTF-8 or Big5: its stem when `stem` asks for one, then its
// branch, and the pillar's own word after them if the typist wrote it (庚子日, 未月).
struct TypedPillar {
  std::optional<StemIndex> stem;
  BranchIndex branch;
};
std::optional<TypedPillar> pillarNamed(std::string_view text, Pillar pillar, bool stem) {
  const auto take = [&text](const Words& w) {
    for (const std::string_view form : {w.traditional, w.simplified, w.big5})
      if (text.starts_with(form)) {
        text.remove_prefix(form.size());
        return true;
      }
    return false;
  };
  TypedPillar typed;
  if (stem) {
    for (int i = 0; i < StemIndex::kSize && !typed.stem; ++i)
      if (take(words(StemIndex(i)))) typed.stem = StemIndex(i);
    if (!typed.stem) return std::nullopt;
  }
  bool branch = false;
  for (int i = 0; i < BranchIndex::kSize && !branch; ++i)
    if ((branch = take(words(BranchIndex(i))))) typed.branch = BranchIndex(i);
  if (!branch) return std::nullopt;
  take(words(pillar));
  if (!text.empty()) return std::nullopt;
  return typed;
}

}  // namespace

// --numbers with a count of values that it does not take, whether CLI11 or the count says so.
constexpr std::string_view kNumbersWanted =
    "--numbers 要兩或三個正整數：上卦數、下卦數，可再加動爻數。"_big5;

std::variant<Options, OptionError> parseOptions(const std::vector<std::string>& args,
                                                const FromLocale& fromLocale) {
  // A name or a date typed in the locale (GB18030, Big5, ...) as UTF-8, so that it is found
  // whatever the terminal sends; messages still quote it as typed.
  const auto typed = [&](const std::string& raw) {
    if (!fromLocale || std::all_of(raw.begin(), raw.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
      return raw;
    const auto utf8 = fromLocale(raw);
    return utf8 ? *utf8 : raw;
  };
  CLI::App app;
  app.set_help_flag();  // the usage text is ours, in Chinese
  app.allow_extras();   // so that an unknown argument is named in our words
  std::string lines, at, question, margin, method, lunar, dayFrom, use;
  std::vector<std::string> numbers, hexagrams;
  // An option with a value given twice is counted here and refused below in our words.
  const auto withOneValue = [](CLI::Option* o) {
    return o->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  };
  CLI::Option* linesOption = withOneValue(app.add_option("--lines", lines));
  CLI::Option* atOption = withOneValue(app.add_option("--at", at));
  CLI::Option* questionOption = withOneValue(app.add_option("--question", question));
  CLI::Option* marginOption = withOneValue(app.add_option("--margin", margin));
  CLI::Option* methodOption = withOneValue(app.add_option("--method", method));
  CLI::Option* lunarOption = withOneValue(app.add_option("--lunar", lunar));
  CLI::Option* dayFromOption = withOneValue(app.add_option("--day-from", dayFrom));
  std::string monthPillar, dayPillar, yearPillar, hourPillar;
  CLI::Option* monthOption = withOneValue(app.add_option("--month", monthPillar));
  CLI::Option* dayOption = withOneValue(app.add_option("--day", dayPillar));
  CLI::Option* yearOption = withOneValue(app.add_option("--year", yearPillar));
  CLI::Option* hourOption = withOneValue(app.add_option("--hour", hourPillar));
  // Given twice, these are refused from the arguments themselves: their count is of values.
  CLI::Option* numbersOption = app.add_option("--numbers", numbers)->expected(1, 3);
  CLI::Option* hexagramsOption = app.add_option("--hexagrams", hexagrams)->expected(1, 2);
  CLI::Option* timeCastFlag = app.add_flag("--time-cast")->disable_flag_override();
  CLI::Option* useOption = withOneValue(app.add_option("--use", use));
  CLI::Option* conventionsFlag = app.add_flag("--conventions")->disable_flag_override();
  CLI::Option* saveFlag = app.add_flag("--save")->disable_flag_override();
  CLI::Option* utf8Flag = app.add_flag("--utf8")->disable_flag_override();
  CLI::Option* big5Flag = app.add_flag("--big5")->disable_flag_override();
  CLI::Option* gb18030Flag = app.add_flag("--gb18030")->disable_flag_override();
  CLI::Option* simplifiedFlag = app.add_flag("--simplified")->disable_flag_override();
  CLI::Option* traditionalFlag = app.add_flag("--traditional")->disable_flag_override();
  CLI::Option* jsonFlag = app.add_flag("--json")->disable_flag_override();
  CLI::Option* svgFlag = app.add_flag("--svg")->disable_flag_override();
  CLI::Option* htmlFlag = app.add_flag("--html")->disable_flag_override();
  CLI::Option* detailFlag = app.add_flag("--detail")->disable_flag_override();
  CLI::Option* textFlag = app.add_flag("--text")->disable_flag_override();
  CLI::Option* helpFlag = app.add_flag("-h,--help")->disable_flag_override();
  CLI::Option* versionFlag = app.add_flag("--version")->disable_flag_override();
  std::vector<CLI::Option*> withValue = {linesOption,  atOption,    questionOption, marginOption,
                                         methodOption, lunarOption, dayFromOption,  useOption,
                                         monthOption,  dayOption,   yearOption,     hourOption};
  std::vector<CLI::Option*> all = {
      linesOption,   atOption,        questionOption,  marginOption, methodOption, lunarOption,
      dayFromOption, timeCastFlag,    useOption,       saveFlag,     utf8Flag,     big5Flag,
      gb18030Flag,   simplifiedFlag,  traditionalFlag, jsonFlag,     svgFlag,      htmlFlag,
      detailFlag,    conventionsFlag, helpFlag,        versionFlag,  textFlag,     monthOption,
      dayOption,     yearOption,      hourOption};
  const std::vector<CLI::Option*> withValues = {numbersOption, hexagramsOption};
  // --utf8, --big5, --gb18030; --simplified, --traditional: of the chart and of the journal's
  std::vector<CLI::Option*> charsetFlags[3] = {{utf8Flag}, {big5Flag}, {gb18030Flag}};
  std::vector<CLI::Option*> scriptFlags[2] = {{simplifiedFlag}, {traditionalFlag}};

  // The journal's actions, each with its own arguments and its own --help.
  std::vector<CLI::Option*> helpFlags = {helpFlag};
  const auto withHelp = [&](CLI::App* a) {
    a->allow_extras();
    a->set_help_flag();
    helpFlags.push_back(a->add_flag("-h,--help")->disable_flag_override());
    all.push_back(helpFlags.back());
    return a;
  };
  CLI::App* journal = withHelp(app.add_subcommand("journal"));
  const auto action = [&](const char* name) { return withHelp(journal->add_subcommand(name)); };
  const auto flag = [&](CLI::App* sub, const char* name) {
    CLI::Option* o = sub->add_flag(name)->disable_flag_override();
    all.push_back(o);
    return o;
  };
  const auto valued = [&](CLI::App* sub, const char* name, std::string& to) {
    CLI::Option* o = withOneValue(sub->add_option(name, to));
    all.push_back(o);
    withValue.push_back(o);
    return o;
  };
  std::string search, since, idText, file, on;
  std::vector<std::string> outcomeWords;
  CLI::App* list = action("list");
  CLI::Option* searchOption = valued(list, "--search", search);
  CLI::Option* sinceOption = valued(list, "--since", since);
  CLI::Option* listJson = flag(list, "--json");
  CLI::App* show = action("show");
  show->add_option("id", idText);
  CLI::Option* showJson = flag(show, "--json");
  CLI::Option* showDetail = flag(show, "--detail");
  CLI::Option* showSvg = flag(show, "--svg");
  CLI::Option* showHtml = flag(show, "--html");
  CLI::App* stats = action("stats");
  CLI::Option* statsJson = flag(stats, "--json");
  for (CLI::App* sub : {list, show, stats}) {
    charsetFlags[0].push_back(flag(sub, "--utf8"));
    charsetFlags[1].push_back(flag(sub, "--big5"));
    charsetFlags[2].push_back(flag(sub, "--gb18030"));
    scriptFlags[0].push_back(flag(sub, "--simplified"));
    scriptFlags[1].push_back(flag(sub, "--traditional"));
  }
  CLI::App* outcome = action("outcome");
  outcome->add_option("id", idText);
  outcome->add_option("text", outcomeWords);
  CLI::Option* onOption = valued(outcome, "--on", on);
  CLI::App* exportAll = action("export");
  CLI::App* import = action("import");
  import->add_option("file", file);
  CLI::App* remove = action("delete");
  remove->add_option("id", idText);

  // A flag written with a value is refused, an empty one too: CLI11 takes --json= for --json.
  // The value of an option with a value may look like anything.
  const auto named = [](const std::vector<CLI::Option*>& options, std::string_view name) {
    return name.starts_with("--") &&
           std::any_of(options.begin(), options.end(), [&](const CLI::Option* o) {
             return o->check_lname(std::string(name.substr(2)));
           });
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") break;
    if (named(withValue, arg)) {
      ++i;
      continue;
    }
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    // --opt= is an empty value, never a request for the next argument; none may be empty.
    if (equals + 1 == arg.size() && (named(withValue, name) || named(withValues, name)))
      return OptionError{name + std::string(" 的值是空的；請在 = 後寫上值。"_big5), {}, {}};
    if (named(withValues, name)) {
      const auto end = std::find(args.begin(), args.end(), "--");
      if (std::count_if(args.begin(), end, [&](const std::string& a) {
            return a == name || a.starts_with(name + "=");
          }) > 1)
        return OptionError{name + std::string(" 給了兩次，只能給一次。"_big5), {}, {}};
      continue;
    }
    if (arg.starts_with("--") && equals != std::string::npos && named(all, arg.substr(0, equals)) &&
        !named(withValue, arg.substr(0, equals)))
      return OptionError{{}, arg, std::string("：這個選項不帶值。"_big5)};
  }

  try {
    // CLI11 takes a -- right after the values of --numbers or --hexagrams for the end of those
    // values and reads on for options; a second one ends the options, as -- should.
    std::vector<std::string> given = args;
    if (const auto dashes = std::find(given.begin(), given.end(), "--"); dashes != given.end()) {
      const auto last = std::find_if(std::make_reverse_iterator(dashes), given.rend(),
                                     [](const std::string& a) { return a.starts_with("-"); });
      if (last != given.rend() && named(withValues, last->substr(0, last->find('='))))
        given.insert(dashes, "--");
    }
    std::vector<std::string> reversed(given.rbegin(), given.rend());  // CLI11 takes them backwards
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    const std::string what = e.what();
    if (what.starts_with("--numbers")) return OptionError{std::string(kNumbersWanted), {}, {}};
    if (what.starts_with("--hexagrams"))
      return OptionError{
          std::string("--hexagrams 要一或兩個卦名：本卦，可再加變卦。"_big5), {}, {}};
    for (const CLI::Option* o : withValue) {
      const std::string name = o->get_name();
      if (!what.starts_with(name + ":") || what.find("missing") == std::string::npos) continue;
      if (o == linesOption)
        return OptionError{
            std::string("--lines 後面少了六個爻數（6、7、8、9），由初爻到上爻。"_big5), {}, {}};
      if (o == atOption)
        return OptionError{
            std::string("--at 後面少了時刻，格式為 \"YYYY-MM-DD HH:MM\"。"_big5), {}, {}};
      return OptionError{name + std::string(" 後面少了值。"_big5), {}, {}};
    }
    return OptionError{std::string("無法解讀參數："_big5), what, {}};
  }

  for (const CLI::Option* o : all)
    if (o->count() > 1)
      return OptionError{o->get_name() + std::string(" 給了 "_big5) + std::to_string(o->count()) +
                             std::string(" 次，只能給一次。"_big5),
                         {},
                         {}};

  for (const CLI::App* a : {&app, journal, list, show, outcome, stats, exportAll, import, remove})
    for (const std::string& extra : a->remaining())
      if (extra != "--") {
        if (a == &app || a == journal) return unknownArgument(extra, a == journal);
        return OptionError{{}, extra, std::string("不是認得的參數；用 --help 查看用法。"_big5)};
      }

  const auto given = [](const std::vector<CLI::Option*>& flags) {
    return std::any_of(flags.begin(), flags.end(), [](const CLI::Option* o) { return o->count(); });
  };
  const bool utf8 = given(charsetFlags[0]), big5 = given(charsetFlags[1]),
             gb18030 = given(charsetFlags[2]);
  if (utf8 + big5 + gb18030 > 1)
    return OptionError{std::string("--utf8、--big5 與 --gb18030 只能選一個。"_big5), {}, {}};
  const bool simplified = given(scriptFlags[0]), traditional = given(scriptFlags[1]);
  if (simplified && traditional)
    return OptionError{std::string("--simplified 與 --traditional 只能選一個。"_big5), {}, {}};
  if (simplified && big5)
    return OptionError{
        std::string("Big5 沒有簡體字，--simplified 不能與 --big5 同用；請改用 --utf8 或 "
                    "--gb18030。"_big5),
        {},
        {}};
  const bool anyJson = jsonFlag->count() > 0 || listJson->count() > 0 || showJson->count() > 0;
  const bool anySvg = svgFlag->count() > 0 || showSvg->count() > 0;
  const bool anyHtml = htmlFlag->count() > 0 || showHtml->count() > 0;
  if (anyJson + anySvg + anyHtml > 1)
    return OptionError{std::string("--json、--svg 與 --html 只能選一個。"_big5), {}, {}};
  for (const auto& [asked, document] :
       {std::pair{anyJson, "--json"}, {anySvg, "--svg"}, {anyHtml, "--html"}})
    if (asked && (big5 || gb18030)) {
      std::string lead;
      lead.append(document)
          .append(" 一律以 UTF-8 輸出，不能與 "_big5)
          .append(big5 ? "--big5" : "--gb18030")
          .append(" 同用。"_big5);
      return OptionError{lead, {}, {}};
    }

  Options options;
  if (utf8) options.charset = Charset::utf8;
  if (big5) options.charset = Charset::big5;
  if (gb18030) options.charset = Charset::other;
  if (simplified) options.script = Script::simplified;
  if (traditional) options.script = Script::traditional;
  options.json = jsonFlag->count() > 0;
  options.svg = svgFlag->count() > 0;
  options.html = htmlFlag->count() > 0;
  if (given(helpFlags)) {
    std::string topic;
    if (journal->parsed()) {
      topic = "journal";
      for (const CLI::App* sub : journal->get_subcommands()) topic += " " + sub->get_name();
    }
    options.help = topic;
  }
  options.version = versionFlag->count() > 0;
  options.save = saveFlag->count() > 0;
  options.detail = detailFlag->count() > 0;
  options.text = textFlag->count() > 0;
  options.conventions = conventionsFlag->count() > 0;
  if (questionOption->count() > 0) options.question = question;
  if (linesOption->count() > 0) {
    options.lines = castFromLineNumbers(lines);
    if (!options.lines)
      return OptionError{
          "--lines "s, lines,
          std::string("不是六個爻數：每爻一個 6、7、8 或 9，由初爻到上爻，例如 877779。"_big5)};
  }
  if (atOption->count() > 0) {
    options.moment = parseMoment(at);
    if (!options.moment && at.size() == 10 && parseMoment(at + " 00:00"))
      return OptionError{"--at "s, at,
                         std::string("只有日期，少了時間：格式為 \"YYYY-MM-DD HH:MM\"。"_big5)};
    if (!options.moment)
      return OptionError{
          "--at "s, at,
          std::string(
              "不是存在的時刻：格式為 \"YYYY-MM-DD HH:MM\" 或 \"YYYY-MM-DD HH:MM:SS\"。"_big5)};
    const int year = options.moment->date().year();
    if (year < kFirstChartYear || year > kLastChartYear)
      return OptionError{"--at "s, at,
                         std::string("的年份超出節氣資料的範圍 "_big5) +
                             std::to_string(kFirstChartYear) + "-" +
                             std::to_string(kLastChartYear) + std::string("。"_big5)};
  }

  if (lunarOption->count() > 0) {
    if (atOption->count() > 0)
      return OptionError{std::string("--at 與 --lunar 只能選一個。"_big5), {}, {}};
    const auto parsed = parseLunarMoment(typed(lunar));
    if (!parsed)
      return OptionError{"--lunar "s, lunar,
                         std::string("不是農曆時刻：格式為 \"YYYY-MM-DD HH:MM\"，閏月寫作"
                                     " 閏MM 或 LMM，日為 1 到 30。"_big5)};
    const LunarDate& d = parsed->date;
    const auto civil = civilDate(d);
    const auto* fault = std::get_if<NoCivilDate>(&civil);
    const std::string month = std::string(d.leap ? "閏 "_big5 : " "_big5) + std::to_string(d.month);
    if (fault && *fault == NoCivilDate::kNoLeapMonth)
      return OptionError{"--lunar "s, lunar,
                         std::string("：農曆 "_big5) + std::to_string(d.year) +
                             std::string(" 年沒有閏 "_big5) + std::to_string(d.month) +
                             std::string(" 月。"_big5)};
    if (fault && *fault == NoCivilDate::kNoSuchDay)
      return OptionError{"--lunar "s, lunar,
                         std::string("：農曆 "_big5) + std::to_string(d.year) +
                             std::string(" 年"_big5) + month + std::string(" 月只有 29 天。"_big5)};
    const int year = fault ? 0 : int{std::get<boost::gregorian::date>(civil).year()};
    if (fault || year < kFirstChartYear || year > kLastChartYear)
      return OptionError{"--lunar "s, lunar,
                         std::string("超出農曆表的範圍：日期須在 "_big5) +
                             std::to_string(kFirstChartYear) + "-" +
                             std::to_string(kLastChartYear) + std::string(" 年之間。"_big5)};
    options.moment =
        boost::posix_time::ptime(std::get<boost::gregorian::date>(civil), parsed->time);
    options.lunar = lunar;
  }

  if (dayFromOption->count() > 0) {
    if (dayFrom != "0" && dayFrom != "23")
      return OptionError{"--day-from "s, dayFrom,
                         std::string("只能是 23（23:00 換日）或 0（00:00 換日）。"_big5)};
    options.dayFromElevenPm = dayFrom == "23";
  }

  // One way of casting at a time.
  std::string methods;
  int methodCount = 0;
  for (const CLI::Option* o :
       {methodOption, linesOption, timeCastFlag, numbersOption, hexagramsOption})
    if (o->count() > 0) methods.append(methodCount++ == 0 ? "" : " "s).append(o->get_name());
  if (methodCount > 1)
    return OptionError{
        std::string("起卦的方法只能選一個，卻給了 "_big5) + methods + std::string("。"_big5),
        {},
        {}};
  if (linesOption->count() > 0) options.casting.method = CastMethod::kLines;
  if (methodOption->count() > 0) {
    if (method != "coins" && method != "yarrow")
      return OptionError{"--method "s, method,
                         std::string("不是起卦的方法：coins（三枚錢）或 yarrow（蓍草）。"_big5)};
    options.casting.method = method == "coins" ? CastMethod::kCoins : CastMethod::kYarrow;
  }
  if (timeCastFlag->count() > 0) options.casting.method = CastMethod::kTime;
  if (numbersOption->count() > 0) {
    for (const std::string& n : numbers) {
      const auto value = positiveNumber(n);
      if (!value)
        return OptionError{"--numbers "s, n,
                           std::string("不是 1 到 1000000000 之間的整數（只寫數字）。"_big5)};
      options.casting.numbers.push_back(*value);
    }
    if (numbers.size() < 2) return OptionError{std::string(kNumbersWanted), {}, {}};
    const auto& n = options.casting.numbers;
    options.casting.method = CastMethod::kNumbers;
    options.lines = castFromNumbers(n[0], n[1], n.size() == 3 ? std::optional(n[2]) : std::nullopt);
  }
  if (hexagramsOption->count() > 0) {
    std::array<LinePattern, 2> patterns;
    for (std::size_t i = 0; i < hexagrams.size(); ++i) {
      const std::string name = typed(hexagrams[i]);
      const auto h = hexagramNamed(name);
      if (!h) {
        std::string tail("不是卦名"_big5);
        if (const std::string near = closestHexagrams(name); !near.empty())
          tail.append("；是不是 "_big5).append(near).append("？"_big5);
        else
          tail.append("：寫全名（天風姤）或簡稱（姤），繁簡皆可。"_big5);
        return OptionError{"--hexagrams "s, hexagrams[i], tail};
      }
      patterns[i] = kHexagramPatterns[static_cast<std::size_t>(h->place())];
    }
    options.casting.method = CastMethod::kHexagrams;
    options.lines =
        castFromPatterns(patterns[0], hexagrams.size() == 2 ? patterns[1] : patterns[0]);
  }

  if (marginOption->count() > 0) {
    // Whole minutes, at most a day: the two data files that date a moment hold every 節 within
    // a day of it.
    const bool number = !margin.empty() && margin.size() <= 4 &&
                        margin.find_first_not_of("0123456789") == std::string::npos;
    options.marginMinutes = number ? std::stoi(margin) : -1;
    if (options.marginMinutes < 0 || options.marginMinutes > kMaxMarginMinutes)
      return OptionError{"--margin "s, margin,
                         std::string("不是 0 到 "_big5) + std::to_string(kMaxMarginMinutes) +
                             std::string(" 之間的整數分鐘數。"_big5)};
  }

  if (useOption->count() > 0) {
    options.use = useWhoNamed(typed(use));
    if (!options.use)
      return OptionError{"--use "s, use,
                         std::string("不是可取的用神：父母、兄弟、子孫、妻財、官鬼、世、應，"
                                     "或 parents、siblings、offspring、wealth、officer、self、"
                                     "other。"_big5)};
  }

  // The pillars alone, as the classical cases give them: 未月庚子日.
  const CLI::Option* pillarOptions[] = {yearOption, monthOption, dayOption, hourOption};
  if (!journal->parsed() && !options.help &&
      std::any_of(std::begin(pillarOptions), std::end(pillarOptions),
                  [](const CLI::Option* o) { return o->count() > 0; })) {
    struct Typed {
      const CLI::Option* option;
      const std::string& value;
      Pillar pillar;
      bool stem;
      std::string_view wanted;
    };
    const Typed typedPillars[] = {
        {yearOption, yearPillar, Pillar::kYear, true, "不是干支：寫年的天干地支，例如 甲辰。"_big5},
        {monthOption, monthPillar, Pillar::kMonth, false,
         "不是地支：寫月建的地支，例如 未；月干由 --year 的年干推出。"_big5},
        {dayOption, dayPillar, Pillar::kDay, true, "不是干支：寫日辰的天干地支，例如 庚子。"_big5},
        {hourOption, hourPillar, Pillar::kHour, false,
         "不是地支：寫時辰的地支，例如 午；時干由日干推出。"_big5}};
    std::array<std::optional<TypedPillar>, 4> pillarsGiven;
    for (const Typed& t : typedPillars) {
      if (t.option->count() == 0) continue;
      const auto p = pillarNamed(typed(t.value), t.pillar, t.stem);
      if (!p) return OptionError{t.option->get_name() + " ", t.value, std::string(t.wanted)};
      // 甲子 to 癸亥: a yang stem goes with a yang branch, a yin with a yin.
      if (p->stem && p->stem->place() % 2 != p->branch.place() % 2)
        return OptionError{t.option->get_name() + " ", t.value,
                           std::string("不是六十甲子之一：陽干配陽支、陰干配陰支，例如 庚子、"
                                       "辛丑。"_big5)};
      pillarsGiven[static_cast<std::size_t>(t.pillar)] = p;
    }
    if (monthOption->count() == 0 || dayOption->count() == 0)
      return OptionError{std::string("以四柱排盤要有 --month 與 --day（月建與日辰）；少了 "_big5) +
                             (monthOption->count() == 0 ? "--month" : "--day") +
                             std::string("。"_big5),
                         {},
                         {}};
    // A chart of no moment: nothing that dates, or casts by, a moment goes with it.
    for (const CLI::Option* o :
         {atOption, lunarOption, timeCastFlag, dayFromOption, marginOption, saveFlag})
      if (o->count() > 0)
        return OptionError{std::string("以 --month、--day 排的盤沒有時刻，不能與 "_big5) +
                               o->get_name() +
                               (o == saveFlag ? std::string(" 同用：日誌以時刻重排存下的盤。"_big5)
                                              : std::string(" 同用。"_big5)),
                           {},
                           {}};
    if (!options.lines)
      return OptionError{
          std::string("以 --month、--day 排的盤要以 --lines、--hexagrams 或 --numbers 起卦："
                      "沒有時刻，不能隨機起卦。"_big5),
          {},
          {}};
    const auto& y = pillarsGiven[static_cast<std::size_t>(Pillar::kYear)];
    const auto& d = pillarsGiven[static_cast<std::size_t>(Pillar::kDay)];
    const auto& h = pillarsGiven[static_cast<std::size_t>(Pillar::kHour)];
    options.pillars =
        GivenPillars{y ? std::optional(StemBranch{*y->stem, y->branch}) : std::nullopt,
                     pillarsGiven[static_cast<std::size_t>(Pillar::kMonth)]->branch,
                     StemBranch{*d->stem, d->branch}, h ? std::optional(h->branch) : std::nullopt};
  }

  if (!journal->parsed() || options.help) return options;
  for (const CLI::Option* o :
       {linesOption, atOption,        questionOption, marginOption,    saveFlag,
        jsonFlag,    svgFlag,         htmlFlag,       detailFlag,      methodOption,
        lunarOption, dayFromOption,   numbersOption,  hexagramsOption, timeCastFlag,
        useOption,   conventionsFlag, textFlag,       monthOption,     dayOption,
        yearOption,  hourOption})
    if (o->count() > 0)
      return OptionError{
          o->get_name() + std::string(" 是排盤的選項，不能與 journal 同用。"_big5), {}, {}};
  JournalCommand command;
  using Action = JournalCommand::Action;
  const std::pair<CLI::App*, Action> actions[] = {
      {list, Action::list},    {show, Action::show},           {outcome, Action::outcome},
      {stats, Action::stats},  {exportAll, Action::exportAll}, {import, Action::import},
      {remove, Action::remove}};
  CLI::App* chosen = nullptr;
  for (const auto& [sub, a] : actions)
    if (sub->parsed()) {
      chosen = sub;
      command.action = a;
    }
  if (!chosen)
    return OptionError{
        std::string("journal 後面要接 list、show、outcome、stats、export、import 或 delete。"_big5),
        {},
        {}};
  const std::string name = "journal " + chosen->get_name();

  if (chosen == show || chosen == outcome || chosen == remove) {
    if (idText.empty())
      return OptionError{name + std::string(" 後面少了條目的編號。"_big5), {}, {}};
    const bool number =
        idText.size() <= 18 && idText.find_first_not_of("0123456789") == std::string::npos;
    command.id = number ? std::stoll(idText) : 0;
    if (command.id <= 0)
      return OptionError{name + " ", idText, std::string("不是條目的編號。"_big5)};
  }
  if (chosen == outcome) {
    for (const std::string& word : outcomeWords)
      command.text += (command.text.empty() ? "" : " ") + word;
    if (command.text.empty())
      return OptionError{name + std::string(" 後面少了應驗的結果。"_big5), {}, {}};
  }
  if (chosen == import) {
    if (file.empty())
      return OptionError{name + std::string(" 後面少了檔名；用 - 讀標準輸入。"_big5), {}, {}};
    command.file = file;
  }
  if (onOption->count() > 0) {
    // A date, or a date and time (with a space or a T), on the entry's own clock.
    std::string date = on;
    if (date.size() == 16 && date[10] == 'T') date[10] = ' ';
    const bool valid = date.size() == 10   ? parseMoment(date + " 00:00").has_value()
                       : date.size() == 16 ? parseMoment(date).has_value()
                                           : false;
    if (!valid)
      return OptionError{"--on "s, on,
                         std::string("不是日期或日期與時間，格式為 YYYY-MM-DD 或 "
                                     "\"YYYY-MM-DD HH:MM\"。"_big5)};
    if (date.size() == 16) date[10] = 'T';
    command.on = date;
  }
  if (searchOption->count() > 0) command.text = search;
  if (sinceOption->count() > 0) {
    if (since.size() != 10 || !parseMoment(since + " 00:00"))
      return OptionError{"--since "s, since, std::string("不是日期，格式為 YYYY-MM-DD。"_big5)};
    command.since = since;
  }
  command.json = listJson->count() > 0 || showJson->count() > 0 || statsJson->count() > 0;
  command.detail = showDetail->count() > 0;
  command.svg = showSvg->count() > 0;
  command.html = showHtml->count() > 0;
  if (command.json && command.detail)
    return OptionError{std::string("--json 與 --detail 只能選一個。"_big5), {}, {}};
  options.journal = command;
  return options;
}

void printOptionError(std::ostream& err, const OptionError& error) {
  err << "shiheng: " << error.lead;
  if (error.argument) {
    err << "「"_big5;
    writeRaw(err, quotedArgument(*error.argument, err));
    err << "」"_big5;
  }
  err << error.tail << std::endl;
}

namespace {

// The usage lines of the journal's actions, as the program's usage and the journal's show them.
constexpr std::string_view kJournalUsage =
    "      shiheng journal list [--search 文字] [--since YYYY-MM-DD]\n"
    "                           [--utf8 | --big5 | --gb18030 | --json]\n"
    "                           [--simplified | --traditional]\n"
    "      shiheng journal show 編號 [--utf8 | --big5 | --gb18030]\n"
    "                           [--json | --svg | --html | --detail]\n"
    "                           [--simplified | --traditional]\n"
    "      shiheng journal outcome 編號 結果 [--on 日期]\n"
    "      shiheng journal stats [--utf8 | --big5 | --gb18030 | --json]\n"
    "      shiheng journal export\n"
    "      shiheng journal import 檔案|-\n"
    "      shiheng journal delete 編號\n"_big5;

constexpr std::string_view kJournalFile =
    "日誌檔為 $SHIHENG_JOURNAL，未設時為 $XDG_DATA_HOME/shiheng/journal.sqlite3，\n"
    "再未設時為 ~/.local/share/shiheng/journal.sqlite3。\n"_big5;

constexpr std::string_view kProgramUsage =
    "用法：shiheng [--lines DDDDDD | --method coins|yarrow | --time-cast\n"
    "               | --numbers A B [C] | --hexagrams 本卦 [變卦]]\n"
    "              [--at \"YYYY-MM-DD HH:MM[:SS]\" | --lunar \"YYYY-MM-DD HH:MM[:SS]\"\n"
    "               | --month 地支 --day 干支 [--year 干支] [--hour 地支]]\n"
    "              [--day-from 0|23] [--question 占事] [--save] [--detail]\n"
    "              [--use 用神] [--conventions] [--margin 分鐘] [--text]\n"
    "              [--json | --svg | --html]\n"
    "              [--utf8 | --big5 | --gb18030] [--simplified | --traditional]\n"_big5;

constexpr std::string_view kProgramHelp =
    "\n"
    "不帶參數時，以此刻起卦並排出納甲盤。\n"
    "  --lines DDDDDD  以實際擲錢所得的六爻排盤，由初爻到上爻：\n"
    "                  6 老陰（動）、7 少陽、8 少陰、9 老陽（動），例如 877779\n"
    "  --method coins|yarrow\n"
    "                  隨機起卦，依實物的機率，取自作業系統的亂數：coins 三枚錢\n"
    "                  （6、9 各 1/8，7、8 各 3/8），yarrow 蓍草（6 為 1/16、\n"
    "                  7 為 5/16、8 為 7/16、9 為 3/16），例如 --method coins\n"
    "  --time-cast     時間起卦（梅花易數）：農曆年支數（子 1 至亥 12）、月、日之和\n"
    "                  除以 8 得上卦，再加時支數除以 8 得下卦、除以 6 得動爻；\n"
    "                  卦數乾 1 兌 2 離 3 震 4 巽 5 坎 6 艮 7 坤 8，餘 0 作 8、動爻\n"
    "                  餘 0 作 6；閏月作本月，23:00 起為子時；時刻取 --at 或此刻\n"
    "  --numbers A B [C]\n"
    "                  數字起卦：A 除以 8 得上卦，B 除以 8 得下卦，A+B（給了 C 則\n"
    "                  用 C）除以 6 得動爻；皆為 1 到 1000000000 的整數，例如\n"
    "                  --numbers 3 5\n"
    "  --hexagrams 本卦 [變卦]\n"
    "                  依卦名排盤，全名或簡稱、繁簡皆可，兩卦相異之爻為動爻，只給\n"
    "                  一卦則無動爻，例如 --hexagrams 天風姤 乾\n"
    "                  起卦的方法（以上與 --lines）只能選一個；都不給時隨機起卦：\n"
    "                  以時鐘為種子，每爻 6、7、8、9 機率相同，各 1/4；要擲錢的\n"
    "                  機率用 --method coins\n"
    "  --at 時刻       以此當地時刻排盤，而不用現在的時鐘；夏令時間結束時重複的\n"
    "                  一小時取先出現的一次，開始時跳過的時刻不存在\n"
    "  --lunar 時刻    以農曆時刻排盤，閏月寫作 閏MM 或 LMM，與其西曆時刻的盤\n"
    "                  相同，例如 --lunar \"2023-閏02-01 09:00\"\n"
    "  --month 地支 --day 干支 [--year 干支] [--hour 地支]\n"
    "                  不用時刻，只以四柱排盤，如古書之例：月建與日辰必給，年、時\n"
    "                  可給；有年干則推月干（五虎遁），時干由日干推出（五鼠遁）；\n"
    "                  未給之柱留空，無農曆、近界；須以 --lines、--hexagrams 或\n"
    "                  --numbers 起卦，不能與 --at、--lunar、--time-cast、\n"
    "                  --day-from、--margin、--save 同用；例如「未月庚子日占求財，\n"
    "                  得風天小畜」：\n"
    "                  --month 未 --day 庚子 --hexagrams 小畜\n"
    "  --day-from 0|23 日柱幾時換日：0（預設）為 00:00；23 為 23:00，此後日柱、\n"
    "                  六獸、旬空、神煞與日辰皆取次日，時間起卦也取次日的農曆日\n"
    "  --utf8          以 UTF-8 輸出同一張盤\n"
    "  --big5          以 Big5 輸出同一張盤\n"
    "  --gb18030       以 GB18030 輸出同一張盤\n"
    "  --simplified    以簡體字輸出盤、細節、JSON 的值與訊息；占事照原樣，不轉換\n"
    "  --traditional   以繁體字輸出，為預設；LANG 或 LC_ALL 為 zh_CN、zh_SG 時\n"
    "                  預設簡體字\n"
    "  --json          以 JSON（UTF-8）輸出盤的全部資料，連同斷卦的細節，不暫停\n"
    "  --svg           以一份 SVG 圖（UTF-8）輸出盤，不暫停；與 --detail 同用時，\n"
    "                  斷卦的細節在盤下，與 --conventions 同用時連同取法\n"
    "  --html          以一頁 HTML（UTF-8）輸出盤：SVG 圖、斷卦的表與細節，以及\n"
    "                  JSON；一律含斷卦的細節，不需 --detail；與 --conventions\n"
    "                  同用時連同取法；不含會執行的程式，也不引用外部資源；不暫停\n"
    "  --detail        先印盤，再印斷卦的細節：各爻的旺衰、月日生剋、動爻的變化、\n"
    "                  飛伏出否、卦身、六沖六合、合局、空亡應期、神煞、近界提醒；可與\n"
    "                  --utf8、--big5 同用；與 --json 同用仍只輸出 JSON\n"
    "                  只一爻動時（時間、數字起卦皆是）另列梅花易數的體用、互卦、\n"
    "                  變卦與卦氣，例如 --detail --numbers 3 5\n"
    "  --use 用神      所問之事的用神：父母 兄弟 子孫 妻財 官鬼 世 應（或 parents\n"
    "                  siblings offspring wealth officer self other），細節與 JSON\n"
    "                  據以標出原神、忌神、仇神，並列其旺衰、動靜與合局\n"
    "  --conventions   在細節之後印出所用的取法（含 --detail）\n"
    "  --text          盤後印出依朱熹〈考變占〉所取的卦辭、爻辭（《周易本義》），\n"
    "                  有 --detail 時再印細節；--svg 同用時印在圖中盤下；JSON 與\n"
    "                  HTML 總是含有；例如 --text --lines 877779\n"
    "  --margin 分鐘   此刻前後幾分鐘內有換柱時提醒（立春換年、節換月、00:00 換日、\n"
    "                  單數整點換時），見於細節與 JSON；預設 15，0 不提醒，最多 1440\n"
    "  --question 占事 所問之事，印在標題下一行，也寫入 JSON\n"
    "  --save          把這張盤連同占事存入日誌\n"
    "  --help          顯示此說明\n"
    "  --version       顯示版本\n"
    "\n"
    "盤的編碼：依語系，不論輸出到終端機、管線或檔案：UTF-8 語系用 UTF-8，Big5\n"
    "語系用 Big5，GB18030、GBK、GB2312 語系用 GB18030，其他語系（如 EUC-TW）\n"
    "若能以 iconv 完整轉換則用該語系的編碼。語系的編碼沒有中文（如 C、POSIX）\n"
    "時，終端機用 UTF-8，管線或檔案用 Big5。Big5 沒有簡體字：簡體字在這些情況\n"
    "改用 UTF-8。--utf8、--big5 與 --gb18030 可指定編碼。此說明與訊息也依語系\n"
    "的編碼；語系的編碼沒有中文時用 UTF-8。只在等候按鍵時印出按鍵的提示。\n"
    "\n"
    "節氣資料檔（如 2024.txt 與前一年的 2023.txt）依序在環境變數 SHIHENG_DATA\n"
    "所指的資料夾、工作目錄、程式旁的 ../share/shiheng/terms 中尋找。\n"
    "\n"
    "日誌：journal list 由新到舊列出存下的盤，show 照原樣再印一次，outcome 記下\n"
    "應驗的結果（可記多次，也可記應於哪天），stats 統計結果落在哪些應期，\n"
    "export 以 JSON Lines 匯出全部，import 匯入（同一條目不會重複），delete\n"
    "刪除。各動作的說明：shiheng journal 動作 --help。\n"_big5;

constexpr std::string_view kJournalHelp =
    "\n"
    "日誌存下以 --save 排出的盤與占事，日後可記下應驗的結果。\n"
    "  list     由新到舊列出存下的盤\n"
    "  show     照原樣再印一次存下的盤\n"
    "  outcome  記下應驗的結果，可記多次；--on 記應於哪天\n"
    "  stats    統計有日期的結果落在所列應期的哪一條\n"
    "  export   以 JSON Lines 匯出全部\n"
    "  import   匯入 export 的輸出，同一條目不會重複\n"
    "  delete   刪除一個條目與其結果\n"
    "各動作的說明：shiheng journal 動作 --help。\n"
    "\n"_big5;

// Each action's own usage and help.
struct ActionHelp {
  std::string_view action;
  std::string_view text;
};
constexpr std::array<ActionHelp, 7> kActionHelp{{
    {"list",
     "用法：shiheng journal list [--search 文字] [--since YYYY-MM-DD]\n"
     "                           [--utf8 | --big5 | --gb18030 | --json]\n"
     "                           [--simplified | --traditional]\n"
     "\n"
     "由新到舊列出存下的盤，一盤一行：編號、時刻、本卦與變卦、有無結果、占事。\n"
     "  --search 文字       只列占事、結果或卦名含此文字的條目\n"
     "  --since YYYY-MM-DD  只列此日（含）以後排的盤，依盤本身的時鐘\n"
     "  --utf8、--big5、--gb18030\n"
     "                      輸出的編碼，同排盤\n"
     "  --simplified、--traditional\n"
     "                      卦名的字體，同排盤；占事與結果照原樣\n"
     "  --json              一行一個 JSON 物件\n"_big5},
    {"show",
     "用法：shiheng journal show 編號 [--utf8 | --big5 | --gb18030]\n"
     "                           [--json | --svg | --html | --detail]\n"
     "                           [--simplified | --traditional]\n"
     "\n"
     "照原樣再印一次存下的盤與占事，不暫停。\n"
     "  --utf8、--big5、--gb18030\n"
     "                  輸出的編碼，同排盤\n"
     "  --simplified、--traditional\n"
     "                  盤的字體，同排盤；占事與結果照原樣\n"
     "  --json          存下的 JSON 文件（UTF-8）\n"
     "  --detail        連同存下的斷卦細節\n"
     "  --svg、--html   以圖或網頁輸出，同排盤；依存下的時刻、時區、起卦法、用神\n"
     "                  重排，不論 TZ；網頁的 JSON 同 --json\n"_big5},
    {"outcome",
     "用法：shiheng journal outcome 編號 結果 [--on 日期]\n"
     "\n"
     "記下應驗的結果與記下的時間，可記多次；幾個字詞以空格相連。\n"
     "  --on YYYY-MM-DD 或 \"YYYY-MM-DD HH:MM\"\n"
     "          應於哪天（或哪時），依盤本身的時鐘，不早於起卦。只有日期時，\n"
     "          當天交節就算新的月（立春則算新的年）。journal show 會說這天的\n"
     "          日、月、年落在用神所列的哪些應期、依哪條規則。\n"
     "例：shiheng journal outcome 3 談成了 --on 2024-03-05\n"_big5},
    {"stats",
     "用法：shiheng journal stats [--utf8 | --big5 | --gb18030 | --json]\n"
     "                            [--simplified | --traditional]\n"
     "\n"
     "統計以 --on 記了日期的結果：日、月、年各有幾則落在用神所列的應期，依哪條\n"
     "規則，幾則都不在。存下時沒有用神的條目不論應期，另計。\n"
     "  --json  一個 JSON 物件\n"
     "例：shiheng journal stats\n"_big5},
    {"export",
     "用法：shiheng journal export\n"
     "\n"
     "把全部條目連同結果，以 JSON Lines 寫到標準輸出。\n"_big5},
    {"import",
     "用法：shiheng journal import 檔案|-\n"
     "\n"
     "匯入 export 的輸出，- 為標準輸入。已有的條目與結果略過，匯入兩次不會多出\n"
     "什麼；有一行不對就指出那一行，什麼也不匯入。\n"_big5},
    {"delete",
     "用法：shiheng journal delete 編號\n"
     "\n"
     "刪除一個條目與其結果。\n"_big5},
}};

}  // namespace

std::string usage(std::string_view topic) {
  if (topic.empty()) {
    std::string text(kProgramUsage);
    text.append(kJournalUsage).append(kProgramHelp);
    return text;
  }
  for (const ActionHelp& help : kActionHelp)
    if (topic == "journal " + std::string(help.action))
      return std::string(help.text) + "\n" + std::string(kJournalFile);
  // "用法：" stands where the first usage line has its indentation.
  std::string text;
  text.append("用法："_big5)
      .append(kJournalUsage.substr(6))
      .append(kJournalHelp)
      .append(kJournalFile);
  return text;
}

}  // namespace shiheng

#include "render/json_chart.h"

#include <algorithm>
#include <array>
#include <string>
#include <type_traits>

#include "calendar/local_time.h"
#include "calendar/lunar_calendar.h"
#include "render/json_writer.h"
#include "render/passages.h"
#include "render/reading_text.h"
#include "vocabulary/cycle.h"
#include "vocabulary/names.h"

namespace shiheng {
namespace {

template <std::size_t N>
constexpr std::size_t longest(const std::array<Words, N>& names) {
  std::size_t n = 0;
  for (const Words& w : names) n = std::max(n, w.traditional.size());
  return n;
}

// The names as the JSON strings written for them, made while the program is built: most of the
// document's Chinese text.
template <const auto& Names>
consteval auto tokensOf() {
  constexpr std::size_t kCapacity = longest(Names) + 2;
  std::array<JsonToken<kCapacity>, std::tuple_size_v<std::remove_cvref_t<decltype(Names)>>> out{};
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = jsonToken<kCapacity>(Names[i].traditional);
  return out;
}
template <const auto& Names>
inline constexpr auto kTokens = tokensOf<Names>();

// Every stem-branch, by stem and branch (half of them are none and never written).
consteval auto stemBranchTokens() {
  std::array<std::array<JsonToken<16>, 12>, 10> out{};
  for (std::size_t s = 0; s < out.size(); ++s)
    for (std::size_t b = 0; b < out[s].size(); ++b) {
      const std::string_view stem = kStemNames[s].traditional, branch = kBranchNames[b].traditional;
      std::array<char, 14> text{};
      std::copy(stem.begin(), stem.end(), text.begin());
      std::copy(branch.begin(), branch.end(),
                text.begin() + static_cast<std::ptrdiff_t>(stem.size()));
      out[s][b] = jsonToken<16>({text.data(), stem.size() + branch.size()});
    }
  return out;
}
inline constexpr auto kStemBranches = stemBranchTokens();

constexpr std::array<JsonToken<7>, 4> kPillarKeys{jsonToken<7>("year"), jsonToken<7>("month"),
                                                  jsonToken<7>("day"), jsonToken<7>("hour")};

template <class Table, class E>
const auto& nameIn(const Table& table, E value) {
  return table[static_cast<std::size_t>(value)];
}
template <class Table, int N, class Tag>
const auto& nameIn(const Table& table, CycleIndex<N, Tag> value) {
  return table[static_cast<std::size_t>(value.place())];
}

const auto& token(StemBranch sb) {
  return kStemBranches[static_cast<std::size_t>(sb.stem.place())]
                      [static_cast<std::size_t>(sb.branch.place())];
}

template <class E, std::size_t Capacity, std::size_t N>
void names(JsonWriter& w, FlagSet<E> set, const std::array<JsonToken<Capacity>, N>& table) {
  w.array([&] { set.forEach([&](E e) { w.text(nameIn(table, e)); }); });
}

void branches(JsonWriter& w, BranchSet set) {
  w.array([&] {
    for (int b = 0; b < 12; ++b)
      if (set.has(BranchIndex(b))) w.text(nameIn(kTokens<kBranchNames>, BranchIndex(b)));
  });
}

void hexagramJson(JsonWriter& w, const ChartHexagram& h, const HexagramReading& r) {
  w.object([&] {
    w.key<"number">().number(h.hexagram.place() + 1);
    w.key<"name">().text(nameIn(kTokens<kHexagramNames>, h.hexagram));
    w.key<"palace">().text(nameIn(kTokens<kTrigramNames>, h.palace));
    w.key<"palaceElement">().text(nameIn(kTokens<kElementNames>, h.palaceElement));
    w.key<"generation">().text(nameIn(kTokens<kGenerationNames>, h.generation));
    w.key<"self">().number(h.shiYing.self);
    w.key<"response">().number(h.shiYing.response);
    w.key<"clash">().boolean(r.clash);
    w.key<"harmony">().boolean(r.harmony);
  });
}

// True and false breaks, combinations, 沖散 and the tomb of a line.
void bookTagsJson(JsonWriter& w, const LineReading& r) {
  w.key<"breakKind">().orNull(
      r.breakKind, [&](BreakKind k) { w.string(k == BreakKind::kTrue ? "true" : "false"); });
  names(w.key<"combination">(), r.combination, kTokens<kCombinationNames>);
  w.key<"scattered">().boolean(r.scattered);
  w.key<"tomb">().orNull(r.tomb, [&](const Tomb& t) {
    w.object([&] {
      w.key<"branch">().text(nameIn(kTokens<kBranchNames>, t.branch));
      w.key<"atDay">().boolean(t.atDay);
      w.key<"lines">().array([&] {
        for (int line = 1; line <= 6; ++line)
          if (t.lines & (1u << (line - 1))) w.number(line);
      });
      w.key<"withGhost">().boolean(t.withGhost);
      w.key<"opens">().text(nameIn(kTokens<kBranchNames>, t.opener()));
    });
  });
}

// The reading's fields of a line, after the line's own.
void readingJson(JsonWriter& w, const LineReading& r) {
  w.key<"void">().boolean(r.isVoid);
  w.key<"strength">().text(nameIn(kTokens<kStrengthNames>, r.strength));
  names(w.key<"month">(), r.month, kTokens<kTagNames>);
  names(w.key<"day">(), r.day, kTokens<kTagNames>);
  w.key<"growth">().text(nameIn(kTokens<kGrowthNames>, r.growth));
  w.key<"monthBroken">().boolean(r.monthBroken);
  w.key<"dayBroken">().boolean(r.dayBroken);
  w.key<"hiddenMoving">().boolean(r.hiddenMoving);
  w.key<"voidFilled">().boolean(r.voidFilled);
  w.key<"voidKind">();
  if (r.isVoid)
    w.string(r.trueVoid ? "true" : "false");
  else
    w.null();
  bookTagsJson(w, r);
}

void roleJson(JsonWriter& w, const LineReading& r) {
  w.key<"role">().orNull(r.role, [&](Role role) { w.text(nameIn(kTokens<kRoleNames>, role)); });
  // Of a 原神 or 忌神: whether it can act on the use god, and every case of the rule that holds.
  w.key<"able">().orNull(r.able, [&](const Ability& a) { w.boolean(a.able); });
  w.key<"ableBecause">().array([&] {
    if (r.able)
      r.able->because.forEach([&](AbleWhy why) { w.text(nameIn(kTokens<kAbleWhyNames>, why)); });
  });
}

void lineNumbers(JsonWriter& w, const std::vector<int>& lines) {
  w.array([&] {
    for (int line : lines) w.number(line);
  });
}

constexpr std::array<std::string_view, 13> kUseRuleKeys{
    "only",     "strong", "moving", "notBroken", "notVoid", "unharmed", "self",
    "response", "lower",  "hidden", "month",     "day",     "absent"};
constexpr std::array<std::string_view, 6> kTriadSourceKeys{"moving", "hiddenMoving", "changed",
                                                           "still",  "month",        "day"};
constexpr std::array<std::string_view, 6> kToUseGodKeys{"same",        "generates",    "controls",
                                                        "generatedBy", "controlledBy", "member"};
constexpr std::array<std::string_view, 7> kBondKeys{
    "same", "generates", "generatedBy", "controls", "controlledBy", "combines", "clashes"};
constexpr std::array<std::string_view, 3> kTriadWaitKeys{"void", "broken", "tomb"};

void useGodJson(JsonWriter& w, const std::optional<UseGodReading>& use) {
  if (!use) return w.null();
  w.object([&] {
    w.key<"who">().text(nameIn(kTokens<kUseWhoNames>, use->who));
    w.key<"line">().orNull(use->line, [&](int line) { w.number(line); });
    w.key<"hidden">().boolean(use->hidden);
    w.key<"branch">().orNull(use->branch,
                             [&](BranchIndex b) { w.text(nameIn(kTokens<kBranchNames>, b)); });
    lineNumbers(w.key<"candidates">(), use->candidates);
    w.key<"rule">().string(kUseRuleKeys[static_cast<std::size_t>(use->rule)]);
    w.key<"alsoAt">().array([&] {
      for (const TriadBranch& b : use->alsoAt)
        w.string(b.from == TriadSource::kChanged ? "changed " + std::to_string(b.line)
                 : b.from == TriadSource::kMonth ? std::string("month")
                                                 : std::string("day"));
    });
    lineNumbers(w.key<"timing">(), use->timing);
    lineNumbers(w.key<"generatedBy">(), use->generatedBy);
    lineNumbers(w.key<"controlledBy">(), use->controlledBy);
    w.key<"sourceMoves">().boolean(use->sourceMoves);
    w.key<"tabooMoves">().boolean(use->tabooMoves);
    w.key<"enemyMoves">().boolean(use->enemyMoves);
    w.key<"rootless">().boolean(use->rootless);
  });
}

// 應期: null without a use god.
void whenJson(JsonWriter& w, const std::optional<UseGodReading>& use) {
  if (!use) return w.null();
  const auto date = [](JsonWriter& to, const std::optional<boost::gregorian::date>& d) {
    to.orNull(d, [&](boost::gregorian::date day) { to.string(isoDate(day)); });
  };
  w.array([&] {
    for (const WhenBranch& b : use->when)
      w.object([&] {
        w.key<"branch">().text(nameIn(kTokens<kBranchNames>, b.branch));
        w.key<"rules">().array([&] {
          for (const TimingCause& c : b.causes)
            w.object([&] {
              w.key<"rule">().string(kTimingRuleKeys[static_cast<std::size_t>(c.rule)]);
              w.key<"line">();
              if (c.line)
                w.number(c.line);
              else
                w.null();
            });
        });
        w.key<"day">().object([&] {
          date(w.key<"date">(), b.day.date);
          w.key<"stemBranch">().text(token(b.day.stemBranch));
          w.key<"inDays">().number(b.day.inDays);
        });
        w.key<"month">().object([&] {
          date(w.key<"from">(), b.month.from);
          w.key<"stemBranch">().orNull(b.month.stemBranch,
                                       [&](StemBranch sb) { w.text(token(sb)); });
          w.key<"inMonths">().number(b.month.inMonths);
        });
        w.key<"year">().orNull(b.year, [&](const WhenYear& y) {
          w.object([&] {
            date(w.key<"from">(), y.from);
            w.key<"stemBranch">().text(token(y.stemBranch));
            w.key<"inYears">().number(y.inYears);
          });
        });
      });
  });
}

// A day of a timing: its date (none without a moment), and the days after the cast.
template <JsonName Date, JsonName InDays>
void dayJson(JsonWriter& w, const WhenDay& d) {
  w.key<Date>().orNull(d.date, [&](boost::gregorian::date day) { w.string(isoDate(day)); });
  w.key<InDays>().number(d.inDays);
}

void triadJson(JsonWriter& w, const Triad& t) {
  w.object([&] {
    w.key<"element">().text(nameIn(kTokens<kElementNames>, t.element));
    w.key<"full">().boolean(t.full);
    w.key<"missing">().orNull(t.missing,
                              [&](BranchIndex b) { w.text(nameIn(kTokens<kBranchNames>, b)); });
    w.key<"branches">().array([&] {
      for (const TriadBranch& b : t.branches)
        w.object([&] {
          w.key<"branch">().text(nameIn(kTokens<kBranchNames>, b.branch));
          w.key<"from">().string(kTriadSourceKeys[static_cast<std::size_t>(b.from)]);
          w.key<"line">();
          if (b.line)
            w.number(b.line);
          else
            w.null();
        });
    });
    w.key<"toUseGod">().orNull(
        t.toUseGod, [&](ToUseGod to) { w.string(kToUseGodKeys[static_cast<std::size_t>(to)]); });
    w.key<"toSelf">().orNull(
        t.toSelf, [&](ToSelf to) { w.string(kToUseGodKeys[static_cast<std::size_t>(to)]); });
    w.key<"waits">().array([&] {
      for (const TriadWaitFor& wait : t.waits)
        w.object([&] {
          w.key<"branch">().text(nameIn(kTokens<kBranchNames>, wait.branch));
          w.key<"because">().string(kTriadWaitKeys[static_cast<std::size_t>(wait.because)]);
          dayJson<"date", "inDays">(w, wait.day);
        });
    });
  });
}

void summaryJson(JsonWriter& w, const Reading& r) {
  w.key<"movement">().orNull(r.movement,
                             [&](Movement m) { w.text(nameIn(kTokens<kMovementNames>, m)); });
  w.key<"clashHarmonyChange">().orNull(r.clashHarmonyChange, [&](ClashHarmonyChange c) {
    w.text(nameIn(kTokens<kClashHarmonyChangeNames>, c));
  });
  w.key<"trigramChange">().array([&] {
    const auto change = [&](std::string_view trigram, const std::optional<Change>& kind) {
      if (!kind) return;
      w.object([&] {
        w.key<"trigram">().string(trigram);
        w.key<"kind">().text(nameIn(kTokens<kChangeNames>, *kind));
      });
    };
    change("inner", r.innerChange);
    change("outer", r.outerChange);
  });
  w.key<"voidTiming">().array([&] {
    for (const VoidTiming& v : r.voidTiming)
      w.object([&] {
        w.key<"branch">().text(nameIn(kTokens<kBranchNames>, v.branch));
        dayJson<"fill", "fillInDays">(w, v.fill);
        if (v.clash) {
          dayJson<"clash", "clashInDays">(w, *v.clash);
        } else {
          w.key<"clash">().null();
          w.key<"clashInDays">().null();
        }
        dayJson<"leave", "leaveInDays">(w, v.leave);
      });
  });
  const auto bondsJson = [&](Bonds bonds) {
    w.array(
        [&] { bonds.forEach([&](Bond b) { w.string(kBondKeys[static_cast<std::size_t>(b)]); }); });
  };
  // 世 towards 應, and the use god towards 世.
  w.key<"selfOther">().object([&] {
    w.key<"response">();
    bondsJson(r.selfOther.response);
    w.key<"useGod">().orNull(r.selfOther.useGod, [&](Bonds b) { bondsJson(b); });
  });
}

void lunarJson(JsonWriter& w, const std::optional<LunarDate>& lunar) {
  if (!lunar) return w.null();
  w.object([&] {
    w.key<"year">().number(lunar->year);
    w.key<"month">().number(lunar->month);
    w.key<"leap">().boolean(lunar->leap);
    w.key<"day">().number(lunar->day);
    w.key<"text">().utf8(lunarDateText(*lunar, Form::traditional));
  });
}

void lineFields(JsonWriter& w, Relative kin, StemBranch stemBranch, const LineReading& r) {
  w.key<"relative">().text(nameIn(kTokens<kRelativeNames>, kin));
  w.key<"stemBranch">().text(token(stemBranch));
  w.key<"element">().text(nameIn(kTokens<kElementNames>, r.element));
}

void rowJson(JsonWriter& w, const Chart& c, const RowReading& read, std::size_t row) {
  const int r = static_cast<int>(row);
  w.object([&] {
    w.key<"line">().number(6 - r);
    w.key<"beast">().text(nameIn(kTokens<kBeastNames>, c.beasts[row]));
    w.key<"hidden">();
    if (c.hidden[row] && read.hidden) {
      w.object([&] {
        lineFields(w, *c.hidden[row], c.pureLines[row], *read.hidden);
        readingJson(w, *read.hidden);
        w.key<"flying">().text(nameIn(kTokens<kFlyingNames>, read.flying));
        roleJson(w, *read.hidden);
        w.key<"out">().boolean(read.out.out);
        w.key<"because">().array([&] {
          if (read.out.out)
            read.out.freed.forEach([&](Freed f) { w.text(nameIn(kTokens<kFreedNames>, f)); });
          else
            read.out.blocked.forEach([&](Blocked b) { w.text(nameIn(kTokens<kBlockedNames>, b)); });
        });
      });
    } else {
      w.null();
    }
    w.key<"primary">().object([&] {
      lineFields(w, c.primaryKin[row], c.primaryLines[row], read.primary);
      w.key<"yang">().boolean(c.primary.pattern.yang(r));
      w.key<"moving">().boolean(c.cast.lines[row].moving());
      readingJson(w, read.primary);
      roleJson(w, read.primary);
    });
    w.key<"changed">().object([&] {
      lineFields(w, c.changedKin[row], c.changedLines[row], read.changed);
      w.key<"yang">().boolean(c.changed.pattern.yang(r));
      readingJson(w, read.changed);
    });
    names(w.key<"change">(), read.change, kTokens<kChangeNames>);
  });
}

void nearBoundaryJson(JsonWriter& w, const NearBoundary& b) {
  w.object([&] {
    w.key<"pillar">().text(nameIn(kPillarKeys, b.pillar));
    w.key<"boundary">().string(isoTime(b.boundary));
    w.key<"minutes">().number(b.minutes);
    w.key<"other">().text(token(b.other));
  });
}

// The passages that 考變占 chose, in the script's characters.
void textJson(JsonWriter& w, const TextChoice& choice, Script script) {
  w.object([&] {
    w.key<"rule">().text(nameIn(kTokens<kTextRuleNames>, choice.rule));
    w.key<"passages">().array([&] {
      for (std::size_t i = 0; i < choice.count; ++i) {
        const Passage& p = choice.passages[i];
        w.object([&] {
          w.key<"hexagram">().text(nameIn(kTokens<kHexagramNames>, p.hexagram));
          w.key<"line">();
          if (p.line == Passage::kJudgment)
            w.null();
          else
            w.number(p.line);
          w.key<"text">().string(passageText(p, script));
          w.key<"leading">().boolean(p.leading);
        });
      }
    });
  });
}

void plumBlossomJson(JsonWriter& w, const std::optional<PlumBlossom>& plum) {
  w.orNull(plum, [&](const PlumBlossom& p) {
    const auto trigram = [&](TrigramIndex t) {
      w.key<"trigram">().text(nameIn(kTokens<kTrigramNames>, t));
      w.key<"element">().text(nameIn(kTokens<kElementNames>, elementOf(t)));
    };
    const auto related = [&](TrigramIndex t, ToBody relation) {
      w.object([&] {
        trigram(t);
        w.key<"relation">().text(nameIn(kTokens<kToBodyNames>, relation));
      });
    };
    w.object([&] {
      w.key<"body">().object([&] { trigram(p.body); });
      w.key<"use">().object([&] { trigram(p.use); });
      w.key<"relation">().text(nameIn(kTokens<kUseToBodyNames>, p.relation));
      w.key<"nuclear">().array([&] {
        for (std::size_t i = 0; i < 2; ++i) related(p.nuclear[i], p.nuclearRelation[i]);
      });
      w.key<"changed">();
      related(p.changed, p.changedRelation);
      w.key<"bodyStrength">().text(nameIn(kTokens<kStrengthNames>, p.bodyStrength));
    });
  });
}

}  // namespace

std::string chartJson(const Chart& c, const Reading& reading,
                      std::optional<std::string_view> question, Script script) {
  const DatedMoment& dated = c.dated;
  JsonWriter w(script);
  w.object([&] {
    w.key<"format">().number(1);
    if (script == Script::simplified) w.key<"script">().string("simplified");
    // The question comes right after the format, where a reader of the document looks first.
    if (question) w.key<"question">().string(*question);
    // ISO 8601 with the UTC offset: 2024-03-01T10:30:00+08:00; an offset with seconds (local
    // mean time before a zone's standard time) keeps them, +05:53:28.
    w.key<"moment">().orNull(dated.moment, [&](const boost::posix_time::ptime& moment) {
      w.string(isoTime(moment) + isoUtcOffset(dated.utcOffsetSeconds));
    });
    w.key<"zone">();
    if (dated.zone.empty()) {
      w.null();
    } else {
      w.string(dated.zone);  // TZ as the user wrote it: bytes that are not UTF-8 are replaced
    }
    w.key<"pillars">().object([&] {
      for (Pillar p : {Pillar::kYear, Pillar::kMonth, Pillar::kDay, Pillar::kHour}) {
        w.key(nameIn(kPillarKeys, p));
        // A pillar not given is null; a month given without the year is its branch alone.
        if (const auto sb = knownPillar(dated, p))
          w.text(token(*sb));
        else if (const auto b = knownBranch(dated, p))
          w.text(nameIn(kTokens<kBranchNames>, *b));
        else
          w.null();
      }
    });
    lunarJson(w.key<"lunar">(), c.lunar);
    w.key<"void">().array([&] {
      w.text(nameIn(kTokens<kBranchNames>, c.voids[0]));
      w.text(nameIn(kTokens<kBranchNames>, c.voids[1]));
    });
    w.key<"lines">().string(lineNumbersOf(c.values));
    constexpr std::array<std::string_view, 7> kMethods{"random", "coins",   "yarrow",   "lines",
                                                       "time",   "numbers", "hexagrams"};
    w.key<"method">().string(kMethods[static_cast<std::size_t>(c.casting.method)]);
    if (!c.casting.numbers.empty())
      w.key<"methodNumbers">().array([&] {
        for (const std::int64_t n : c.casting.numbers) w.number(n);
      });
    hexagramJson(w.key<"primary">(), c.primary, reading.primary);
    hexagramJson(w.key<"changed">(), c.changed, reading.changed);
    w.key<"nuclear">().object([&] {
      w.key<"number">().number(c.nuclear.place() + 1);
      w.key<"name">().text(nameIn(kTokens<kHexagramNames>, c.nuclear));
    });
    w.key<"rows">().array([&] {
      for (std::size_t row = 0; row < 6; ++row) rowJson(w, c, reading.rows[row], row);
    });
    w.key<"body">().object([&] {
      w.key<"branch">().text(nameIn(kTokens<kBranchNames>, reading.body));
      w.key<"lines">().array([&] {
        for (int line : reading.bodyLines) w.number(line);
      });
    });
    w.key<"spirits">().object([&] {
      for (std::size_t s = 0; s < reading.spirits.size(); ++s)
        branches(w.key(kTokens<kSpiritNames>[s]), reading.spirits[s]);
    });
    // None without a moment: no clock to be near a boundary.
    w.key<"nearBoundaries">();
    if (!dated.moment)
      w.null();
    else
      w.array([&] {
        for (const NearBoundary& b : reading.nearBoundaries) nearBoundaryJson(w, b);
      });
    w.key<"conventions">().array([&] {
      const std::string note = elevenPmNote(reading, Form::traditional);
      for (std::size_t i = 0; i < kConventions.size(); ++i) {
        if (i == 0 && c.dated.dayFromElevenPm)
          w.utf8(kDayFromElevenPmConvention.traditional);
        else
          w.text(kTokens<kConventions>[i]);
        if (i == 0 && !note.empty()) w.utf8(note);
      }
    });
    useGodJson(w.key<"useGod">(), reading.useGod);
    whenJson(w.key<"when">(), reading.useGod);
    w.key<"triads">().array([&] {
      for (const Triad& t : reading.triads) triadJson(w, t);
    });
    summaryJson(w, reading);
    textJson(w.key<"text">(), reading.text, script);
    plumBlossomJson(w.key<"plumBlossom">(), reading.plumBlossom);
  });
  return std::move(w).take();
}

}  // namespace shiheng

// The export format: one JSON object a line, everything an entry holds. The printed forms travel
// as UTF-8 text and come back as the Big5 bytes that were printed.
#include <limits>
#include <nlohmann/json.hpp>

#include "chart/cast.h"
#include "journal/journal.h"
#include "render/json_writer.h"
#include "vocabulary/big5.h"
#include "vocabulary/encoding.h"
#include "vocabulary/quoted.h"

namespace shiheng {
namespace {

using json = nlohmann::ordered_json;

constexpr std::array<const char*, 4> kPillarKeys = {"year", "month", "day", "hour"};

bool digitsAt(std::string_view text, std::initializer_list<std::size_t> positions) {
  for (const std::size_t i : positions)
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
  return true;
}

int number(std::string_view digits) {
  int n = 0;
  for (const char d : digits) n = 10 * n + (d - '0');
  return n;
}

// "YYYY-MM-DDTHH:MM:SS", with a trailing Z when `utc`: a day of the calendar (years 1 to 9999)
// and a time of the day.
bool isTimestamp(std::string_view t, bool utc) {
  if (!(t.size() == (utc ? 20u : 19u) &&
        digitsAt(t, {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18}) && t[4] == '-' &&
        t[7] == '-' && t[10] == 'T' && t[13] == ':' && t[16] == ':' && (!utc || t[19] == 'Z')))
    return false;
  const int year = number(t.substr(0, 4)), month = number(t.substr(5, 2));
  if (year < 1 || month < 1 || month > 12) return false;
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int days = kDays[static_cast<std::size_t>(month - 1)] + (month == 2 && leap ? 1 : 0);
  const int day = number(t.substr(8, 2));
  return day >= 1 && day <= days && number(t.substr(11, 2)) < 24 && number(t.substr(14, 2)) < 60 &&
         number(t.substr(17, 2)) < 60;
}

}  // namespace

bool isOutcomeDate(std::string_view text) {
  // As a timestamp of that day at the given time, else at midnight.
  if (text.size() == 10) return isTimestamp(std::string(text) + "T00:00:00", false);
  return text.size() == 16 && isTimestamp(std::string(text) + ":00", false);
}

namespace {

// "+08:00", or "+05:53:28" for an offset that is not whole minutes, as the chart writes it.
bool isUtcOffset(std::string_view t) {
  return (t.size() == 6 || t.size() == 9) && (t[0] == '+' || t[0] == '-') &&
         digitsAt(t, {1, 2, 4, 5}) && t[3] == ':' && number(t.substr(1, 2)) < 24 &&
         number(t.substr(4, 2)) < 60 &&
         (t.size() == 6 || (t[6] == ':' && digitsAt(t, {7, 8}) && number(t.substr(7, 2)) < 60));
}

bool isKey(std::string_view key) {
  if (key.empty() || key.size() > 64) return false;
  for (const char ch : key)
    if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
          ch == '-'))
      return false;
  return true;
}

// Text that is printed back to a terminal later: no control characters (no escape sequences),
// except line breaks (and tabs) where `lines` allows them.
bool printable(std::string_view text, bool lines) {
  std::size_t start = 0;
  for (std::size_t end = 0; end <= text.size(); ++end) {
    if (end < text.size() && !(lines && (text[end] == '\n' || text[end] == '\t'))) continue;
    const std::string_view part = text.substr(start, end - start);
    if (quoted(part, Charset::utf8, std::numeric_limits<std::size_t>::max()) != part) return false;
    start = end + 1;
  }
  return true;
}

// The Big5 bytes of a printed form, exactly: the text must come back the same through the
// program's own table, or this build could not show it as it was printed.
std::optional<std::string> printedForm(const std::string& utf8) {
  if (!printable(utf8, true)) return std::nullopt;
  auto converted = utf8ToBig5(utf8);
  const auto* big5 = std::get_if<std::string>(&converted);
  if (!big5 || toUtf8(*big5) != utf8) return std::nullopt;
  return *big5;
}

// JSON no deeper than kMaxExportDepth, refused before anything is built (copying or printing a
// value recurses as deep as it is nested), with no name twice in an object (the library would keep
// one of them silently); discarded, with `error` set, otherwise.
json parseBounded(std::string_view text, std::string& error) {
  // The depth, and the members of objects: in JSON every ':' outside a string starts one.
  int depth = 0;
  std::size_t members = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    switch (text[i]) {
      case '"':
        for (++i; i < text.size() && text[i] != '"'; ++i)
          if (text[i] == '\\') ++i;
        break;
      case '[':
      case '{':
        if (++depth > kMaxExportDepth) {
          error = std::string("巢狀超過 "_big5) + std::to_string(kMaxExportDepth) +
                  std::string(" 層"_big5);
          return json(json::value_t::discarded);
        }
        break;
      case ']':
      case '}': --depth; break;
      case ':': ++members; break;
      default: break;
    }
  }
  json value = json::parse(text, nullptr, false);
  if (value.is_discarded()) {
    error = "不是一個 JSON 物件"_big5;
    return value;
  }
  const auto count = [](const auto& self, const json& v) -> std::size_t {
    std::size_t n = v.is_object() ? v.size() : 0;
    if (v.is_structured())
      for (const json& child : v) n += self(self, child);
    return n;
  };
  if (count(count, value) != members) {
    error = "有重複的欄位名"_big5;
    return json(json::value_t::discarded);
  }
  return value;
}

// What reading the document found: about how many bytes it takes laid out (a line for each
// value, indented by its depth), and whether a string or a member's name holds a control
// character (line breaks and tabs pass, as in the other text fields: JSON writes them escaped).
struct DocumentCheck {
  std::size_t size = 0;
  bool control = false;
  bool fraction = false;  // a number that is not an integer
};

void checkDocument(const json& v, std::size_t depth, DocumentCheck& check) {
  check.size += 2 * depth + 2;
  if (v.is_string()) {
    check.control |= !printable(v.get_ref<const std::string&>(), true);
    check.size += v.get_ref<const std::string&>().size() + 2;
  } else if (v.is_object()) {
    for (const auto& [name, member] : v.items()) {
      check.control |= !printable(name, true);
      check.size += name.size() + 4;
      checkDocument(member, depth + 1, check);
    }
  } else if (v.is_array()) {
    for (const json& element : v) checkDocument(element, depth + 1, check);
  } else {
    check.size += 24;  // a number's digits at most, true, false, null
    check.fraction |= v.is_number_float();
  }
}

class Reader {
 public:
  Reader(const json& object, std::string& error) : object_(object), error_(error) {}

  // Empty, with the error set, when the field is missing or not a string.
  std::optional<std::string> string(const char* name) {
    const auto it = object_.find(name);
    if (it == object_.end() || !it->is_string()) return bad(name);
    return it->get<std::string>();
  }

  std::nullopt_t bad(const char* name, std::string_view why = "缺少或不是文字"_big5) {
    error_ = std::string("欄位 \""_big5) + name + "\" " + std::string(why);
    return std::nullopt;
  }

 private:
  const json& object_;
  std::string& error_;
};

json outcomeJson(const Outcome& o) {
  json outcome = {{"text", o.text}, {"recordedAt", o.recordedAt}};
  if (!o.cameOn.empty()) outcome["cameOn"] = o.cameOn;
  return outcome;
}

}  // namespace

std::string exportLine(const JournalEntry& e) {
  json pillars = json::object();
  for (std::size_t i = 0; i < kPillarKeys.size(); ++i) pillars[kPillarKeys[i]] = e.pillars[i];
  json outcomes = json::array();
  for (const Outcome& o : e.outcomes) outcomes.push_back(outcomeJson(o));
  std::string ignored;
  json document = parseBounded(e.document, ignored);
  if (document.is_discarded()) document = e.document;  // kept as text rather than lost
  const json line = {
      {"key", e.key},
      {"savedAt", e.savedAt},
      {"moment", e.moment},
      {"zone", e.zone},
      {"utcOffset", e.utcOffset},
      {"question", e.question},
      {"lines", e.lines},
      {"pillars", pillars},
      {"primary", e.primary},
      {"changed", e.changed},
      {"outcomes", outcomes},
      {"document", document},
      {"chart", toUtf8(e.chart)},
      {"detail", e.detail.empty() ? json(nullptr) : json(toUtf8(e.detail))},
  };
  // A journal damaged on disk may hold bytes that are not UTF-8: replaced, not fatal.
  std::string text = line.dump(-1, ' ', false, json::error_handler_t::replace);
  escapeC1Controls(text);
  return text;
}

std::optional<std::string> documentWithOutcomes(const JournalEntry& e) {
  std::string ignored;
  json document = parseBounded(e.document, ignored);
  if (!document.is_object()) return std::nullopt;
  json outcomes = json::array();
  for (const Outcome& o : e.outcomes) outcomes.push_back(outcomeJson(o));
  // Laid out as the chart lays it out; a stored document was printed that way.
  document["outcomes"] = std::move(outcomes);
  std::string text = document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
  escapeC1Controls(text);
  return text;
}

std::optional<JournalEntry> parseExportLine(std::string_view text, std::string& error) {
  if (text.size() > kMaxExportLineBytes) {
    error = std::string("長於 "_big5) + std::to_string(kMaxExportLineBytes >> 20) + " MiB";
    return std::nullopt;
  }
  const json line = parseBounded(text, error);
  if (line.is_discarded()) return std::nullopt;
  if (!line.is_object()) {
    error = "不是一個 JSON 物件"_big5;
    return std::nullopt;
  }
  Reader r(line, error);
  JournalEntry e;
  const auto field = [&](const char* name, std::string& to) {
    if (auto value = r.string(name)) {
      to = std::move(*value);
      return true;
    }
    return false;
  };
  if (!field("key", e.key) || !field("savedAt", e.savedAt) || !field("moment", e.moment) ||
      !field("zone", e.zone) || !field("utcOffset", e.utcOffset) ||
      !field("question", e.question) || !field("lines", e.lines) || !field("primary", e.primary) ||
      !field("changed", e.changed))
    return std::nullopt;
  for (const auto& [name, value] : {std::pair{"zone", &e.zone},
                                    {"utcOffset", &e.utcOffset},
                                    {"question", &e.question},
                                    {"primary", &e.primary},
                                    {"changed", &e.changed}})
    if (!printable(*value, false)) return r.bad(name, "含有控制字元"_big5);
  if (!isKey(e.key)) return r.bad("key", "不是條目的鍵"_big5);
  if (!isTimestamp(e.savedAt, true)) return r.bad("savedAt", "不是 UTC 時刻"_big5);
  if (!isTimestamp(e.moment, false)) return r.bad("moment", "不是時刻"_big5);
  if (!isUtcOffset(e.utcOffset)) return r.bad("utcOffset", "不是 UTC 時差"_big5);
  if (!castFromLineNumbers(e.lines)) return r.bad("lines", "不是六個爻數"_big5);

  const auto pillars = line.find("pillars");
  if (pillars == line.end() || !pillars->is_object()) return r.bad("pillars", "缺少"_big5);
  for (std::size_t i = 0; i < kPillarKeys.size(); ++i) {
    Reader p(*pillars, error);
    auto value = p.string(kPillarKeys[i]);
    if (!value) return std::nullopt;
    if (!printable(*value, false)) return r.bad(kPillarKeys[i], "含有控制字元"_big5);
    e.pillars[i] = std::move(*value);
  }

  const auto outcomes = line.find("outcomes");
  if (outcomes == line.end() || !outcomes->is_array()) return r.bad("outcomes", "缺少"_big5);
  for (const json& o : *outcomes) {
    if (!o.is_object()) return r.bad("outcomes", "有一項不是物件"_big5);
    Reader outcome(o, error);
    auto what = outcome.string("text");
    auto when = outcome.string("recordedAt");
    if (!what || !when) return std::nullopt;
    if (!isTimestamp(*when, true)) return r.bad("recordedAt", "不是 UTC 時刻"_big5);
    if (!printable(*what, true)) return r.bad("text", "含有控制字元"_big5);
    // Exports from before the outcomes' dates have none.
    std::string cameOn;
    if (o.contains("cameOn")) {
      auto date = outcome.string("cameOn");
      if (!date) return std::nullopt;
      if (!isOutcomeDate(*date)) return r.bad("cameOn", "不是日期或日期與時間"_big5);
      cameOn = std::move(*date);
    }
    e.outcomes.push_back({std::move(*what), std::move(*when), std::move(cameOn)});
  }

  const auto document = line.find("document");
  if (document == line.end() || !document->is_object())
    return r.bad("document", "缺少或不是 JSON 物件"_big5);
  DocumentCheck check;
  checkDocument(*document, 0, check);
  if (check.control) return r.bad("document", "含有控制字元"_big5);
  // Laid out, a document grows by its indents: one of a few bytes a value, deep, could grow a
  // hundredfold. Refused before it is laid out.
  if (check.size > kMaxDocumentBytes)
    return r.bad("document", std::string("排開後大於 "_big5) +
                                 std::to_string(kMaxDocumentBytes >> 20) + " MiB");
  // As the chart prints it, so that it shows again byte for byte. Strings, integers, booleans and
  // null come back exactly; a document with a fraction is stored only when it reads back as the
  // value that was read.
  e.document = document->dump(2) + "\n";
  if (e.document.size() > kMaxDocumentBytes)
    return r.bad("document", std::string("排開後大於 "_big5) +
                                 std::to_string(kMaxDocumentBytes >> 20) + " MiB");
  std::string unused;
  if (check.fraction && parseBounded(e.document, unused) != *document)
    return r.bad("document", "排開後不再是讀到的值"_big5);

  const auto chart = r.string("chart");
  if (!chart) return std::nullopt;
  auto printed = printedForm(*chart);
  if (!printed || printed->empty()) return r.bad("chart", "有這一版印不出的字"_big5);
  e.chart = std::move(*printed);

  const auto detail = line.find("detail");
  if (detail == line.end() || !(detail->is_null() || detail->is_string()))
    return r.bad("detail", "缺少，或不是文字或 null"_big5);
  if (detail->is_string()) {
    auto detailForm = printedForm(detail->get<std::string>());
    if (!detailForm) return r.bad("detail", "有這一版印不出的字"_big5);
    e.detail = std::move(*detailForm);
  }
  return e;
}

}  // namespace shiheng

#include "driver/json_chart.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <nlohmann/json.hpp>

#include "driver/options.h"
#include "hexagram/hexagram.h"
#include "vocabulary/big5.h"
#include "vocabulary/branch.h"
#include "vocabulary/stem.h"

namespace shiheng {
namespace {

using json = nlohmann::ordered_json;

json text(std::string_view big5) {
  return toUtf8(big5);
}

json hexagramJson(const Hexagram& h) {
  constexpr TrigramTable trigrams = buildTrigramTable();
  return {{"number", h.number()},
          {"name", text(h.name())},
          {"palace", text(h.palace())},
          {"palaceElement", text(trigrams.byName(h.palace()).element)},
          {"generation", text(h.generationLabel())},
          {"self", h.shiYing().self},
          {"response", h.shiYing().response}};
}

json lineJson(std::string_view kin, std::string_view stemBranch, bool yang) {
  return {{"relative", text(kin)},
          {"stemBranch", text(stemBranch)},
          {"element", text(branchElement(stemBranch))},
          {"yang", yang}};
}

}  // namespace

std::array<std::string_view, 2> voidBranches(std::string_view dayPillar) {
  constexpr StemTable stems = buildStemTable();
  constexpr BranchTable branches = buildBranchTable();
  const std::int32_t s = stems.byName(stemOf(dayPillar)).number;
  const std::int32_t b = branches.byName(branchOf(dayPillar)).number;
  // The ten days from the last 甲 reach ten branches; the two after them are void.
  const auto first = static_cast<std::uint32_t>((b - s + 22) % 12 + 1);
  return {branches.byNumber(first).name, branches.byNumber(first % 12 + 1).name};
}

std::string chartJson(const DatedMoment& dated, const RollYao& values) {
  constexpr HexagramTable hexagrams = buildHexagramTable();
  const CastLines cast = makeCastLines(values);
  const Chart c = makeChart(dated, cast);
  const Hexagram nuclear = hexagrams.byPattern(nuclearPattern(c.primary.pattern()));
  const auto voids = voidBranches(dated.dayPillar);

  json rows = json::array();
  for (std::size_t row = 0; row < 6; ++row) {
    const int r = static_cast<int>(row);
    json hidden = nullptr;
    if (const std::string_view h = c.hiddenOn(row); !h.empty())
      hidden = {{"relative", text(h)},
                {"stemBranch", text(c.pureNajia[row])},
                {"element", text(branchElement(c.pureNajia[row]))}};
    json primary = lineJson(c.primaryKin[row], c.primaryNajia[row], c.primary.pattern().yang(r));
    primary["moving"] = cast.lines[row].moving();
    rows.push_back({{"line", 6 - r},
                    {"beast", text(c.beasts[row])},
                    {"hidden", hidden},
                    {"primary", primary},
                    {"changed", lineJson(c.changedKin[row], c.changedNajia[row],
                                         c.changed.pattern().yang(r))}});
  }

  const json document = {
      {"moment", boost::posix_time::to_iso_extended_string(dated.moment)},
      {"pillars",
       {{"year", text(dated.yearPillar)},
        {"month", text(dated.monthPillar)},
        {"day", text(dated.dayPillar)},
        {"hour", text(dated.hourPillar)}}},
      {"void", {text(voids[0]), text(voids[1])}},
      {"lines", lineNumbersOf(values)},
      {"primary", hexagramJson(c.primary)},
      {"changed", hexagramJson(c.changed)},
      {"nuclear", {{"number", nuclear.number()}, {"name", text(nuclear.name())}}},
      {"rows", rows},
  };
  return document.dump(2) + "\n";
}

}  // namespace shiheng

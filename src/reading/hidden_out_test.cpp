#include "reading/hidden_out.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace shiheng {
namespace {

Tags tagsOf(std::initializer_list<Tag> list) {
  Tags t;
  for (Tag tag : list) t.add(tag);
  return t;
}

// A hidden spirit that nothing blocks and nothing frees: 休 by the month, untouched by the month
// and the day, under a flying line it generates that is 旺 and at 長生 everywhere.
HiddenFacts neutral() {
  HiddenFacts f;
  f.strength = Strength::kResting;
  f.flying = Flying::kHiddenGenerates;
  f.flyingStrength = Strength::kProsperous;
  f.atDay = f.atMonth = f.atFlying = f.flyingAtDay = f.flyingAtMonth = Growth::kBirth;
  return f;
}

TEST(HiddenOutTest, FiveWaysItStaysIn) {
  // 伏神終不得出者有五. Each case adds what frees it elsewhere, so the block is what decides.
  struct Case {
    const char* rule;
    std::function<void(HiddenFacts&)> set;
    Blocked why;
  };
  const Case cases[] = {
      {"休囚死而無日月飛動生扶", [](HiddenFacts& f) { f.flyingStruck = true; },
       Blocked::kWeakUnsupported},
      {"被月沖",
       [](HiddenFacts& f) {
         f.strength = Strength::kProsperous, f.month = tagsOf({Tag::kClashes});
       },
       Blocked::kMonthClashes},
      {"被日剋",
       [](HiddenFacts& f) { f.strength = Strength::kProsperous, f.day = tagsOf({Tag::kControls}); },
       Blocked::kDayControls},
      {"被日沖",
       [](HiddenFacts& f) { f.strength = Strength::kProsperous, f.day = tagsOf({Tag::kClashes}); },
       Blocked::kDayClashes},
      {"飛神旺相剋伏",
       [](HiddenFacts& f) {
         f.strength = Strength::kProsperous, f.flying = Flying::kFlyingControls;
       },
       Blocked::kStrongFlyingControls},
      {"墓絕於日",
       [](HiddenFacts& f) { f.strength = Strength::kProsperous, f.atDay = Growth::kTomb; },
       Blocked::kTombAtDay},
      {"墓絕於月",
       [](HiddenFacts& f) { f.strength = Strength::kProsperous, f.atMonth = Growth::kCut; },
       Blocked::kTombAtMonth},
      {"墓絕於飛爻",
       [](HiddenFacts& f) { f.strength = Strength::kProsperous, f.atFlying = Growth::kTomb; },
       Blocked::kTombAtFlying},
      {"休囚而值旬空", [](HiddenFacts& f) { f.isVoid = true, f.day = tagsOf({Tag::kGenerates}); },
       Blocked::kWeakVoidOrBroken},
      {"休囚而值月破", [](HiddenFacts& f) { f.monthBroken = true, f.movingGenerates = true; },
       Blocked::kWeakVoidOrBroken},
      {"比和而無一可出之由", [](HiddenFacts& f) { f.flying = Flying::kSame; },
       Blocked::kNothingFrees},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    HiddenFacts f = neutral();
    c.set(f);
    const HiddenOut r = hiddenOut(f);
    EXPECT_FALSE(r.out);
    EXPECT_TRUE(r.blocked.has(c.why));
    EXPECT_TRUE(r.freed.empty());
  }
  // A 旺 flying line that controls it, but itself only 休, does not hold it.
  HiddenFacts f = neutral();
  f.strength = Strength::kProsperous;
  f.flying = Flying::kFlyingControls;
  f.flyingStrength = Strength::kResting;
  EXPECT_TRUE(hiddenOut(f).out);
}

TEST(HiddenOutTest, WaysItComesOut) {
  struct Case {
    const char* rule;
    std::function<void(HiddenFacts&)> set;
    Freed why;
  };
  const Case cases[] = {
      {"伏神旺相", [](HiddenFacts& f) { f.strength = Strength::kAssisted; }, Freed::kStrong},
      {"月生之", [](HiddenFacts& f) { f.month = tagsOf({Tag::kGenerates}); }, Freed::kMonthHelps},
      {"臨日", [](HiddenFacts& f) { f.day = tagsOf({Tag::kPresides}); }, Freed::kDayHelps},
      {"飛來生伏",
       [](HiddenFacts& f) { f.flying = Flying::kFlyingGenerates, f.flyingStruck = true; },
       Freed::kFlyingGenerates},
      {"動爻生伏", [](HiddenFacts& f) { f.movingGenerates = true; }, Freed::kMovingGenerates},
      {"飛神空", [](HiddenFacts& f) { f.flyingVoid = true, f.movingSupports = true; },
       Freed::kFlyingWeak},
      {"飛神休囚",
       [](HiddenFacts& f) { f.flyingStrength = Strength::kDead, f.movingSupports = true; },
       Freed::kFlyingWeak},
      {"飛神墓絕於日",
       [](HiddenFacts& f) { f.flyingAtDay = Growth::kCut, f.movingSupports = true; },
       Freed::kFlyingTomb},
      {"飛神受沖剋", [](HiddenFacts& f) { f.flyingStruck = true, f.movingSupports = true; },
       Freed::kFlyingStruck},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    HiddenFacts f = neutral();
    c.set(f);
    const HiddenOut r = hiddenOut(f);
    EXPECT_TRUE(r.out);
    EXPECT_TRUE(r.freed.has(c.why));
    EXPECT_TRUE(r.blocked.empty());
  }
}

}  // namespace
}  // namespace shiheng

// Figures single precision cannot hold (1e39, forty digits) typed at the prompts of the commands that
// take numbers or points: refused like a typing error, and nothing that is not a finite float is stored.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/replay.h"

using replay::Session;

namespace {

// A line from (100, 200) to (300, 250), the chain ended.
const char* kLine = "key Enter\nclick left 100 200\nclick left 300 250\nclick middle\n";
const char* kPark = "move 600 390\n";

// A value that is not a finite float is written into the dump as null (or as a string).
bool allFinite(const nlohmann::json& j, std::string& where, const std::string& path = "") {
  if (j.is_null()) {
    where = path;
    return false;
  }
  if (j.is_number()) {
    if (std::isfinite(j.get<double>()) && std::fabs(j.get<double>()) <= 3.4028235e38) return true;
    where = path;
    return false;
  }
  if (j.is_array() || j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it)
      if (!allFinite(*it, where, path + "/" + (j.is_object() ? it.key() : std::string("[]")))) return false;
  }
  return true;
}

int longBeeps(const nlohmann::json& dump) {
  int n = 0;
  for (const auto& b : dump["beeps"])
    if (b[0] == 2000 && b[1] == 2) ++n;
  return n;
}

}  // namespace

// Each prompt gets the figure and Enter; the entry stays open with the refusal tone, and Escape leaves
// it.  The drawing and every setting stay finite and as they were.
TEST(SinglePrecision, AFigureBeyondTheFloatRangeIsRefusedAtEveryPrompt) {
  const std::string big = "1e39";
  const std::string digits40 = "1234567890123456789012345678901234567890";
  const std::string refuse = "key Enter\nkey Esc\n";
  struct Case {
    const char* what;
    std::string events;
    const char* ran = nullptr;  // the command the route must have run
  } cases[] = {
      {"line tool", "click left 400 300\ntype " + big + ",0\n" + refuse},
      {"line tool, forty digits", "click left 400 300\ntype 5," + digits40 + "\n" + refuse},
      {"line tool, feet", "click left 400 300\ntype " + digits40 + "'6,0\n" + refuse},
      {"typed at the command line", "type " + big + ",0\n" + refuse},
      {"TZ", "type TZ\ntype " + big + "\n" + refuse},
      {"TZ from the Text menu", "move 130 14\nclick left 130 14\nmove 130 29\nclick left 130 29\ntype " + big + "\n" +
                                    refuse, "TZ"},
      {"WZ from the Window menu",
       "move 290 14\nclick left 290 14\nmove 290 59\nclick left 290 59\n"
       "click left 50 150\nclick left 350 300\nclick left 100 200\ntype " + big + "\n" + refuse,
       "WZ"},
      {"PO from the Draw menu", "move 470 14\nclick left 470 14\nmove 470 39\nclick left 470 39\n"
                               "click left 400 300\ntype " + big + "\n" + refuse, "PO"},
      {"TW", "type TW\ntype " + digits40 + "\n" + refuse},
      {"BA", "type BA\ntype " + big + "\n" + refuse},
      {"DZ", "type DZ\nclick left 100 200\nclick left 300 250\ntype " + big + "\n" + refuse},
      {"WZ", "type WZ\nclick left 50 150\nclick left 350 300\nclick left 100 200\ntype " + big + "\n" + refuse},
      {"WO", "type WO\nclick left 50 150\nclick left 350 300\nclick left 100 200\ntype " + big + "\n" + refuse},
      {"OM", "type OM\nclick left 200 225\nclick left 100 200\ntype " + big + ",0\n" + refuse},
      {"OC step", "type OC\nclick left 200 225\nclick left 100 200\ntype " + big + ",0\n" + refuse},
      {"OC count", "type OC\nclick left 200 225\nclick left 100 200\ntype 5,0\nkey Enter\nrelease left\ntype " + big +
                       "\n" + refuse},
      {"PO", "type PO\nclick left 400 300\ntype " + big + "\n" + refuse},
      {"CI", "type CI\nclick left 400 300\ntype " + big + "\n" + refuse},
      {"AR", "type AR\nclick left 400 300\nclick left 450 300\nclick left 400 250\ntype " + big + "\n" + refuse},
      {"DE", "type DE\ntype A\ntype " + big + "\n" + refuse + "key Esc\n"},
  };
  Session plain;
  const auto before = plain.run(std::string(kLine) + kPark);
  ASSERT_EQ(before.dump["settings"]["lastCommand"], "") << "the drawing alone runs no command";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    const auto r = s.run(std::string(kLine) + c.events + kPark);
    ASSERT_EQ(r.status, 0) << r.errors;
    if (c.ran && *c.ran) {
      EXPECT_EQ(r.dump["settings"]["lastCommand"], c.ran);
    }
    std::string where;
    EXPECT_TRUE(allFinite(r.dump, where)) << "not finite at " << where;
    EXPECT_GE(longBeeps(r.dump), 1) << "the entry was refused with the typing-error tone";
    EXPECT_EQ(r.dump["lines"], before.dump["lines"]);
    EXPECT_EQ(r.dump["circleCount"], 0);
    // DZ fits the view whether it resized or not.
    const bool fits = std::string(c.what) == "DZ";
    for (const char* setting : {"textSize", "textWidthFactor", "textAngle", "zoom", "offsetX", "offsetY",
                                "extendAway", "extendToward"})
      if (!fits || setting[0] == 't' || setting[0] == 'e') {
        EXPECT_EQ(r.dump["settings"][setting], before.dump["settings"][setting]) << setting;
      }
  }
}

// A refused figure can be mended: Backspace over it and a figure a float holds is taken.
TEST(SinglePrecision, TheRefusedEntryStaysOpenToBeMended) {
  Session s;
  const auto r = s.run(std::string(kLine) + "click left 400 300\ntype 5e39\nkey Enter\nkey Backspace\n" +
                       "key Backspace\nkey Backspace\ntype ,0\nkey Enter\nrelease left\nclick middle\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_EQ(r.dump["lines"].size(), 2u);
  EXPECT_EQ(r.dump["lines"][1], nlohmann::json({400, 300, 405, 300, 15, 1}));
}

// Finite figures whose results would overflow: DZ resizes nothing rather than some of the drawing,
// and what DS writes DL reads back whole.
TEST(SinglePrecision, ResultsBeyondTheFloatRangeAreNeverStored) {
  Session s;
  const auto r = s.run(std::string(kLine) + "type OM\nclick left 200 225\nclick left 100 200\ntype 3e38,0\n" +
                       "key Enter\n" + "type DZ\nclick left 100 200\nclick left 101 200\ntype 1e30\nkey Enter\n" +
                       "type WZ\nclick left 5 20\nclick left 630 400\nclick left 100 200\ntype 1e30\nkey Enter\n" +
                       "type 1\nkey Enter\n" + kPark + "type DS\ntype BIG\nkey Enter\n" + kPark +
                       replay::dump(s, "saved.json") + "type ED\ntype Y\ntype DL\ntype big\nkey Enter\n" +
                       kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto saved = replay::readJson(s.path("saved.json"));
  std::string where;
  EXPECT_TRUE(allFinite(saved, where)) << "not finite at " << where;
  EXPECT_GE(longBeeps(saved), 1) << "DZ refused its factor";
  ASSERT_EQ(saved["lines"].size(), 1u);
  EXPECT_EQ(saved["lines"][0][1], 200) << "the resize left the line where it was";
  EXPECT_EQ(r.dump["lines"], saved["lines"]) << r.errors;
  EXPECT_EQ(r.dump["settings"]["drawingName"], "BIG");
}

// config.fil: items 9 and 10 beyond the float range, a colour of 99 and 9 decimal places each take
// their default, and the start names every one.
TEST(SinglePrecision, ConfigItemsOutOfRangeTakeTheirDefaults) {
  Session s;
  std::string text;
  int item = 0;
  for (const std::string line : {" 0 ", " 0 ", " 640 ", " 480 ", " 0 ", " 99 ", " 14 ", "-1 ", " 1e39 ",
                                 " 1E40 ", " 1 ", "FIS", " 9 ", " 0 ", " 0 ", " 0 ", " 0 ", " nan ", " 3 ",
                                 " 0 ", "-1 ", "", "", "", "", "L.SWP", "T.SWP", "", "ZA", "ZW", "ZL", "PA",
                                 "RD", "ER", "UE", "TP", "DS", "DL"}) {
    text += line + "\r\n";
    ++item;
  }
  ASSERT_EQ(item, 38);
  s.writeFile("config.fil", text);
  const auto r = s.run("key Enter\n" + replay::texts(s, "t.json") + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto& set = r.dump["settings"];
  EXPECT_EQ(set["textSize"], 1.0);  // 8 x 0.125
  EXPECT_EQ(set["textWidthFactor"], 1.0);
  EXPECT_EQ(set["currentColour"], 15);
  EXPECT_EQ(set["decimalPlaces"], 2);
  EXPECT_EQ(set["extendAway"], 3.0);
  EXPECT_EQ(set["cursorColour"], 14) << "an item in range is taken as it stands";
  for (const char* named : {"item 6 (line colour)", "item 9 (text size)", "item 10 (text width factor)",
                            "item 13 (decimal places)", "item 18 (extend away)"})
    EXPECT_NE(r.errors.find(named), std::string::npos) << named << "\n" << r.errors;
  EXPECT_TRUE(replay::hasText(replay::readTexts(s.path("t.json")), 10, 428, 15, "config.fil item 6: default used"));
  // CL takes the same file the same way, and says so too.
  const auto cl = s.run("key Enter\ntype CL\ntype Y\n" + replay::texts(s, "cl.json") + kPark);
  ASSERT_EQ(cl.status, 0) << cl.errors;
  EXPECT_EQ(cl.dump["settings"]["textSize"], 1.0);
  EXPECT_EQ(cl.dump["settings"]["currentColour"], 15);
  EXPECT_TRUE(replay::hasText(replay::readTexts(s.path("cl.json")), 10, 428, 14, "config.fil item 6: default used"));
}

// Settings a float holds but whose products do not: a text angle of 3e38 degrees still places its
// text (the turn it ends in), and a text size of 3e38 stores only strokes that stay finite.
TEST(SinglePrecision, HugeTextSettingsPlaceOnlyFiniteStrokes) {
  for (const char* setting : {"TA", "TZ", "TW"}) {
    SCOPED_TRACE(setting);
    Session s;
    const auto r = s.run(std::string("key Enter\ntype ") + setting + "\ntype 3e38\nkey Enter\ntype TP\n" +
                         replay::click(150, 150) + "type AB\nkey Esc\n" + kPark + "type DS\ntype TXT\nkey Enter\n" +
                         replay::dump(s, "saved.json") + "type ED\ntype Y\ntype DL\ntype txt\nkey Enter\n" + kPark);
    ASSERT_EQ(r.status, 0) << r.errors;
    const auto saved = replay::readJson(s.path("saved.json"));
    std::string where;
    EXPECT_TRUE(allFinite(saved, where)) << "not finite at " << where;
    if (std::string(setting) == "TA") {
      EXPECT_EQ(saved["textStrokeCount"], 13) << "A and B, turned";
    }
    EXPECT_EQ(r.dump["strokes"], saved["strokes"]) << "DL reads back what DS wrote";
  }
}

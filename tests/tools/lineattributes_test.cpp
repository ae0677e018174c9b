// Changing the colour or line type of a drawn line (OG): the choice, the palette, the line type entry and Escape.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/database.h"
#include "support/drawing.h"
#include "support/replay.h"

namespace {

using replay::click;
using replay::move;
using replay::Session;
using replay::writeConfig;

const std::string kPark = "move 600 390\n";
// Two lines: the one changed, and a solid one to take a line type from.
const std::string kLines =
    click(100, 100) + click(200, 100) + "click middle\n" + click(100, 200) + click(200, 200) + "click middle\n";
const std::string kPickFirst = "type OG\n" + click(150, 101);
// The palette: colour c's row is at y = 10c + 5 .. 10c + 14.
std::string paletteRow(int colour) { return move(470, 10 * colour + 8) + click(470, 10 * colour + 8); }
// Makes the first line dashed: a right click chooses the line type, then 1.
const std::string kMakeDashed = kPickFirst + "click right 300 300\ntype 1\nkey Enter\n";

float attr(const nlohmann::json& dump, int slot) { return dump["lines"][slot - 1][4].get<float>(); }

replay::Result expectRepaintChangesNothing(const Session& s, const std::string& events, const std::string& name) {
  const auto r = s.run("key Enter\n" + events + kPark + replay::shot(s, "after.png") + "type RD\n" + kPark);
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(replay::differingPixels(replay::readPng(s.path("after.png")), r.screen, name, 1, 15, 638, 406), 0)
      << "a repaint shows something else than the dialogue left";
  return r;
}

}  // namespace

TEST(ChangeLineAttributes, ColourFromThePaletteKeepsTheLineType) {
  Session s;
  writeConfig(s);
  // A click chooses the colour; the line is dashed first, so the change must keep its dashes.
  const auto r = expectRepaintChangesNothing(
      s, kLines + kMakeDashed + kPickFirst + replay::texts(s, "t.json") + "click left 300 300\n" + paletteRow(9),
      "og-colour");
  EXPECT_FLOAT_EQ(attr(r.dump, 1), (12.204f - 12.0f) + 9.0f);
  EXPECT_EQ(db::attrColour(attr(r.dump, 1)), 9);
  EXPECT_EQ(db::attrLineType(attr(r.dump, 1)), 204);
  EXPECT_FLOAT_EQ(attr(r.dump, 2), 12) << "the other line is untouched";
  EXPECT_EQ(r.dump["settings"]["currentColour"], 12) << "new lines keep their colour";
  EXPECT_TRUE(replay::hasText(replay::readTexts(s.path("t.json")), 10, 420, 14, "Change line 1=color 2=type"));
  EXPECT_GT(r.screen.count(100, 100, 200, 100, 9), 40);
  EXPECT_GT(r.screen.count(100, 100, 200, 100, 0), 40) << "dashed";
}

TEST(ChangeLineAttributes, LineTypeTypedOrLikeAnotherLine) {
  const struct {
    const char* what;
    std::string events;
    int slot;  // the line changed; the other one must stay as it was
    float attr;
  } cases[] = {
      {"right click, 1: dashed", kPickFirst + "click right 300 300\ntype 1\nkey Enter\n", 1, 12.204f},
      {"typed 2, then 1", kPickFirst + "type 2\nkey Enter\ntype 1\nkey Enter\n", 1, 12.204f},
      {"typed 2, then 0: solid again", kMakeDashed + kPickFirst + "type 2\nkey Enter\ntype 0\nkey Enter\n", 1, 12},
      {"typed 2, then L on a solid line",
       kMakeDashed + kPickFirst + "type 2\nkey Enter\ntype L\nkey Enter\n" + click(150, 199), 1, 12},
      {"L on the dashed line",
       kMakeDashed + "type OG\n" + click(150, 199) + "click right 300 300\ntype l\nkey Enter\n" + click(150, 101), 2,
       12.204f},
      {"5 is no line type: asked again", kPickFirst + "type 2\nkey Enter\ntype 5\nkey Enter\ntype 1\nkey Enter\n", 1,
       12.204f},
      {"3 chooses nothing: asked again", kPickFirst + "type 3\nkey Enter\ntype 2\nkey Enter\ntype 1\nkey Enter\n", 1,
       12.204f},
  };
  for (const auto& c : cases) {
    Session s;
    writeConfig(s);
    const auto r = expectRepaintChangesNothing(s, kLines + c.events, "og-type");
    EXPECT_FLOAT_EQ(attr(r.dump, c.slot), c.attr) << c.what;
    const bool otherDashed = c.slot == 2;  // there the first line was made dashed to be copied
    EXPECT_FLOAT_EQ(attr(r.dump, 3 - c.slot), otherDashed ? 12.204f : 12) << c.what;
  }
}

TEST(ChangeLineAttributes, EscapeAnywhereLeavesTheLineAsItWas) {
  const char* escapes[] = {"key Esc\n", "type 2\nkey Esc\n", "click left 300 300\nkey Esc\n",
                           "click right 300 300\nkey Esc\n", "click right 300 300\ntype L\nkey Enter\nkey Esc\n"};
  for (const char* e : escapes) {
    Session s;
    writeConfig(s);
    // On a dashed line, so that a highlight left in its gaps would show.
    const auto r = expectRepaintChangesNothing(s, kLines + kMakeDashed + kPickFirst + e, "og-escape");
    EXPECT_FLOAT_EQ(attr(r.dump, 1), 12.204f) << e;
  }
}

TEST(ChangeLineAttributes, HighlightedInItsOwnLineTypeWhileAsked) {
  Session s;
  writeConfig(s);
  const auto r = s.run("key Enter\n" + kLines + kMakeDashed + kPickFirst + move(300, 300) +
                       replay::shot(s, "asked.png") + "key Esc\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto asked = replay::readPng(s.path("asked.png"));
  EXPECT_EQ(asked.count(100, 100, 200, 100, 15), r.screen.count(100, 100, 200, 100, 12))
      << "the dashes of the line, in colour 15";
  EXPECT_EQ(asked.count(100, 100, 200, 100, 12), 0);
}

TEST(ObjectChange, NothingToPickOnAnEmptyDrawingAndEscapeAtThePick) {
  Session s;
  writeConfig(s);
  const auto r = s.run("key Enter\ntype OG\n" + replay::texts(s, "empty.json") + kLines +
                       "type OG\nmove 150 100\nkey Esc\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_FALSE(replay::hasText(replay::readTexts(s.path("empty.json")), 10, 420, 14, "Locate object to change"));
  EXPECT_FLOAT_EQ(attr(r.dump, 1), 12);
}

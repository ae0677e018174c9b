// The coordinate read-out and the commands that shape it: DU, DP, CD, and the crosshair size CZ.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/replay.h"

using replay::DrawnText;
using replay::hasText;
using replay::Session;

namespace {

// Replays scripts of keystrokes, pointer moves and clicks, and checks the coordinate row, the
// command prompts, the settings and the crosshair's pixels. Small helpers build script fragments,
// which a test joins into one string for Session::run. A texts or screenshot line captures the
// moment it stands at, while the returned dump and screen show the end of the run, so the order of
// script lines decides what a check sees. Table tests open a new Session per case, so units,
// places and reference point start afresh. Until a click or a zoom changes it, distances count
// from (0, 400) at one inch a pixel.
constexpr int kReadoutX = 2, kReadoutY = 471;

// The last read-out drawn in a texts file ("" when none).
std::string lastReadout(const std::vector<DrawnText>& texts) {
  std::string last;
  // Runs to the end instead of stopping at the first match, because a script with several moves
  // draws several read-outs and the latest one counts. The colour is compared too, so that a text
  // in another colour at this spot is not taken for a read-out.
  for (const auto& t : texts)
    if (t.x == kReadoutX && t.y == kReadoutY && t.colour == 14) last = t.text;
  return last;
}

// Zoomed in once about (320, 210) the crosshair at (100, 240) lies 166.35 right and 164.45 up of the
// start reference point (0, 400): distances with fractions, through the view mapping.
const std::string kZoomedIn = "key Enter\ntype ZI\nclick left 320 210\n";
// The stop one column to the right makes the second move a real change of position wherever the
// setup left the pointer; the read-out is redrawn on movement.
const std::string kAtFractions = "move 101 240\nmove 100 240\n";

// DU starts on its two letters without Enter; the Enter here closes the typed name. The fragment
// ends in a newline so that another can follow it directly, as in setUnits("mm") + setPlaces("2").
std::string setUnits(const std::string& name) { return "type DU\ntype " + name + "\nkey Enter\n"; }
// An empty n leaves out the second type line altogether, so Enter arrives on an empty entry.
std::string setPlaces(const std::string& n) {
  return "type DP\n" + (n.empty() ? "" : "type " + n + "\n") + "key Enter\n";
}

}  // namespace

// Traced for x: 166.35 is 13 feet (156) and 10.35 inches, and .35 * 16 = 5.6 rounds to 6
// sixteenths, shown reduced as 3/8 in FIF and IF but as a plain 6 in FIS. For y, 164.45 leaves
// 8.45 inches, and .45 * 16 = 7.2 gives 7/16.
TEST(Readout, FollowsTheCrosshairInTheChosenUnits) {
  struct Case {
    std::string setup;
    const char* readout;
  } cases[] = {
      {"", "x 13'-10 3/8\"  y 13'-8 7/16\""},  // the shipped configuration reads FIF
      {setUnits("FIS"), "x 13-10-6  y 13-8-7"},
      {setUnits("FIF"), "x 13'-10 3/8\"  y 13'-8 7/16\""},
      {setUnits("FID"), "x 13'-10.35\"  y 13'-8.45\""},
      {setUnits("IF"), "x 166 3/8\"  y 164 7/16\""},
      {setUnits("fis"), "x 13-10-6  y 13-8-7"},  // keywords are matched in any case
      {setUnits("mm") + setPlaces("2"), "x  166.35mm  y  164.45mm"},
      {setUnits("mm") + setPlaces("0"), "x  166mm  y  164mm"},
      {setUnits("FID") + setPlaces("0"), "x 13'-10\"  y 13'-8\""},
      {setUnits("Meter"), "x  166.35Meter  y  164.45Meter"},  // any other name is shown as typed
  };
  for (const auto& c : cases) {
    Session s;
    // The setup has to stand between the zoom and the moves: the read-out must be drawn after the
    // units have changed.
    const auto r = s.run(kZoomedIn + c.setup + kAtFractions + "texts " + s.path("t.json") + "\n");
    ASSERT_EQ(r.status, 0) << c.setup << r.errors;
    EXPECT_EQ(lastReadout(replay::readTexts(s.path("t.json"))), c.readout) << c.setup;
  }
}

// The left click makes (100, 200) the reference point. Row 160 is 40 rows above it and reads +40,
// or 3'-4"; row 223 is 23 below and reads -23, or -1'-11".
TEST(Readout, CountsFromTheLastPointWithYUpward) {
  struct Case {
    const char* moves;
    const char* readout;
  } cases[] = {
      {"move 140 160\n", "x 3'-4\"  y 3'-4\""},
      {"move 60 223\n", "x-3'-4\"  y-1'-11\""},                // a negative distance takes the blank's place
      {"move 150 150\nmove 100 200\n", "x 0'-0\"  y 0'-0\""},  // back on the point: zero on both axes
  };
  for (const auto& c : cases) {
    Session s;
    const auto r = s.run("key Enter\nclick left 100 200\n" + std::string(c.moves) + "texts " + s.path("t.json") + "\n");
    ASSERT_EQ(r.status, 0) << c.moves << r.errors;
    EXPECT_EQ(lastReadout(replay::readTexts(s.path("t.json"))), c.readout) << c.moves;
  }
}

TEST(Readout, IsDrawnOnAClearedRowInYellow) {
  Session s;
  const auto r = s.run("key Enter\nmove 300 300\nmove 110 390\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  // x 9'-2"  y 0'-10": the longer read-out for (300, 300) left nothing behind past the shorter one.
  const int lastColumn = 2 + 8 * static_cast<int>(std::string("x 9'-2\"  y 0'-10\"").size()) - 1;
  // At 8 pixels a character from column 2, the 17 characters end at column 137, so columns 138 to
  // 279 may hold no yellow.
  EXPECT_GT(r.screen.count(2, 471, lastColumn, 478, 14), 0);
  EXPECT_EQ(r.screen.count(lastColumn + 1, 471, 279, 478, 14), 0);
}

TEST(Readout, ADistanceOf32000UnitsOverflowsThatAxisOnly) {
  // Zoomed out far enough, the right edge of the screen lies more than 32000 units from the reference.
  std::string events = "key Enter\n";
  // The clicks stay near the middle of the drawing area, so the scale grows while the y distance
  // at row 203 remains small enough to be shown.
  for (int i = 0; i < 14; ++i) events += "type ZO\nclick left 319 203\n";
  Session s;
  const auto r = s.run(events + "move 630 203\ntexts " + s.path("t.json") + "\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  const std::string text = lastReadout(replay::readTexts(s.path("t.json")));
  // With position 0, rfind can match only at the start, which makes this a prefix test. It must be
  // an ASSERT, since back() below needs a text that is not empty.
  ASSERT_EQ(text.rfind("x-OVERFLOW  y", 0), 0u) << text;
  // The x axis's own OVERFLOW begins at index 2, so a search from index 3 finds only a second one.
  EXPECT_EQ(text.find("OVERFLOW", 3), std::string::npos) << "the y axis is still shown: " << text;
  EXPECT_EQ(text.back(), '"') << text;
}

TEST(CoordinateDisplay, CDHidesTheReadOutButTheCrosshairStillFollows) {
  Session s;
  // The cd.json file is not read; writing it empties the list of drawn texts, so off.json holds
  // only what was drawn after CD. Without it the read-out for (200, 300) would still be found
  // there.
  const auto r = s.run("key Enter\nmove 200 300\ntype CD\ntexts " + s.path("cd.json") + "\nmove 250 320\ntexts " +
                       s.path("off.json") + "\nscreenshot " + s.path("off.png") + "\ntype CD\nmove 260 330\ntexts " +
                       s.path("on.json") + "\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(lastReadout(replay::readTexts(s.path("off.json"))), "");
  const auto off = replay::readPng(s.path("off.png"));
  EXPECT_EQ(off.count(2, 471, 279, 478, 14), 0) << "the row was blanked";
  EXPECT_EQ(off.at(100, 320), 14) << "the crosshair moved to the new row";
  EXPECT_EQ(off.at(250, 100), 14) << "and the new column";
  EXPECT_EQ(off.at(100, 300), 0) << "and left the old one";
  // Switched on again, the read-out comes back with the next movement.
  EXPECT_EQ(lastReadout(replay::readTexts(s.path("on.json"))), "x 21'-8\"  y 5'-10\"");
  // The flag is -1 when on and 0 when off, so two CDs lead back to -1.
  EXPECT_EQ(r.dump["settings"]["coordDisplayOn"], -1);
}

TEST(CoordinateDisplay, CDSwitchesTheFlag) {
  Session s;
  const auto r = s.run("key Enter\ntype CD\nmove 250 320\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.dump["settings"]["coordDisplayOn"], 0);
}

// The list, the prompt and the current units are captured while DU waits, and after.json once
// Enter has ended it. The prompt is drawn together with the typed name as one text, hence the full
// string with "mm" at the same place.
TEST(DrawingUnits, DUShowsTheCurrentUnitsTheChoicesAndThePrompt) {
  Session s;
  const auto r = s.run("key Enter\nmove 200 300\ntype DU\ntexts " + s.path("t.json") + "\ntype mm\nkey Enter\ntexts " +
                       s.path("after.json") + "\nmove 200 301\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto t = replay::readTexts(s.path("t.json"));
  EXPECT_TRUE(hasText(t, 10, 412, 14, "Enter Command DU-Drawing Units"));
  // This line shares row 471 with the read-out but starts at column 10 in colour 3, so lastReadout
  // does not pick it up.
  EXPECT_TRUE(hasText(t, 10, 471, 3, "Current units =FIF"));
  EXPECT_TRUE(hasText(t, 10, 428, 15, "Feet-Inches-Fraction   = FIF"));
  EXPECT_TRUE(hasText(t, 10, 436, 15, "Feet-Inches-Decimal    = FID"));
  EXPECT_TRUE(hasText(t, 10, 444, 15, "Inches-Fraction        = IF"));
  EXPECT_TRUE(hasText(t, 10, 452, 15, "Feet-Inches-Sixteenths = FIS"));
  EXPECT_TRUE(hasText(t, 10, 460, 15, "or specify"));
  EXPECT_TRUE(hasText(t, 10, 420, 14, "Enter units identification "));
  EXPECT_TRUE(hasText(replay::readTexts(s.path("after.json")), 10, 420, 14, "Enter units identification mm"));
  EXPECT_EQ(r.dump["settings"]["unitsName"], "mm");
  // The list and the prompt are gone when the command ends.
  EXPECT_EQ(r.screen.count(1, 420, 279, 467, 15), 0);
  // Colour 15 above is that of the list of choices, colour 3 that of the current-units line.
  EXPECT_EQ(r.screen.count(1, 471, 279, 478, 3), 0);
}

TEST(DrawingUnits, EscapeKeepsTheUnits) {
  Session s;
  // IF is a valid name, so only the Esc keeps it from being taken. In IF the 140 inches would read
  // without feet; FIF still gives 11'-8".
  const auto r = s.run("key Enter\ntype DU\ntype IF\nkey Esc\nmove 140 360\ntexts " + s.path("t.json") + "\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.dump["settings"]["unitsName"], "FIF");
  EXPECT_EQ(lastReadout(replay::readTexts(s.path("t.json"))), "x 11'-8\"  y 3'-4\"");
}

TEST(DrawingUnits, BackspaceBeforeAnythingIsTypedOnlyBeeps) {
  Session s;
  const auto r = s.run("key Enter\ntype DU\nkey Backspace\ntexts " + s.path("t.json") + "\ntype FIS\nkey Enter\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.dump["beeps"], nlohmann::json::parse("[[2000, 2]]"));
  const auto t = replay::readTexts(s.path("t.json"));
  EXPECT_TRUE(hasText(t, 10, 420, 14, "Enter units identification "));
  // hasText compares the whole text, so the version without the last blank would match only if
  // Backspace had eaten into the prompt.
  EXPECT_FALSE(hasText(t, 10, 420, 14, "Enter units identification"));  // the prompt keeps its last blank
  EXPECT_EQ(r.dump["settings"]["unitsName"], "FIS");
}

// Had the first line survived the command, the click at (200, 250) would have stored it and
// lineCount would be 1. Instead that click is the first point of a new chain and becomes the
// anchor.
TEST(DrawingUnits, UnitsAndPlacesDropALineInProgress) {
  for (const std::string& command : {setUnits("FIS"), setPlaces("3")}) {
    Session s;
    const auto r = s.run("key Enter\nclick left 100 200\n" + command + "click left 200 250\nmove 600 390\n");
    ASSERT_EQ(r.status, 0) << command << r.errors;
    EXPECT_EQ(r.dump["lineCount"], 0) << command;
    EXPECT_EQ(r.dump["settings"]["pointState"], 1) << command << ": the click starts a new chain";
    EXPECT_EQ(r.dump["settings"]["anchorPointX"], 200) << command;
  }
}

// A number out of range is ignored, not clamped: 7 and 12 leave the 2 in place instead of giving
// 6, and -1 does not give 0. Fractions are rounded to a whole number, so 2.6 becomes 3.
TEST(DecimalPlaces, OnlyZeroToSixAreTaken) {
  struct Case {
    const char* typed;
    int places;  // the shipped configuration has 2
  } cases[] = {
      // 5.5 rounds to the even 6; an empty entry is the number 0.
      {"3", 3}, {"0", 0}, {"6", 6}, {"7", 2}, {"-1", 2}, {"12", 2}, {"2.6", 3}, {"5.5", 6}, {"", 0},
  };
  for (const auto& c : cases) {
    Session s;
    const auto r = s.run("key Enter\n" + setPlaces(c.typed) + "move 300 300\n");
    ASSERT_EQ(r.status, 0) << c.typed << r.errors;
    EXPECT_EQ(r.dump["settings"]["decimalPlaces"], c.places) << "typed [" << c.typed << "]";
  }
}

TEST(DecimalPlaces, AsksAndEndsThroughTheCancelPath) {
  Session s;
  const auto r = s.run("key Enter\ntype DP\ntexts " + s.path("t.json") + "\ntype 4\nkey Enter\ntexts " +
                       s.path("end.json") + "\nmove 300 300\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto t = replay::readTexts(s.path("t.json"));
  EXPECT_TRUE(hasText(t, 10, 412, 14, "Enter Command DP-Decimal Places"));
  EXPECT_TRUE(hasText(t, 10, 420, 14, "Enter number of decimal places "));
  const auto end = replay::readTexts(s.path("end.json"));
  // Erasing draws the same text again in colour 0, which is why the list of texts shows it as a
  // black entry.
  EXPECT_TRUE(hasText(end, 10, 412, 0, "Enter Command DP-Decimal Places"));  // the command line is erased
  EXPECT_TRUE(hasText(end, 308, 420, 14, " 0 3.5"));                         // and the offsets redrawn
  EXPECT_EQ(r.dump["settings"]["decimalPlaces"], 4);
  EXPECT_EQ(r.dump["settings"]["commandBuffer"], "");
}

TEST(DecimalPlaces, EscapeKeepsThePlaces) {
  Session s;
  // 5 lies within the accepted range, so the unchanged 2 is due to Esc alone.
  const auto r = s.run("key Enter\ntype DP\ntype 5\nkey Esc\nmove 300 300\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.dump["settings"]["decimalPlaces"], 2);
}

TEST(CursorSize, CZSwitchesBetweenTheFullCrosshairAndTheSmallCross) {
  Session s;
  const auto r = s.run("key Enter\nmove 300 200\nscreenshot " + s.path("full.png") + "\ntype CZ\nscreenshot " +
                       s.path("small.png") + "\nmove 400 300\nscreenshot " + s.path("moved.png") +
                       "\ntype CZ\nmove 400 301\nmove 400 300\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto full = replay::readPng(s.path("full.png"));
  EXPECT_EQ(full.at(50, 200), 14);
  EXPECT_EQ(full.at(630, 200), 14);
  EXPECT_EQ(full.at(300, 50), 14);
  EXPECT_EQ(full.at(300, 400), 14);

  const auto small = replay::readPng(s.path("small.png"));
  EXPECT_EQ(small.at(50, 200), 0) << "the full crosshair was erased first";
  EXPECT_EQ(small.at(300, 50), 0);
  // The arms reach 8 pixels each way: offset 8 is lit and offset 9, checked below at 291, 309, 191
  // and 209, is not.
  for (int d : {-8, -1, 1, 8}) {
    EXPECT_EQ(small.at(300 + d, 200), 14) << d;
    EXPECT_EQ(small.at(300, 200 + d), 14) << d;
  }
  EXPECT_EQ(small.at(291, 200), 0);
  EXPECT_EQ(small.at(309, 200), 0);
  EXPECT_EQ(small.at(300, 191), 0);
  EXPECT_EQ(small.at(300, 209), 0);

  const auto moved = replay::readPng(s.path("moved.png"));
  // The box reaches 10 pixels around the old centre, 2 more than the arms.
  EXPECT_EQ(moved.count(290, 190, 310, 210, 14), 0) << "the small cross leaves no trail";
  EXPECT_EQ(moved.at(408, 300), 14);
  EXPECT_EQ(moved.at(400, 292), 14);

  // A second CZ brings the full crosshair back.
  EXPECT_EQ(r.screen.at(50, 300), 14);
  EXPECT_EQ(r.screen.at(400, 50), 14);
  EXPECT_EQ(r.dump["settings"]["cursorSize"], -1);
}

// Inverting all bits of -1 gives 0, where a change of sign would give 1.
TEST(CursorSize, CZFlipsEveryBit) {
  Session s;
  const auto r = s.run("key Enter\ntype CZ\nmove 300 300\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.dump["settings"]["cursorSize"], 0);
}

// Positions tied to the bottom move up by 480 - 350 = 130 rows: the read-out from 471 to 341, the
// prompt from 420 to 290. The reference point stays at row 400, below this screen, so row 200
// still reads 200 inches, or 16'-8".
TEST(DrawingUnits, OnThe350RowScreenTheTextsMoveUpWithTheScreenBottom) {
  Session s;
  const auto r = s.run("key Enter\nmove 100 200\ntype DU\ntexts " + s.path("t.json") +
                           "\nkey Esc\nmove 140 160\ntexts " + s.path("after.json") + "\n",
                       {"--adapter", "5"});
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto t = replay::readTexts(s.path("t.json"));
  EXPECT_EQ(lastReadout(t), "") << "nothing is drawn at the 480-row position";
  EXPECT_TRUE(hasText(t, 2, 341, 14, "x 8'-4\"  y 16'-8\""));
  EXPECT_TRUE(hasText(t, 10, 341, 3, "Current units =FIF"));
  EXPECT_TRUE(hasText(t, 10, 298, 15, "Feet-Inches-Fraction   = FIF"));
  EXPECT_TRUE(hasText(t, 10, 330, 15, "or specify"));
  EXPECT_TRUE(hasText(t, 10, 290, 14, "Enter units identification "));
  EXPECT_TRUE(hasText(replay::readTexts(s.path("after.json")), 2, 341, 14, "x 11'-8\"  y 20'-0\""));
}

// At row 16 the small cross reaches up to row 8, into the menu bar; row 408 lies just under the
// drawing area, which ends at 407.
TEST(Crosshair, LeavesNothingBehindWhenAChainEndsUnderIt) {
  // During a chain the drawing area is the clip window; the middle click ends the chain and lifts the clip,
  // and the crosshair drawn before is then taken away without it.
  struct Case {
    const char* what;
    std::string setup;
    int x, y;                // where the crosshair stands when the chain ends
    int rx1, ry1, rx2, ry2;  // pixels outside the drawing area that it must leave as they were
  } cases[] = {
      {"the small cross at the top edge, over the menu bar", "type CZ\n", 300, 16, 292, 0, 308, 13},
      {"the full crosshair on the row below the drawing area", "", 300, 408, 0, 408, 639, 408},
  };
  for (const auto& c : cases) {
    Session s;
    const std::string at = std::to_string(c.x) + " " + std::to_string(c.y);
    // Both pictures are taken with the crosshair at (300, 101), so its own pixels are the same in
    // each and a difference can only come from what happened between them.
    const auto r = s.run("key Enter\n" + c.setup + "move 300 100\nmove 300 101\nscreenshot " + s.path("before.png") +
                         "\nclick left 100 200\nmove " + at + "\nclick middle\nmove 300 100\nmove 300 101\n");
    ASSERT_EQ(r.status, 0) << c.what << r.errors;
    const auto before = replay::readPng(s.path("before.png"));
    int changed = 0;
    for (int y = c.ry1; y <= c.ry2; ++y)
      for (int x = c.rx1; x <= c.rx2; ++x) changed += before.at(x, y) != r.screen.at(x, y);
    EXPECT_EQ(changed, 0) << c.what;
  }
}

TEST(Crosshair, TheSmallCrossIsCutAtTheDrawingAreaEdge) {
  Session s;
  const auto r = s.run("key Enter\ntype CZ\nmove 300 100\nmove 300 101\nscreenshot " + s.path("before.png") +
                       "\nmove 300 16\nmove 300 16\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto before = replay::readPng(s.path("before.png"));
  // Uncut, the upper arm would run from row 15 up to row 8, so these are the menu-bar rows it
  // could touch.
  for (int y = 8; y <= 13; ++y) EXPECT_EQ(r.screen.at(300, y), before.at(300, y)) << "menu bar row " << y;
  // The lower arm keeps its full length, 16 + 8 = 24, and so does the left one, 300 - 8 = 292:
  // only the part outside the drawing area is cut.
  EXPECT_EQ(r.screen.at(300, 24), 14);
  EXPECT_EQ(r.screen.at(300, 25), 0);
  EXPECT_EQ(r.screen.at(292, 16), 14);
}

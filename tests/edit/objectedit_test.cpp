// Editing one line at a time as a user does it: OE, UE, ER, OM, OC and ED, in the stored slots and on the screen.
#include "edit/objectedit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/database.h"
#include "input/pointer.h"
#include "platform/display.h"
#include "support/drawing.h"
#include "support/replay.h"

namespace {

using replay::click;
using replay::move;
using replay::Session;
using replay::writeConfig;

// Parks the pointer at the lower right, clear of the lines drawn here, so that the cursor does not
// cover pixels that are counted or compared afterwards.
const std::string kPark = "move 600 390\n";

// One line of its own, from a click to a click.
std::string line(int x1, int y1, int x2, int y2) { return click(x1, y1) + click(x2, y2) + "click middle\n"; }
// Three horizontal lines 100 long at rows 100, 150 and 200.
const std::string kThreeLines = line(100, 100, 200, 100) + line(100, 150, 200, 150) + line(100, 200, 200, 200);

using Slot = std::vector<float>;
// Slots are counted from 1 as in the tables, but the JSON array counts from 0: slot(dump, 3) reads
// lines[2]. The index is not checked here, so i must lie between 1 and the number of lines dumped;
// most tests assert lineCount first for that reason.
Slot slot(const nlohmann::json& dump, int i) {
  Slot v;
  for (const auto& x : dump["lines"][i - 1]) v.push_back(x.get<float>());
  return v;
}

// The result's dump and screen show the state after the final park. A bad exit status is reported
// with EXPECT, so the caller's own checks still run and show how far the commands got.
replay::Result runChecked(const Session& s, const std::string& events) {
  const auto r = s.run("key Enter\n" + events + kPark);
  EXPECT_EQ(r.status, 0) << r.errors;
  return r;
}

// The events, a screenshot of what they leave, then RD: the repaint must show exactly the same, so no
// highlight, rubber band or exclusive-or trace is left behind.
replay::Result expectRepaintChangesNothing(const Session& s, const std::string& events, const std::string& name) {
  // The pointer is parked at the same spot before the screenshot and again after RD, so the cursor
  // looks alike in both pictures and cannot count as a difference.
  const auto r = s.run("key Enter\n" + events + kPark + replay::shot(s, "after.png") + "type RD\n" + kPark);
  EXPECT_EQ(r.status, 0) << r.errors;
  // Zero differing pixels are allowed, but just within columns 1 to 638 and rows 15 to 406, the
  // drawing area. The menu bar and the prompt lines may change.
  EXPECT_EQ(replay::differingPixels(replay::readPng(s.path("after.png")), r.screen, name, 1, 15, 638, 406), 0)
      << "a repaint shows something else than the command left";
  return r;
}

// Two ends, then the colour, then the layer. The 12 is the colour that the pixel counts below look
// for when a line is shown unmarked.
const Slot kLine1 = {100, 100, 200, 100, 12, 1}, kLine2 = {100, 150, 200, 150, 12, 1},
           kLine3 = {100, 200, 200, 200, 12, 1};

}  // namespace

// ---- OE, UE, ER and the erased-line stack ----

TEST(ObjectErase, TheLastLineTakesTheSlotAndUneraseBringsTheLineBackMarked) {
  Session s;
  writeConfig(s);
  // The pick at (150, 101) is one row below the first line and must still find it. The dump and
  // the screenshot between OE and UE are needed because r holds just the state after UE.
  const auto r = runChecked(s, kThreeLines + "type OE\n" + click(150, 101) + replay::dump(s, "erased.json") + kPark +
                                   replay::shot(s, "erased.png") + "type UE\n");
  const auto erased = replay::readJson(s.path("erased.json"));
  ASSERT_EQ(erased["lineCount"], 2);
  EXPECT_EQ(slot(erased, 1), kLine3) << "the line that was last sits in the erased line's slot";
  EXPECT_EQ(slot(erased, 2), kLine2);
  // A horizontal line from column 100 to 200 covers both end pixels, hence 101 and not 100. Colour
  // 0 is the background.
  EXPECT_EQ(replay::readPng(s.path("erased.png")).count(100, 100, 200, 100, 0), 101) << "wiped from the screen";
  ASSERT_EQ(r.dump["lineCount"], 3);
  EXPECT_EQ(slot(r.dump, 3), kLine1) << "back as the last slot";
  EXPECT_EQ(r.screen.count(100, 100, 200, 100, 13), 101) << "marked in colour 13";
  EXPECT_EQ(r.dump["settings"]["drawingChanged"], -1);
}

TEST(ObjectErase, ErasedLinesComeBackInReverseOrderUntilANewLineTakesTheirSlot) {
  Session s;
  writeConfig(s);
  // Erase the first and then the second line, draw a new one, unerase twice: the first line returns; the
  // second was overwritten by the new line and the slot above is empty.
  const auto r = runChecked(s, kThreeLines + "type OE\n" + click(150, 101) + "type OE\n" + click(150, 151) +
                                   line(300, 300, 400, 300) + "type UE\ntype UE\n");
  ASSERT_EQ(r.dump["lineCount"], 3);
  EXPECT_EQ(slot(r.dump, 1), kLine3);
  EXPECT_EQ(slot(r.dump, 2), (Slot{300, 300, 400, 300, 12, 1}));
  EXPECT_EQ(slot(r.dump, 3), kLine1);
}

// Erasing from the last line down means that no remaining line has to change its slot, so the
// original order must return exactly. The fourth UE has nothing left to bring back and must not
// raise the count above 3.
TEST(ObjectErase, ThreeErasedLinesReturnInReverseOrder) {
  Session s;
  writeConfig(s);
  const auto r =
      runChecked(s, kThreeLines + "type OE\n" + click(150, 201) + "type OE\n" + click(150, 151) + "type OE\n" +
                        click(150, 101) + replay::dump(s, "none.json") + "type UE\ntype UE\ntype UE\ntype UE\n");
  EXPECT_EQ(replay::readJson(s.path("none.json"))["lineCount"], 0);
  ASSERT_EQ(r.dump["lineCount"], 3);
  EXPECT_EQ(slot(r.dump, 1), kLine1);
  EXPECT_EQ(slot(r.dump, 2), kLine2);
  EXPECT_EQ(slot(r.dump, 3), kLine3);
}

// The click at (50, 135) is the midpoint of the line, so OE does erase it. The final count of 0
// therefore shows both that the erase worked and that UE refused the line.
TEST(ObjectErase, ALineStartingOnAZeroCoordinateCannotBeUnerased) {
  Session s;
  writeConfig(s);
  // Column 0 is world x 0 at the start view: the stored first (left) end has x exactly 0.
  const auto r = runChecked(s, line(0, 120, 100, 150) + "type OE\n" + click(50, 135) + "type UE\n");
  EXPECT_EQ(r.dump["lineCount"], 0);
}

TEST(ObjectErase, EscapeOrAnEmptyDrawingChangesNothing) {
  Session s;
  writeConfig(s);
  // The texts are saved right after the first OE, while the drawing is still empty. Saved any
  // later, they would also hold the prompt of the second OE, which does open a pick and is ended
  // by Esc.
  const auto r = runChecked(s, "type OE\n" + replay::texts(s, "empty.json") + kThreeLines + "type OE\n" +
                                   move(150, 101) + "key Esc\n" + kPark);
  EXPECT_FALSE(replay::hasText(replay::readTexts(s.path("empty.json")), 10, 420, 14, "Locate object to erase"))
      << "nothing to erase: no pick";
  ASSERT_EQ(r.dump["lineCount"], 3);
  EXPECT_EQ(slot(r.dump, 1), kLine1);
  // All 101 pixels in colour 12 show that the highlight under the pointer was taken back after
  // Esc.
  EXPECT_EQ(r.screen.count(100, 100, 200, 100, 12), 101);
}

// Menu item n is clicked at row 10 * n + 9, so the third is at 39. The pick at row 149, one above
// the second line, removes that line, and the third line moves down into slot 2.
TEST(ObjectErase, PickedFromTheEditsMenu) {
  Session s;
  writeConfig(s);
  // The Edits menu opens from its bar columns (399..457); "Obj eras" is its third item.
  const auto r =
      runChecked(s, kThreeLines + "move 420 14\nclick left 420 14\nmove 420 39\nclick left 420 39\n" + click(150, 149));
  EXPECT_EQ(r.dump["settings"]["lastCommand"], "OE");
  ASSERT_EQ(r.dump["lineCount"], 2);
  EXPECT_EQ(slot(r.dump, 2), kLine3);
}

// ER needs no pick. The line it takes is already in the last slot, so the others stay where they
// are and UE returns it to slot 3.
TEST(EraseLast, TakesTheLastLineOffTheScreen) {
  Session s;
  writeConfig(s);
  const auto r = runChecked(s, kThreeLines + "type ER\n" + kPark + replay::shot(s, "er.png") + "type UE\n");
  EXPECT_EQ(replay::readPng(s.path("er.png")).count(100, 200, 200, 200, 0), 101);
  ASSERT_EQ(r.dump["lineCount"], 3);
  EXPECT_EQ(slot(r.dump, 3), kLine3);
}

// ---- OM ----

TEST(ObjectMove, ByATypedOffsetAClickOrALineEnd) {
  // The offset is the new location less the reference point: (150, 170) - (120, 120) = (30, 50) in
  // the second case. In the third, the right click at (98, 252) takes the nearby line end (100,
  // 250), giving (0, 150). A typed y counts upward while stored y grows downward, so 10,5 turns
  // row 100 into 95.
  const struct {
    const char* what;
    std::string events;
    Slot moved;
  } cases[] = {
      {"typed 10,5: 10 right, 5 up", click(120, 120) + "type 10,5\nkey Enter\n", {110, 95, 210, 95, 12, 1}},
      {"reference and new location clicked", click(120, 120) + click(150, 170), {130, 150, 230, 150, 12, 1}},
      {"new location at a line end", click(100, 100) + "click right 98 252\n", {100, 250, 200, 250, 12, 1}},
      {"keys at the reference point are ignored",
       "type 7\n" + click(120, 120) + click(130, 120),
       {110, 100, 210, 100, 12, 1}},
  };
  for (const auto& c : cases) {
    Session s;
    writeConfig(s);
    // The second line provides the end for the right click to find and also shows that a
    // neighbouring slot is left alone.
    const auto r = expectRepaintChangesNothing(
        s, line(100, 100, 200, 100) + line(100, 250, 140, 280) + "type OM\n" + click(150, 101) + c.events, "move");
    ASSERT_EQ(r.dump["lineCount"], 2) << c.what;
    EXPECT_EQ(slot(r.dump, 1), c.moved) << c.what;
    EXPECT_EQ(slot(r.dump, 2), (Slot{100, 250, 140, 280, 12, 1})) << c.what << ": no other slot moves";
  }
}

TEST(ObjectMove, EscapeAnywhereMovesNothingAndTakesTheHighlightAway) {
  // Esc is tried at the reference point, at the new location while pointing, and at the new
  // location with an offset half typed.
  const char* escapes[] = {"move 150 120\nkey Esc\n", "click left 120 120\nmove 150 170\nkey Esc\n",
                           "click left 120 120\ntype 10,\nkey Esc\n"};
  for (const char* e : escapes) {
    Session s;
    writeConfig(s);
    const auto r = expectRepaintChangesNothing(s, kThreeLines + "type OM\n" + click(150, 101) + e, "move-escape");
    EXPECT_EQ(slot(r.dump, 1), kLine1) << e;
  }
}

// ---- OC ----

TEST(ObjectCopy, CountFromAClickAtAWholeNumberOfStepsLessHalf) {
  // Step (20, 0) typed; the count is (P.x - x1) / 20 - 0.5001 rounded, halves to even.
  const struct {
    int clickX;
    int copies;
  } cases[] = {{150, 2}, {160, 2}, {161, 3}, {170, 3}, {109, 0}, {90, 0}};
  // Worked through: 150 gives 50 / 20 - 0.5001 = 1.9999, so 2; 160 gives 2.4999, still 2; 161
  // gives 2.5499, so 3. Column 109 gives about -0.05, which rounds to 0, and 90 gives a negative
  // count, which makes no copies.
  for (const auto& c : cases) {
    Session s;
    writeConfig(s);
    // The last click is at row 300, far below the line: with a horizontal step just its column may
    // affect the count.
    const auto r = runChecked(s, line(100, 100, 200, 100) + "type OC\n" + click(150, 101) + click(100, 100) +
                                     "type 20,0\nkey Enter\n" + click(c.clickX, 300));
    ASSERT_EQ(r.dump["lineCount"], 1 + c.copies) << c.clickX;
    for (int k = 1; k <= c.copies; ++k)
      EXPECT_EQ(slot(r.dump, 1 + k), (Slot{100.0f + 20 * k, 100, 200.0f + 20 * k, 100, 12, 1}))
          << c.clickX << " copy " << k;
  }
}

// A typed count is rounded as it stands, without the 0.5001 taken off a clicked location: 1 gives
// one copy. Halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4, and zero or less
// copies nothing.
TEST(ObjectCopy, TypedCountsRoundHalvesToEven) {
  const struct {
    const char* count;
    int copies;
  } cases[] = {{"2.5", 2}, {"3.5", 4}, {"2.4", 2}, {"1", 1}, {"0", 0}, {"-3", 0}};
  for (const auto& c : cases) {
    Session s;
    writeConfig(s);
    // The step by two clicks: (30, 20) in world units, y downward.
    const auto r = runChecked(s, line(100, 100, 200, 100) + "type OC\n" + click(150, 101) + click(100, 120) +
                                     click(130, 140) + "type " + c.count + "\nkey Enter\n");
    ASSERT_EQ(r.dump["lineCount"], 1 + c.copies) << c.count;
    for (int k = 1; k <= c.copies; ++k)
      EXPECT_EQ(slot(r.dump, 1 + k), (Slot{100.0f + 30 * k, 100.0f + 20 * k, 200.0f + 30 * k, 100.0f + 20 * k, 12, 1}))
          << c.count << " copy " << k;
  }
}

// With an x step of 0 the count has to come from the y distance. Both directions are run: the
// typed 0,-10 steps down the screen and 0,10 steps up.
TEST(ObjectCopy, AVerticalStepCountsAlongY) {
  Session s;
  writeConfig(s);
  // Step 10 up typed; a click 40 above the line's first end: 40 / 10 - 0.5001 = 3.4999, so 3 copies.
  const auto r =
      expectRepaintChangesNothing(s,
                                  line(100, 100, 200, 150) + "type OC\n" + click(150, 125) + click(100, 100) +
                                      "type 0,-10\nkey Enter\n" + "click right 300 380\n" + "type OC\n" +
                                      click(150, 125) + click(100, 100) + "type 0,10\nkey Enter\n" + click(400, 60),
                                  "copy-vertical");
  // The first copy run: the nearest end (200, 150) as the location, 50 below: 4.4999, so 4 copies down.
  ASSERT_EQ(r.dump["lineCount"], 1 + 4 + 3);
  // Slots 2 to 5 hold the first run, so slot 5 is its fourth copy, 4 * 10 lower: 100 becomes 140
  // and 150 becomes 190. Slots 6 to 8 hold the second run, 10, 20 and 30 higher than the original,
  // which shows that the second pick found slot 1 and not a copy.
  EXPECT_EQ(slot(r.dump, 5), (Slot{100, 140, 200, 190, 12, 1}));
  EXPECT_EQ(slot(r.dump, 6), (Slot{100, 90, 200, 140, 12, 1}));
  EXPECT_EQ(slot(r.dump, 8), (Slot{100, 70, 200, 120, 12, 1}));
  EXPECT_EQ(r.screen.count(100, 90, 100, 90, 12), 1) << "each copy is drawn";
}

TEST(ObjectCopy, EscapeAnywhereCopiesNothingAndLeavesNoBandOrHighlight) {
  // In order, Esc comes at the reference point, at the step while pointing, at the step while
  // typing, at the count while pointing and at the count while typing. Several moves before Esc
  // make the band follow the pointer, so a trace left at an earlier position would show up in the
  // repaint comparison.
  const char* escapes[] = {"move 150 130\nkey Esc\n", "click left 100 100\nmove 140 130\nmove 160 150\nkey Esc\n",
                           "click left 100 100\ntype 5\nkey Esc\n",
                           "click left 100 100\nmove 140 130\nclick left 160 150\nmove 200 200\nkey Esc\n",
                           "click left 100 100\nclick left 160 150\ntype 4\nkey Esc\n"};
  for (const char* e : escapes) {
    Session s;
    writeConfig(s);
    const auto r = expectRepaintChangesNothing(s, kThreeLines + "type OC\n" + click(150, 101) + e, "copy-escape");
    EXPECT_EQ(r.dump["lineCount"], 3) << e;
    EXPECT_EQ(slot(r.dump, 1), kLine1) << e;
  }
}

TEST(ObjectCopy, BandAndHighlightShowWhileTheStepIsSought) {
  Session s;
  writeConfig(s);
  const auto r = runChecked(s, line(100, 100, 200, 100) + "type OC\n" + click(150, 101) + click(100, 120) +
                                   move(100, 200) + replay::shot(s, "band.png") + "key Esc\n");
  const auto band = replay::readPng(s.path("band.png"));
  // Both counts leave out the ends. Columns 101 to 199 make 99 pixels; rows 130 to 180 make 51 and
  // lie well between the reference point at row 120 and the pointer at row 200.
  EXPECT_EQ(band.count(101, 100, 199, 100, 15), 99) << "the picked line in colour 15";
  EXPECT_EQ(band.count(100, 130, 100, 180, 7), 51) << "the band from the reference point down to the pointer";
  EXPECT_EQ(r.screen.count(100, 100, 200, 100, 12), 101) << "back in its own colour";
}

// ---- ED ----

TEST(EraseDrawing, OnlyYesErasesAndNothingCanBeUnerasedAfter) {
  // Y and y erase; the other answers must leave the drawing whole. The UE at the end serves both
  // outcomes: after a refusal it has nothing to add to the three lines, and after a yes it must
  // not bring one back.
  for (const char* answer : {"N", "n", "x", "Y", "y"}) {
    Session s;
    writeConfig(s);
    const bool yes = answer[0] == 'Y' || answer[0] == 'y';
    const auto r = runChecked(s, kThreeLines + "type CI\n" + click(300, 300) + "type 20\nkey Enter\ntype ZA\n" +
                                     replay::texts(s, "flush.json") + "type ED\n" + replay::texts(s, "ask.json") +
                                     "key " + answer + "\ntype UE\n");
    EXPECT_TRUE(replay::hasText(replay::readTexts(s.path("ask.json")), 10, 420, 14, "Erase drawing!! Are you sure?"));
    EXPECT_EQ(r.dump["lineCount"], yes ? 0 : 3) << answer;
    EXPECT_EQ(r.dump["circleCount"], yes ? 0 : 1) << answer;
    if (!yes) continue;
    EXPECT_EQ(r.dump["lineCapacity"], 12000);
    // Besides emptying the tables, a yes puts the view back to zoom 1 with no offset, whatever ZA
    // did before.
    EXPECT_FLOAT_EQ(r.dump["settings"]["zoom"].get<float>(), 1.0f);
    EXPECT_FLOAT_EQ(r.dump["settings"]["offsetX"].get<float>(), 0.0f);
    EXPECT_FLOAT_EQ(r.dump["settings"]["referencePointY"].get<float>(), 400.0f);
    EXPECT_EQ(r.screen.count(1, 15, 638, 406, 12), 0) << "the drawing area is cleared";
    EXPECT_EQ(r.screen.count(1, 15, 638, 406, 7), 0);
  }
}

// The eleventh item is clicked at row 10 * 11 + 9 = 119. The menu route asks the same question, so
// the y key is still needed.
TEST(EraseDrawing, PickedFromTheEditsMenu) {
  Session s;
  writeConfig(s);
  // "Erse dwg" is the Edits menu's 11th item.
  const auto r =
      runChecked(s, kThreeLines + "move 420 14\nclick left 420 14\nmove 420 119\nclick left 420 119\nkey y\n");
  EXPECT_EQ(r.dump["settings"]["lastCommand"], "ED");
  EXPECT_EQ(r.dump["lineCount"], 0);
}

TEST(ObjectEdit, PromptsAsTheUserSeesThem) {
  const struct {
    std::string events;
    // Typed characters are shown after the prompt as they arrive, so typing 5,5 first shows the
    // prompt with 5 and later with 5,5. Steps in between need not be listed.
    std::vector<std::string> prompts;  // shown in colour 14 on the prompt line, in this order
  } cases[] = {
      {"type OE\n" + click(150, 101), {"Locate object to erase"}},
      {"type OM\n" + click(150, 101) + click(120, 120) + "type 5,5\nkey Enter\n",
       {"Locate object to move", "Locate reference point", "Locate new location", "Locate new location 5",
        "Locate new location 5,5"}},
      {"type OC\n" + click(150, 101) + click(120, 120) + "type 5,5\nkey Enter\ntype 2\nkey Enter\n",
       {"Locate object to copy", "Locate reference point", "x and y offset for copy ", "x and y offset for copy 5,5",
        "Enter Number of copies or loc ", "Enter Number of copies or loc 2"}},
  };
  for (const auto& c : cases) {
    Session s;
    writeConfig(s);
    const auto r = runChecked(s, kThreeLines + replay::texts(s, "flush.json") + c.events + replay::texts(s, "t.json"));
    std::vector<std::string> shown;
    for (const auto& t : replay::readTexts(s.path("t.json")))
      if (t.x == 10 && t.y == 420 && t.colour == 14) shown.push_back(t.text);
    auto at = shown.begin();
    for (const auto& p : c.prompts) {
      // The search goes on from the previous match, which is what enforces the order; other texts
      // may come between. Once a prompt is missing, the position stays at the end and the later
      // ones fail as well. Because a match is not stepped over, listing the same prompt twice in a
      // row would not prove that it was shown twice.
      at = std::find(at, shown.end(), p);
      EXPECT_NE(at, shown.end()) << "\"" << p << "\" in order, " << c.events;
    }
  }
}

// ---- in process: unerase below the lines of a loaded block ----

namespace {

// Runs the commands directly in the test process, on the global settings and tables. Both are set
// up afresh before each test, with a capacity small enough to fill by hand. TearDown restores the
// settings but does not rebuild the tables, so a later test in this process must create its own.
class BlockLines : public ::testing::Test {
 protected:
  void SetUp() override {
    db::settings = db::Settings{};
    db::settings.lineCapacity = 10;
    db::createTables();
    platform::display::setMode(640, 480);
    input::pointer = input::PointerState{};
  }
  void TearDown() override { db::settings = db::Settings{}; }
  // Finds the command's row by comparing the text of the code. An unknown code runs nothing and
  // reports nothing, so a mistyped one shows up just in the checks that follow.
  static void run(const char* code) {
    for (const auto& row : edit::objectEditRows())
      if (std::string(row.code) == code) row.run(code);
  }
};

}  // namespace

TEST_F(BlockLines, UneraseNeverTakesABlocksLine) {
  auto& s = db::settings;
  // Two block lines at the top (slots 9 and 10), eight drawing lines below them.
  s.blockLineCount = 2;
  // The block's lines are written straight into the tables, which count from 1, and lineCount is
  // left alone because it covers just the drawing's own lines.
  for (int i = 9; i <= 10; ++i) {
    db::lines.x1[i] = db::lines.y1[i] = 50.0f + static_cast<float>(i);
    db::lines.x2[i] = db::lines.y2[i] = 80.0f;
  }
  // Eight lines fill what the block leaves free: 10 - 2 = 8. A result of 0 from appendLine means
  // that the line was not stored.
  for (int i = 1; i <= 8; ++i) ASSERT_NE(db::appendLine(10.0f * i, 20, 10.0f * i + 5, 30, 12, 1), 0);
  run("ER");
  EXPECT_EQ(s.lineCount, 7);
  run("UE");
  EXPECT_EQ(s.lineCount, 8) << "the erased line comes back";
  // Slot 9 holds nonzero coordinates, so by its contents it could pass for an erased line. The
  // number of block lines has to stop UE here, at 10 - 2 = 8.
  run("UE");
  EXPECT_EQ(s.lineCount, 8) << "slot 9 is the block's";
  // Still 50 + 9, as set above: the block's line was not overwritten either.
  EXPECT_FLOAT_EQ(db::lines.x1[9], 59.0f);
}

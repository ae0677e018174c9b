// The window commands as a draftsman uses them, and their window rules and passes on their own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/database.h"
#include "edit/windowops.h"
#include "edit/windowselect.h"
#include "platform/display.h"
#include "support/drawing.h"
#include "support/replay.h"

using replay::click;
using replay::hasText;
using replay::move;
using replay::Session;
using replay::shot;
using replay::texts;

namespace {

using replay::Drawing;
using replay::load;
using replay::Row;
using replay::rows;

int countOf(const std::vector<Row>& table, const Row& row) {
  int n = 0;
  for (const auto& r : table) n += r == row;
  return n;
}

std::string window(int x1, int y1, int x2, int y2) { return click(x1, y1) + click(x2, y2); }
std::string typed(const std::string& text) { return "type " + text + "\nkey Enter\n"; }

// The final move keeps the crosshair off the drawing.
const std::string kPark = "move 600 390\n";

// Runs the events, then RD, and checks that the screen the command left is the repaint of the tables.
replay::Result runAndRepaint(const Session& s, const std::string& events, const std::string& what) {
  auto r = s.run(events + kPark + shot(s, "after.png") + "type RD\n" + move(600, 391) + kPark);
  EXPECT_EQ(r.status, 0) << what << r.errors;
  // Row 407, the frame's edge, is left out: RD draws it unlike the start-up screen whatever ran before.
  EXPECT_EQ(replay::differingPixels(r.screen, replay::readPng(s.path("after.png")), "windowops_repaint", 0, 14, 639, 406), 0)
      << what;
  return r;
}

const Row kInside = {150, 200, 250, 200, 15, 1};
const Row kBorder = {100, 120, 180, 120, 15, 1};  // its first end on the window's left edge
const Row kHidden = {150, 250, 250, 250, 15, -1};
const Row kHiddenStroke = {160, 230, 170, 230, -1};
const Row kHiddenCircle = {200, 280, 10, -1};
// The window (100, 100)-(300, 300).
const std::string kWindow = window(100, 100, 300, 300);

}  // namespace

// ---- The window rules on their own ----

TEST(WindowSelect, LinesByRule) {
  const edit::Window w{100, 300, 100, 300};
  using edit::Rule;
  struct Case {
    const char* name;
    float x1, y1, x2, y2, layer;
    bool strict, inclusive, perEnd;
  } cases[] = {
      {"inside", 150, 200, 250, 210, 1, true, true, true},
      {"first end on the left edge", 100, 200, 250, 200, 1, false, true, true},
      {"second end on the right edge", 150, 200, 300, 200, 1, false, true, true},
      {"on the top edge", 150, 100, 250, 100, 1, false, true, false},
      {"bottom reached by the first end", 150, 300, 250, 200, 1, false, true, true},
      {"one end outside", 150, 200, 350, 200, 1, false, false, true},
      {"both ends outside", 50, 200, 350, 200, 1, false, false, false},
      {"hidden", 150, 200, 250, 200, -1, false, false, false},
      {"layer 0", 150, 200, 250, 200, 0, false, false, false},
      // x1 against xMin and x2 against xMax only: a reversed line reaching out to the right is taken.
      {"reversed, first end outside", 350, 200, 150, 200, 1, true, true, true},
      {"reversed, second end outside", 250, 200, 50, 200, 1, true, true, true},
      {"reversed, beyond the right edge", 400, 200, 350, 200, 1, false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(edit::lineSelected(w, Rule::Strict, c.x1, c.y1, c.x2, c.y2, c.layer), c.strict) << c.name;
    EXPECT_EQ(edit::lineSelected(w, Rule::Inclusive, c.x1, c.y1, c.x2, c.y2, c.layer), c.inclusive) << c.name;
    EXPECT_EQ(edit::lineSelected(w, Rule::PerEnd, c.x1, c.y1, c.x2, c.y2, c.layer), c.perEnd) << c.name;
  }
}

TEST(WindowSelect, CirclesByCentreAndRulesByCode) {
  const edit::Window w{100, 300, 100, 300};
  using edit::Rule;
  struct Case {
    float cx, cy;
    int layer;
    bool strict, inclusive;
  } cases[] = {
      {200, 200, 1, true, true}, {100, 200, 1, false, true}, {200, 300, 1, false, true},
      {99, 200, 1, false, false}, {200, 200, -1, false, false}, {200, 200, 0, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(edit::circleSelected(w, Rule::Strict, c.cx, c.cy, c.layer), c.strict) << c.cx << "," << c.cy;
    EXPECT_EQ(edit::circleSelected(w, Rule::PerEnd, c.cx, c.cy, c.layer), c.strict) << c.cx << "," << c.cy;
    EXPECT_EQ(edit::circleSelected(w, Rule::Inclusive, c.cx, c.cy, c.layer), c.inclusive) << c.cx << "," << c.cy;
  }
  for (const char* code : {"WM", "WC", "WR", "WX", "WG", "WZ", "RC", "BC"}) EXPECT_EQ(edit::ruleFor(code), Rule::Strict) << code;
  EXPECT_EQ(edit::ruleFor("WO"), Rule::Inclusive);
  EXPECT_EQ(edit::ruleFor("WS"), Rule::PerEnd);
}

TEST(WindowSelect, CornersInAnyOrderGiveTheSortedWorldWindow) {
  db::settings = db::Settings{};
  db::settings.zoom = 2;
  db::settings.offsetX = 10;
  db::settings.offsetY = -5;
  for (const auto& w : {edit::windowFromCorners(100, 300, 40, 60), edit::windowFromCorners(40, 60, 100, 300)}) {
    EXPECT_FLOAT_EQ(w.xMin, 40 / 2.0f - 10);
    EXPECT_FLOAT_EQ(w.xMax, 100 / 2.0f - 10);
    EXPECT_FLOAT_EQ(w.yMin, 60 / 2.0f + 5);
    EXPECT_FLOAT_EQ(w.yMax, 300 / 2.0f + 5);
  }
  db::settings = db::Settings{};
}

TEST(RadialCopy, StepSharesAFullTurnWithTheOriginals) {
  struct Case {
    int copies;
    float sweep, step;
  } cases[] = {{3, 360, 90}, {3, 90, 30}, {1, 360, 180}, {4, 180, 45}, {0, 90, 0}, {-1, 360, 0}};
  for (const auto& c : cases) EXPECT_EQ(edit::radialStep(c.copies, c.sweep), c.step) << c.copies << " " << c.sweep;
}

namespace {
// The tables in this process, empty, and a screen for the passes to draw on.
void freshTables() {
  db::settings = db::Settings{};
  db::createTables();
  platform::display::setMode(640, 480);
}
}  // namespace

TEST(WindowMirror, HalfwayBetweenReferenceAndDestinationCutToThousandths) {
  // The reference at x = 0 and the destination at x = 10 mirror about x = 5; a destination past the
  // third decimal is cut first, so 10.0009 mirrors about the same line.
  for (const float dx : {10.0f, 10.0009f}) {
    freshTables();
    db::appendLine(2, 1, 4, 1, 15, 1);
    const auto report = edit::copyPasses("WR", edit::Window{0, 20, 0, 20}, 0, 0, dx, 0, 1);
    EXPECT_FALSE(report.linesRefused);
    ASSERT_EQ(db::settings.lineCount, 2) << dx;
    EXPECT_EQ(db::lines.x1[2], 6) << dx;
    EXPECT_EQ(db::lines.y1[2], 1) << dx;
    EXPECT_EQ(db::lines.x2[2], 8) << dx;
    EXPECT_EQ(db::lines.y2[2], 1) << dx;
  }
  db::settings = db::Settings{};
  db::createTables();
}

TEST(WindowPasses, RunOverEveryTableAndNeverPastIt) {
  // A full stroke table and a full circle table refuse the copies that do not fit; the tables keep
  // their capacity, and the line copies still land.  A loaded block makes every request for room
  // fail, so the stroke table cannot grow.
  freshTables();
  auto& s = db::settings;
  s.blockCount = 1;
  db::appendLine(10, 10, 20, 10, 15, 1);
  for (int i = 1; i <= s.textStrokeCapacity; ++i) {
    db::strokes.x1[i] = 12;
    db::strokes.y1[i] = 12;
    db::strokes.x2[i] = 14;
    db::strokes.y2[i] = 12;
    db::strokes.layer[i] = 1;
  }
  s.textStrokeCount = s.textStrokeCapacity;
  s.circleCount = s.circleCapacity - 2;
  for (int i = 1; i <= s.circleCount; ++i) {
    db::circles.cx[i] = 15;
    db::circles.cy[i] = 15;
    db::circles.radius[i] = 1;
    db::circles.layer[i] = 1;
  }
  const auto report = edit::copyPasses("WC", edit::Window{0, 50, 0, 50}, 0, 0, 0, 30, 2);
  EXPECT_FALSE(report.linesRefused);
  EXPECT_TRUE(report.strokesRefused);
  EXPECT_TRUE(report.circlesRefused);
  EXPECT_EQ(s.lineCount, 3);
  EXPECT_EQ(s.textStrokeCount, s.textStrokeCapacity);
  EXPECT_EQ(s.circleCount, s.circleCapacity - 1);  // 299 circles at most
  EXPECT_EQ(db::lines.y1[3], 70);
  db::settings = db::Settings{};
  db::createTables();
}

// ---- The commands, end to end ----

TEST(WindowCommands, BorderAndHiddenItemsAreLeftAloneAndTheScreenIsTheRepaint) {
  struct Case {
    const char* code;
    std::string steps;  // after the window
    int lineCount;
    bool borderTaken;  // only WO takes a line on the border
  } cases[] = {
      {"WM", click(120, 260) + click(130, 270), 3, false},
      {"WC", click(120, 260) + click(130, 270) + typed("1"), 4, false},
      {"WR", click(120, 260) + click(140, 260), 4, false},
      {"WX", click(120, 260) + click(130, 270) + typed("1"), 6, false},
      {"WG", "click right 200 330\n" + typed("1"), 3, false},
      {"WZ", click(200, 200) + typed("2") + typed("0"), 3, false},
      {"WO", click(200, 200) + typed("90"), 3, true},
      {"RC", click(200, 200) + typed("1") + typed("90"), 4, false},
  };
  Drawing d;
  d.lines = {kInside, kBorder, kHidden};
  d.strokes = {kHiddenStroke};
  d.circles = {kHiddenCircle};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    Session s;
    const auto r = runAndRepaint(s, load(s, d) + "type " + c.code + "\n" + kWindow + c.steps, c.code);
    const auto lines = rows(r.dump["lines"]);
    EXPECT_EQ(r.dump["lineCount"], c.lineCount);
    EXPECT_EQ(countOf(lines, kBorder), c.borderTaken ? 0 : 1);
    EXPECT_EQ(countOf(lines, kHidden), 1);
    EXPECT_EQ(lines[2], kHidden) << "the hidden line keeps its slot";
    // Worked on in place, or copied with the original left as it was.
    if (c.lineCount == 3) EXPECT_NE(lines[0], kInside);
    else EXPECT_EQ(lines[0], kInside);
    EXPECT_EQ(rows(r.dump["strokes"]), std::vector<Row>{kHiddenStroke});
    EXPECT_EQ(rows(r.dump["circles"]), std::vector<Row>{kHiddenCircle});
    EXPECT_EQ(r.dump["settings"]["drawingChanged"], -1);
  }
}

TEST(WindowCommands, PromptsAndTitles) {
  struct Case {
    const char* code;
    const char* title;
    std::string steps;
    std::vector<const char*> prompts;
  } cases[] = {
      {"WM", "WM-Window Move", click(120, 260) + "type 5\n", {"Locate reference point", "Locate move destination", "Locate move destination 5"}},
      {"WC", "WC-Window Copy", click(120, 260) + typed("5") + "type 2\n", {"Locate copy destination", "Locate copy destination 5", "Enter Number of copies 2"}},
      {"WX", "WX-Window Extend", click(120, 260) + typed("5") + "type 2\n", {"Locate copy destination", "Enter Number of copies 2"}},
      {"WR", "WR-Window Mirror", click(120, 260) + "type 5\n", {"Locate copy destination 5"}},
      {"WS", "WS-Window Stretch", click(120, 260) + "type 5\n", {"Locate copy destination 5"}},
      {"WO", "WO-Window Rotate", click(120, 260) + "type 5\n", {"Input angle to rotate 5"}},
      {"WZ", "WZ-Window Resize", click(120, 260) + typed("5") + "type 3\n", {"Input x scale factor 5", "Input y scale factor 3"}},
      {"RC", "RC-Radial Copy", click(120, 260) + typed("5") + "type 3\n", {"Enter Number of copies 5", "Thru how many degrees (360) 3"}},
      {"WG", "WG-Window Change", "type 2\n", {"Change line 1=color 2=type", "Change line 1=color 2=type2"}},
      {"WG", "WG-Window Change", "click right 200 330\ntype 0\n", {"(0)=solid, (1)=dashed, (L)=like 0"}},
  };
  Drawing d;
  d.lines = {kInside};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + c.steps);
    Session s;
    const auto r = s.run(load(s, d) + texts(s, "flush.json") + "type " + c.code + "\n" + texts(s, "title.json") + kWindow +
                         c.steps + texts(s, "t.json") + "key Esc\n" + kPark);
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(hasText(replay::readTexts(s.path("title.json")), 10, 412, 14, std::string("Enter Command ") + c.title));
    const auto t = replay::readTexts(s.path("t.json"));
    for (const char* p : c.prompts) EXPECT_TRUE(hasText(t, 10, 420, 14, p)) << p;
    EXPECT_EQ(rows(r.dump["lines"]), std::vector<Row>{kInside}) << "Escape at the last prompt changes nothing";
  }
}

TEST(WindowCommands, EscapeAtAnyPromptLeavesTheTablesAsTheyWere) {
  Drawing d;
  d.lines = {kInside, {150, 350, 250, 380, 11.204f, 1}};
  d.strokes = {{160, 220, 170, 220, 1}};
  d.circles = {{200, 160, 15, 1}};
  const std::string ref = click(120, 260);
  const std::string dest = click(130, 270);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"WM", ""},                              // first corner
      {"WC", click(100, 100)},                 // second corner
      {"WM", kWindow},                         // reference point
      {"WM", kWindow + "type x\n"},            // other keys are ignored at the reference
      {"WM", kWindow + ref},                   // destination
      {"WC", kWindow + ref + "type 5,5\n"},    // typed destination
      {"WC", kWindow + ref + dest},            // number of copies
      {"WX", kWindow + ref + dest + "type 2\n"},
      {"WR", kWindow + ref},
      {"WS", kWindow + ref + "type 1\n"},
      {"WO", kWindow + ref},                   // angle
      {"WZ", kWindow + ref},                   // x factor
      {"WZ", kWindow + ref + typed("2")},      // y factor
      {"RC", kWindow + ref},                   // number of copies
      {"RC", kWindow + ref + typed("3")},      // sweep
      {"WG", kWindow},                         // colour or type
      {"WG", kWindow + "type 1\n"},            // the typed choice
      {"WG", kWindow + "click left 200 330\n"},   // the palette
      {"WG", kWindow + "click right 200 330\n"},  // the line type
      {"WG", kWindow + "click right 200 330\n" + typed("L")},  // the line to take the type from
  };
  for (const auto& [code, steps] : cases) {
    SCOPED_TRACE(code + " " + steps);
    Session s;
    const auto r = runAndRepaint(s, load(s, d) + "type " + code + "\n" + steps + "key Esc\n", code);
    EXPECT_EQ(rows(r.dump["lines"]), d.lines);
    EXPECT_EQ(rows(r.dump["strokes"]), d.strokes);
    EXPECT_EQ(rows(r.dump["circles"]), d.circles);
    EXPECT_EQ(r.dump["settings"]["currentColour"], 15);
    EXPECT_EQ(r.dump["settings"]["buttonState"], 0);
  }
}

TEST(WindowCopy, ThreeCopiesAlongTheStepAreNotCopiedAgain) {
  // The window holds the copies too: only what was there before the first copy is copied.
  Drawing d;
  d.lines = {{100, 200, 150, 200, 14.204f, 2}};
  d.strokes = {{100, 220, 104, 230, 1}};
  d.circles = {{120, 300, 5, 1}};
  Session s;
  const auto r = runAndRepaint(s, load(s, d) + "type WC\n" + window(50, 50, 400, 400) + click(60, 60) + typed("10,0") + typed("3"), "WC");
  EXPECT_EQ(rows(r.dump["lines"]), (std::vector<Row>{{100, 200, 150, 200, 14.204f, 2},
                                                     {110, 200, 160, 200, 14.204f, 2},
                                                     {120, 200, 170, 200, 14.204f, 2},
                                                     {130, 200, 180, 200, 14.204f, 2}}));
  EXPECT_EQ(rows(r.dump["strokes"]), (std::vector<Row>{{100, 220, 104, 230, 1}, {110, 220, 114, 230, 1},
                                                       {120, 220, 124, 230, 1}, {130, 220, 134, 230, 1}}));
  EXPECT_EQ(rows(r.dump["circles"]), (std::vector<Row>{{120, 300, 5, 1}, {130, 300, 5, 1}, {140, 300, 5, 1}, {150, 300, 5, 1}}));
}

TEST(WindowCopy, CountsRoundHalvesToEvenAndNothingForNone) {
  struct Case {
    const char* count;
    int lines;
  } cases[] = {{"2.5", 3}, {"3.5", 5}, {"0", 1}, {"-2", 1}, {"abc", 1}};
  Drawing d;
  d.lines = {kInside};
  for (const auto& c : cases) {
    Session s;
    const auto r = s.run(load(s, d) + "type WC\n" + kWindow + click(120, 260) + click(120, 262) + typed(c.count) + kPark);
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.dump["lineCount"], c.lines) << c.count;
  }
}

TEST(WindowMove, MovesLinesStrokesAndCirclesInPlace) {
  Drawing d;
  d.lines = {{150, 200, 250, 200, 10, 1}, {260, 150, 140, 180, 12, 3}, {350, 200, 380, 200, 9, 1}};
  d.strokes = {{160, 220, 165, 230, 1}, {330, 220, 335, 230, 1}};
  d.circles = {{200, 250, 20, 1}, {350, 250, 20, 1}};
  Session s;
  // The destination by a typed offset: 20 right and 10 up from the reference.
  const auto r = runAndRepaint(s, load(s, d) + "type WM\n" + kWindow + click(110, 110) + typed("20,10"), "WM");
  EXPECT_EQ(rows(r.dump["lines"]),
            (std::vector<Row>{{170, 190, 270, 190, 10, 1}, {280, 140, 160, 170, 12, 3}, {350, 200, 380, 200, 9, 1}}));
  EXPECT_EQ(rows(r.dump["strokes"]), (std::vector<Row>{{180, 210, 185, 220, 1}, {330, 220, 335, 230, 1}}));
  EXPECT_EQ(rows(r.dump["circles"]), (std::vector<Row>{{220, 240, 20, 1}, {350, 250, 20, 1}}));
}

TEST(WindowMirror, AboutTheLinesHalfwayToTheDestination) {
  struct Case {
    const char* name;
    std::string destination;
    Row line, stroke, circle;
  } cases[] = {
      // The reference (100, 200): 10 to the right mirrors about x = 105 only.
      {"horizontal", typed("10,0"), {106, 150, 108, 150, 15, 1}, {106, 170, 108, 175, 1}, {60, 300, 5, 1}},
      // 10 right and 10 up: about x = 105 and y = 195, a half turn about their crossing.
      {"diagonal", typed("10,10"), {106, 240, 108, 240, 15, 1}, {106, 220, 108, 215, 1}, {60, 90, 5, 1}},
      // Straight down by a click: about y = 210 only.
      {"vertical", click(100, 220), {102, 270, 104, 270, 15, 1}, {102, 245, 104, 250, 1}, {150, 120, 5, 1}},
  };
  Drawing d;
  d.lines = {{104, 150, 102, 150, 15, 1}};  // stored reversed: the mirrored copy is normalised
  d.strokes = {{102, 175, 104, 170, 1}};
  d.circles = {{150, 300, 5, 1}};
  for (const auto& c : cases) {
    Session s;
    const auto r = runAndRepaint(s, load(s, d) + "type WR\n" + window(90, 140, 200, 320) + click(100, 200) + c.destination, c.name);
    EXPECT_EQ(rows(r.dump["lines"]), (std::vector<Row>{d.lines[0], c.line})) << c.name;
    EXPECT_EQ(rows(r.dump["strokes"]), (std::vector<Row>{d.strokes[0], c.stroke})) << c.name;
    EXPECT_EQ(rows(r.dump["circles"]), (std::vector<Row>{d.circles[0], c.circle})) << c.name;
  }
}

TEST(WindowExtend, EachCopyIsJoinedToItsSourceLine) {
  Drawing d;
  d.lines = {{100, 200, 150, 200, 13, 2}};
  d.strokes = {{110, 210, 115, 215, 1}};
  Session s;
  const auto r = runAndRepaint(s, load(s, d) + "type WX\n" + window(90, 150, 200, 250) + click(95, 240) + typed("0,20") + typed("2"), "WX");
  EXPECT_EQ(rows(r.dump["lines"]), (std::vector<Row>{{100, 200, 150, 200, 13, 2},
                                                     {100, 180, 150, 180, 13, 2},
                                                     {100, 180, 100, 200, 13, 2},
                                                     {150, 180, 150, 200, 13, 2},
                                                     {100, 160, 150, 160, 13, 2},
                                                     {100, 160, 100, 200, 13, 2},
                                                     {150, 160, 150, 200, 13, 2}}));
  // Strokes are copied without joining lines.
  EXPECT_EQ(rows(r.dump["strokes"]), (std::vector<Row>{{110, 210, 115, 215, 1}, {110, 190, 115, 195, 1}, {110, 170, 115, 175, 1}}));
}

namespace {
// `fill` copies of a far line outside the window, then the line to work on, at slot fill + 1.
Drawing nearlyFullLines(int fill) {
  Drawing d;
  d.lines.assign(static_cast<std::size_t>(fill), Row{500, 380, 520, 380, 15, 1});
  d.lines.push_back({100, 200, 150, 200, 15, 1});
  return d;
}
}  // namespace

TEST(WindowExtend, JoiningLinesNeedTwoFreeSlots) {
  struct Case {
    int fill, lineCount;
    bool joined;
  } cases[] = {
      {11996, 12000, true},   // the copy and both joins fit exactly
      {11997, 11999, false},  // one slot would be left: both joins are skipped
      {11998, 12000, false},  // the copy takes the last slot
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fill);
    Session s;
    const auto r = runAndRepaint(s, load(s, nearlyFullLines(c.fill)) + "type WX\n" + window(90, 150, 200, 250) + click(95, 240) +
                                     typed("0,20") + typed("1") + texts(s, "t.json"),
                                 "WX full");
    EXPECT_EQ(r.dump["lineCount"], c.lineCount);
    const auto lines = rows(r.dump["lines"]);
    EXPECT_EQ(lines[static_cast<std::size_t>(c.fill) + 1], (Row{100, 180, 150, 180, 15, 1}));
    EXPECT_EQ(hasText(replay::readTexts(s.path("t.json")), 10, 452, 15, "No room for joining lines"), !c.joined);
  }
}

TEST(WindowCopy, AFullTableStopsThePassAndSaysSo) {
  struct Case {
    const char* name;
    Drawing drawing;
    const char* message;
    int lines, strokes, circles;
  };
  Drawing lines = nearlyFullLines(11998);  // 11999 lines: one copy fits
  // 999 strokes: one copy fits.  The lines outside the window leave the capacity manager no 250 slots
  // to move to the text, so the stroke table stays full.
  Drawing strokes;
  strokes.lines.assign(11800, Row{500, 380, 520, 380, 15, 1});
  strokes.strokes.assign(998, Row{500, 380, 505, 385, 1});
  strokes.strokes.push_back({110, 210, 115, 215, 1});
  Drawing circles;
  circles.circles.assign(296, Row{500, 380, 3, 1});
  circles.circles.push_back({120, 200, 5, 1});  // 297 circles: two copies fit
  const Case cases[] = {
      {"lines", lines, "Out of memory for lines", 12000, 0, 0},
      {"strokes", strokes, "Out of memory for text", 11800, 1000, 0},
      {"circles", circles, "Out of memory for circles", 0, 0, 299},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    const auto r = runAndRepaint(s, load(s, c.drawing) + "type WC\n" + window(90, 150, 200, 250) + click(95, 240) + typed("0,20") +
                                     typed("3") + move(600, 380) + texts(s, "t.json"),
                                 c.name);
    EXPECT_EQ(r.dump["lineCount"], c.lines);
    EXPECT_EQ(r.dump["textStrokeCount"], c.strokes);
    EXPECT_EQ(r.dump["circleCount"], c.circles);
    EXPECT_EQ(r.dump["lineCapacity"], 12000);
    EXPECT_EQ(r.dump["textStrokeCapacity"], 1000);
    const auto t = replay::readTexts(s.path("t.json"));
    EXPECT_TRUE(hasText(t, 10, 452, 15, c.message));
    EXPECT_TRUE(hasText(t, 10, 452, 0, c.message)) << "and wiped again";
  }
}

TEST(RadialCopy, CopiesAtEvenStepsAboutTheReference) {
  struct Case {
    const char* copies;
    const char* sweep;
    std::vector<Row> expected;  // the copies, after the original
  } cases[] = {
      {"3", "360", {{200, 200, 200, 150, 12, 1}, {150, 200, 200, 200, 12, 1}, {200, 200, 200, 250, 12, 1}}},
      {"3", "0", {{200, 200, 200, 150, 12, 1}, {150, 200, 200, 200, 12, 1}, {200, 200, 200, 250, 12, 1}}},
      {"3", "90", {{200, 200, 200 + 50 * std::sqrt(3.0f) / 2, 175, 12, 1}, {200, 200, 225, 200 - 50 * std::sqrt(3.0f) / 2, 12, 1},
                   {200, 200, 200, 150, 12, 1}}},
  };
  Drawing d;
  d.lines = {{200, 200, 250, 200, 12, 1}};
  d.circles = {{230, 200, 4, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.copies) + " through " + c.sweep);
    Session s;
    const auto r = runAndRepaint(s, load(s, d) + "type RC\n" + window(150, 150, 300, 300) + click(200, 200) + typed(c.copies) +
                                     typed(c.sweep),
                                 "RC");
    const auto lines = rows(r.dump["lines"]);
    ASSERT_EQ(lines.size(), 4u);
    for (std::size_t k = 0; k < 3; ++k)
      for (std::size_t v = 0; v < 6; ++v) EXPECT_FLOAT_EQ(lines[k + 1][v], c.expected[k][v]) << "copy " << k + 1 << " value " << v;
    const auto circles = rows(r.dump["circles"]);
    ASSERT_EQ(circles.size(), 4u);
    // The circle's centre goes round with the line's far end, at three fifths of its distance.
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_NEAR(circles[k + 1][0], 200 + (c.expected[k][2] + c.expected[k][0] - 400) * 0.6f, 1e-3) << k;
      EXPECT_NEAR(circles[k + 1][1], 200 + (c.expected[k][3] + c.expected[k][1] - 400) * 0.6f, 1e-3) << k;
      EXPECT_EQ(circles[k + 1][2], 4);
    }
  }
}

TEST(RadialCopy, AFullLineTableSaysOutOfMemoryForText) {
  Session s;
  const auto r = runAndRepaint(s, load(s, nearlyFullLines(11998)) + "type RC\n" + window(90, 150, 200, 250) + click(100, 200) +
                                   typed("3") + typed("90") + texts(s, "t.json"),
                               "RC full");
  EXPECT_EQ(r.dump["lineCount"], 12000);
  EXPECT_TRUE(hasText(replay::readTexts(s.path("t.json")), 10, 452, 15, "Out of memory for text"));
}

TEST(WindowRotate, TakesTheBorderAndTurnsAboutTheReference) {
  Drawing d;
  d.lines = {{150, 200, 250, 200, 15, 1}, {100, 150, 100, 250, 14, 1}};  // the second on the window's left edge
  d.strokes = {{210, 220, 210, 240, 1}};
  d.circles = {{230, 150, 6, 1}};
  Session s;
  const auto r = runAndRepaint(s, load(s, d) + "type WO\n" + kWindow + click(200, 200) + typed("90"), "WO");
  // A quarter turn counter-clockwise on the screen; each line normalised.
  EXPECT_EQ(rows(r.dump["lines"]), (std::vector<Row>{{200, 250, 200, 150, 15, 1}, {150, 300, 250, 300, 14, 1}}));
  EXPECT_EQ(rows(r.dump["strokes"]), (std::vector<Row>{{220, 190, 240, 190, 1}}));
  EXPECT_EQ(rows(r.dump["circles"]), (std::vector<Row>{{150, 170, 6, 1}}));
}

TEST(WindowResize, FactorsAboutTheReference) {
  struct Case {
    const char* fx;
    const char* fy;
    Row line, stroke, circle;
  } cases[] = {
      // fy = 0 takes fx: both directions by 2.
      {"2", "0", {190, 300, 230, 320, 15, 1}, {210, 340, 220, 360, 1}, {290, 260, 10, 1}},
      // fx = 0 becomes 1.
      {"0", "3", {150, 400, 170, 430, 15, 1}, {160, 460, 165, 490, 1}, {200, 340, 5, 1}},
      // A negative factor leaves x1 > x2 and the radius as large as it was.
      {"-1", "1", {70, 200, 50, 210, 15, 1}, {60, 220, 55, 230, 1}, {20, 180, 5, 1}},
  };
  Drawing d;
  d.lines = {{150, 200, 170, 210, 15, 1}};
  d.strokes = {{160, 220, 165, 230, 1}};
  d.circles = {{200, 180, 5, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.fx) + ", " + c.fy);
    Session s;
    const auto r = runAndRepaint(s, load(s, d) + "type WZ\n" + window(120, 150, 250, 250) + click(110, 100) + typed(c.fx) + typed(c.fy),
                                 "WZ");
    EXPECT_EQ(rows(r.dump["lines"]), std::vector<Row>{c.line});
    EXPECT_EQ(rows(r.dump["strokes"]), std::vector<Row>{c.stroke});
    EXPECT_EQ(rows(r.dump["circles"]), std::vector<Row>{c.circle});
  }
}

TEST(WindowStretch, MovesOnlyTheEndsInsideTheWindow) {
  Drawing d;
  d.lines = {{100, 200, 300, 200, 15, 1},   // its second end inside: stretched
             {260, 230, 280, 230, 11, 1},   // both ends inside: moved whole
             {320, 160, 200, 160, 10, 1},   // reversed, its first end inside: stays reversed
             {280, 240, 290, 240, 9, -1}};  // hidden
  d.strokes = {{330, 220, 335, 230, 1}, {100, 300, 290, 300, 1}};
  d.circles = {{300, 220, 8, 1}, {300, 240, 4, -1}};
  Session s;
  const auto r = runAndRepaint(s, load(s, d) + "type WS\n" + window(250, 150, 350, 250) + click(300, 200) + typed("0,20"), "WS");
  EXPECT_EQ(rows(r.dump["lines"]), (std::vector<Row>{{100, 200, 300, 180, 15, 1},
                                                     {260, 210, 280, 210, 11, 1},
                                                     {320, 140, 200, 160, 10, 1},
                                                     {280, 240, 290, 240, 9, -1}}));
  EXPECT_EQ(rows(r.dump["strokes"]), (std::vector<Row>{{330, 200, 335, 210, 1}, {100, 300, 290, 300, 1}}));
  // A hidden circle stays where it is and out of sight.
  EXPECT_EQ(rows(r.dump["circles"]), (std::vector<Row>{{300, 200, 8, 1}, {300, 240, 4, -1}}));
}

TEST(WindowChange, ColourOrLineTypeOfTheLinesInside) {
  const Row outsideDashed = {320, 350, 400, 350, 6.204f, 1};
  const Row outsideSolid = {320, 370, 400, 370, 6, 1};
  struct Case {
    const char* name;
    std::string steps;
    float attr1, attr2;  // of the two lines inside, 14 and 11.204 before
  } cases[] = {
      // Colour 9 from the palette: each line keeps its line type.
      {"palette", "click left 200 330\n" + move(500, 10 * 9 + 9) + "press left\nrelease left\n", 9, 9.204f},
      {"typed 1, then L for a line's colour", "type 1\nkey Enter\ntype L\n" + click(360, 350), 6, 6.204f},
      {"dashed", "click right 200 330\n" + typed("1"), 14.204f, 11.204f},
      {"solid, typed 2", "type 2\nkey Enter\n" + typed("0"), 14, 11},
      {"like a dashed line", "click right 200 330\n" + typed("l") + click(360, 350), 14.204f, 11.204f},
      {"like a solid line", "click right 200 330\n" + typed("L") + click(360, 370), 14, 11},
      // A value above 1 is asked again; a negative one is taken by its size.
      {"asked again", "click right 200 330\n" + typed("2") + typed("-1"), 14.204f, 11.204f},
  };
  Drawing d;
  d.lines = {{150, 200, 250, 200, 14, 1}, {150, 220, 250, 240, 11.204f, 1}, outsideDashed, outsideSolid};
  d.strokes = {{160, 260, 165, 270, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    const auto r = runAndRepaint(s, load(s, d) + "type WG\n" + kWindow + c.steps, c.name);
    const auto lines = rows(r.dump["lines"]);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_FLOAT_EQ(lines[0][4], c.attr1);
    EXPECT_FLOAT_EQ(lines[1][4], c.attr2);
    EXPECT_EQ(lines[2], outsideDashed);
    EXPECT_EQ(lines[3], outsideSolid);
    EXPECT_EQ(rows(r.dump["strokes"]), d.strokes);
    EXPECT_EQ(r.dump["settings"]["currentColour"], 15) << "the colour of new lines stays";
  }
}

TEST(WindowCommands, PickedFromTheMenusAsTyped) {
  // Window menu "Copy" (row 3) and Draw menu "Rad copy" (row 12) run the same dialogue as typed codes.
  auto openAt = [](int column) { return move(column, 14) + click(column, 14); };
  auto itemY = [](int row) { return 10 * row + 9; };
  Drawing d;
  d.lines = {kInside};
  d.circles = {{200, 150, 6, 1}};
  const std::string copySteps = kWindow + click(120, 260) + typed("5,5") + typed("2");
  const std::string radialSteps = kWindow + click(200, 200) + typed("3") + typed("360");
  struct Case {
    std::string typed, picked;
  } cases[] = {
      {"type WC\n" + copySteps, openAt(300) + move(310, itemY(3)) + click(310, itemY(3)) + copySteps},
      {"type RC\n" + radialSteps, openAt(470) + move(480, itemY(12)) + click(480, itemY(12)) + radialSteps},
  };
  for (const auto& c : cases) {
    Session a, b;
    const auto t = a.run(load(a, d) + c.typed + kPark);
    const auto p = b.run(load(b, d) + c.picked + kPark);
    ASSERT_EQ(t.status, 0) << t.errors;
    ASSERT_EQ(p.status, 0) << p.errors;
    ASSERT_GT(t.dump["lineCount"].get<int>(), 1);
    EXPECT_EQ(p.dump["lines"], t.dump["lines"]);
    EXPECT_EQ(p.dump["circles"], t.dump["circles"]);
  }
}

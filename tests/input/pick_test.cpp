// Right-click nearest ends, picking and the snap commands NP, SM, SC, SI, S= and S+, as a user drives them.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "support/replay.h"

using replay::hasText;
using replay::Session;

namespace {

// Replays scripts of mouse and key events through the program and checks which point each snap
// yields. A script usually starts with Enter, stores some lines with line(), then gives the
// command and its clicks; Session::run returns the final dump, the beeps and the screen. Lines are
// dumped in the order drawn, so the segment under test follows the prepared ones, and hasEnd and
// otherEnd read it whichever end was stored first. Prompts are gone by the end of a run, so
// "texts" events save them midway for readTexts.
float f(const nlohmann::json& j) { return j.get<float>(); }

// One stored line, drawn as a chain of one segment.
std::string line(int x1, int y1, int x2, int y2) {
  // The middle click ends the chain. Without it the first click of the next line() would draw a
  // joining segment and shift the indexes the tests rely on.
  return "click left " + std::to_string(x1) + " " + std::to_string(y1) + "\nclick left " + std::to_string(x2) + " " +
         std::to_string(y2) + "\nclick middle\n";
}

// Keeps the crosshair and the rubber band away from the pixels the tests look at.  A move that comes while the
// program waits for a button to be let go is taken only at its next poll, hence the second one.
const std::string kPark = "move 600 390\nmove 601 390\n";

// Coordinates are floats because a snap can land between pixels, as at 150.5. They are compared
// with ==, which suits expected values a float holds exactly.
struct End {
  float x, y;
};

// The end of a stored line that is not `known` (lines are stored left end first, so either may be it).
End otherEnd(const nlohmann::json& l, End known) {
  // If neither end is `known`, the first stored end comes back as if it were the other one, so
  // callers assert hasEnd before they call this.
  if (f(l[0]) == known.x && f(l[1]) == known.y) return {f(l[2]), f(l[3])};
  return {f(l[0]), f(l[1])};
}

// Both coordinates must match at the same end: a line (400,200)-(100,380) does not have the end
// (400,380).
bool hasEnd(const nlohmann::json& l, End e) {
  return (f(l[0]) == e.x && f(l[1]) == e.y) || (f(l[2]) == e.x && f(l[3]) == e.y);
}

// Later matches overwrite earlier ones, so the result is the newest read-out saved. Texts in other
// colours are passed over, among them colour 0, in which texts are wiped. The result is empty if
// no read-out was drawn.
std::string lastReadout(const std::string& textsFile) {
  std::string last;
  for (const auto& t : replay::readTexts(textsFile))
    if (t.x == 2 && t.y == 471 && t.colour == 14) last = t.text;
  return last;
}

}  // namespace

// ---- The right button and NP ----

// Five lines: (100,200)-(150,200); a vertical one drawn upward, kept as (300,300)-(300,100); (450,250)-(510,250);
// (507,257)-(560,330); (150,300)-(200,350).
const std::string kEnds = "key Enter\n" + line(100, 200, 150, 200) + line(300, 300, 300, 100) +
                          line(450, 250, 510, 250) + line(507, 257, 560, 330) + line(150, 300, 200, 350);

TEST(NearestEnd, ARightClickStartsTheChainAtTheNearestEnd) {
  // Distance is |dx| + |dy|. From (500,250) the end (510,250) is 10 away and (507,257) is 14,
  // although a straight line would give about 9.9 for the second. From (300,200) both ends of the
  // vertical line are 100 away and its stored start wins; from (150,250) the ends (150,200) and
  // (150,300) are both 50 away and the lower slot wins.
  struct Case {
    const char* what;
    int x, y;
    End expected;
  } cases[] = {
      {"the end next to the click", 160, 205, {150, 200}},
      {"a start and an end at the same distance: the start", 300, 200, {300, 300}},
      {"measured along the axes, not straight", 500, 250, {510, 250}},  // (507, 257) is nearer in a straight line
      {"two slots at the same distance: the lower one", 150, 250, {150, 200}},
  };
  for (const auto& c : cases) {
    Session s;
    // The snapped point is made visible by drawing on from it: the left click at (400,380) stores
    // a sixth line whose other end is the snap.
    const auto r = s.run(kEnds + "click right " + std::to_string(c.x) + " " + std::to_string(c.y) +
                         "\nclick left 400 380\n" + kPark);
    ASSERT_EQ(r.status, 0) << c.what << r.errors;
    ASSERT_EQ(r.dump["lineCount"], 6) << c.what;
    const auto& l = r.dump["lines"][5];
    ASSERT_TRUE(hasEnd(l, {400, 380})) << c.what << l;
    const End e = otherEnd(l, {400, 380});
    EXPECT_EQ(e.x, c.expected.x) << c.what;
    EXPECT_EQ(e.y, c.expected.y) << c.what;
  }
}

TEST(NearestEnd, TheSnappedEndBecomesTheReferenceEvenWhenTheMouseMovesOn) {
  // The mouse moves away at once after the release; the read-out still counts from the end snapped to.
  Session s;
  // The move is sent twice for the same reason as in kPark, so the read-out has followed the mouse
  // before the texts are saved.
  const auto r = s.run(kEnds + "click right 160 205\nmove 190 160\nmove 190 160\ntexts " + s.path("t.json") + "\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.dump["settings"]["referencePointX"], 150);
  EXPECT_EQ(r.dump["settings"]["referencePointY"], 200);
  EXPECT_EQ(r.dump["settings"]["anchorPointX"], 150);
  EXPECT_EQ(r.dump["settings"]["anchorPointY"], 200);
  // From (150,200) to (190,160) is 40 each way, or 3'-4". Counted from the click at (160,205) it
  // would be 30 and 45, so the text tells the two apart.
  EXPECT_EQ(lastReadout(s.path("t.json")), "x 3'-4\"  y 3'-4\"");
}

TEST(NearestEnd, ARightClickEndsTheSegmentInProgress) {
  Session s;
  // From (495,245) the end (510,250) is 15 + 5 = 20 away and (507,257) is 12 + 12 = 24, so the
  // segment must finish at (510,250).
  const auto r = s.run(kEnds + "click left 400 380\nclick right 495 245\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_EQ(r.dump["lineCount"], 6);
  const auto& l = r.dump["lines"][5];
  EXPECT_TRUE(hasEnd(l, {400, 380})) << l;
  EXPECT_TRUE(hasEnd(l, {510, 250})) << l;
  // The chain stays open after the snap and can go on from the new end.
  EXPECT_EQ(r.dump["settings"]["pointState"], 1);
}

TEST(NearestEnd, AnEndPastTheRightEdgePutsThePointerJustInside) {
  // A typed offset draws past the screen's right edge to (700, 200); the pointer cannot follow the snap there.
  Session s;
  // The offset 200,0 from x 500 stores the end at 700. From the click at x 639 that end is 61 away
  // and the start 139, so the snap takes the end off the screen.
  const auto r = s.run(
      "key Enter\nclick left 500 200\ntype 200,0\nkey Enter\nrelease left\nclick middle\n"
      "click right 639 200\nctrl up\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.dump["settings"]["anchorPointX"], 700);
  EXPECT_EQ(r.dump["settings"]["referencePointX"], 700);
  // Anchor and reference keep the true 700 while the cursor is held 15 pixels inside the last
  // column, at 624.
  EXPECT_EQ(r.dump["settings"]["cursorX"], 639 - 15);
  EXPECT_EQ(r.dump["settings"]["cursorY"], 200);
}

TEST(NearestEnd, WithoutLinesARightClickPlacesNothing) {
  Session s;
  // With no end to snap to, the click must not fall back to an ordinary point at (200,200), which
  // would open a chain and change pointState.
  const auto r = s.run("key Enter\nclick right 200 200\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.dump["lineCount"], 0);
  EXPECT_EQ(r.dump["settings"]["pointState"], 0);
  EXPECT_EQ(r.dump["settings"]["snapPointX"], 0);
}

TEST(NearestEnd, NPAsksForThePointThenSnaps) {
  Session s;
  // The chain is already open at (400,380) when NP is typed, so the next left click answers the
  // prompt. The segment ends at (150,200), the end nearest to the click, not at (160,205).
  const auto r = s.run(kEnds + "click left 400 380\ntype NP\ntexts " + s.path("ask.json") +
                       "\nclick left 160 205\ntexts " + s.path("done.json") + "\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(hasText(replay::readTexts(s.path("ask.json")), 10, 420, 14, "Locate nearest point"));
  // Wiping a prompt shows up as the same text drawn again at the same place in colour 0.
  EXPECT_TRUE(hasText(replay::readTexts(s.path("done.json")), 10, 420, 0, "Locate nearest point"));
  ASSERT_EQ(r.dump["lineCount"], 6);
  EXPECT_TRUE(hasEnd(r.dump["lines"][5], {150, 200})) << r.dump["lines"][5];
  EXPECT_TRUE(hasEnd(r.dump["lines"][5], {400, 380})) << r.dump["lines"][5];
}

TEST(NearestEnd, EscapeAtNPLeavesNoPoint) {
  Session s;
  const auto r = s.run(kEnds + "type NP\nkey Esc\ntexts " + s.path("t.json") + "\nclick left 400 380\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(hasText(replay::readTexts(s.path("t.json")), 10, 420, 0, "Locate nearest point"));
  // The click after Esc places one point, which stores no line, so the count stays at the five
  // lines of kEnds. A sixth would mean that Esc had left a point behind.
  EXPECT_EQ(r.dump["lineCount"], 5);
  // The next click is an ordinary first point.
  EXPECT_EQ(r.dump["settings"]["anchorPointX"], 400);
  EXPECT_EQ(r.dump["settings"]["anchorPointY"], 380);
}

// ---- Picking, seen through SM ----

TEST(Picking, TheLineWithTheShortestDetourIsPicked) {
  // The detour is the way from one end of the line to the click and on to the other end. For the
  // click at (600,50) it is about 828 by the long line and 949 by the short one, so the long line
  // is picked although it lies lower on the screen. Crossing lines of equal length tie at
  // (225,225), and swapping their order must swap the winner.
  struct Case {
    const char* what;
    std::string lines;
    int x, y;
    End midpoint;  // of the line that must be picked
  } cases[] = {
      // Both lines pass through the click: the lower slot wins.
      {"two lines crossing at the click", line(100, 100, 300, 300) + line(150, 300, 350, 100), 225, 225, {200, 200}},
      {"the same two lines the other way round",
       line(150, 300, 350, 100) + line(100, 100, 300, 300),
       225,
       225,
       {250, 200}},
      // Far from both: the detour A-P-B is shorter for the long line below than for the short one.
      {"a click far away from every line", line(100, 200, 200, 200) + line(100, 300, 500, 300), 600, 50, {300, 300}},
      {"near the short line", line(100, 200, 200, 200) + line(100, 300, 500, 300), 150, 100, {150, 200}},
  };
  for (const auto& c : cases) {
    Session s;
    // The pick itself is not in the dump, so SM turns it into a point: the open segment ends at
    // the midpoint of the picked line. The two candidates in each case have different midpoints,
    // which makes the result unambiguous.
    const auto r = s.run("key Enter\n" + c.lines + "click left 400 390\ntype SM\nclick left " + std::to_string(c.x) +
                         " " + std::to_string(c.y) + "\n" + kPark);
    ASSERT_EQ(r.status, 0) << c.what << r.errors;
    ASSERT_EQ(r.dump["lineCount"], 3) << c.what;
    const auto& l = r.dump["lines"][2];
    ASSERT_TRUE(hasEnd(l, {400, 390})) << c.what << l;
    const End e = otherEnd(l, {400, 390});
    EXPECT_EQ(e.x, c.midpoint.x) << c.what;
    EXPECT_EQ(e.y, c.midpoint.y) << c.what;
  }
}

// ---- SM ----

TEST(SnapMidpoint, TheSegmentEndsExactlyAtTheMidpoint) {
  // (100,200)-(201,200) has its middle between two pixels: the snap keeps the half.
  Session s;
  // The pick at (120,200) is on the line but away from its middle, so an end taken from the click
  // would be noticed.
  const auto r = s.run("key Enter\n" + line(100, 200, 201, 200) + "click left 400 380\ntype SM\ntexts " +
                       s.path("ask.json") + "\nclick left 120 200\ntexts " + s.path("done.json") + "\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto ask = replay::readTexts(s.path("ask.json"));
  EXPECT_TRUE(hasText(ask, 10, 412, 14, "Enter Command SM-Snap Midpoint"));
  EXPECT_TRUE(hasText(ask, 10, 420, 14, "Snap Midpoint, locate object"));
  EXPECT_TRUE(hasText(replay::readTexts(s.path("done.json")), 10, 420, 0, "Snap Midpoint, locate object"));
  ASSERT_EQ(r.dump["lineCount"], 2);
  const auto& l = r.dump["lines"][1];
  // The midpoint, (100 + 201) / 2 = 150.5, was placed last but comes first in the record because
  // lines are stored left end first.
  EXPECT_FLOAT_EQ(f(l[0]), 150.5f);
  EXPECT_FLOAT_EQ(f(l[1]), 200);
  EXPECT_FLOAT_EQ(f(l[2]), 400);
  EXPECT_FLOAT_EQ(f(l[3]), 380);
}

TEST(SnapMidpoint, TheReadOutCountsFromTheMidpointNotFromTheClick) {
  Session s;
  const auto r = s.run("key Enter\n" + line(100, 200, 200, 200) +
                       "type SM\nclick left 120 200\nmove 190 160\nmove 190 160\ntexts " + s.path("t.json") + "\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.dump["settings"]["anchorPointX"], 150);
  EXPECT_EQ(r.dump["settings"]["referencePointX"], 150);
  EXPECT_EQ(r.dump["settings"]["referencePointY"], 200);
  // The mouse at (190,160) is 40 right and 40 up of the midpoint (150,200). Counted from the click
  // at x 120 the first figure would be 70, or 5'-10".
  EXPECT_EQ(lastReadout(s.path("t.json")), "x 3'-4\"  y 3'-4\"");
}

TEST(SnapMidpoint, EscapeLeavesNoPoint) {
  Session s;
  const auto r = s.run("key Enter\n" + line(100, 200, 200, 200) + "click left 400 380\ntype SM\nkey Esc\ntexts " +
                       s.path("t.json") + "\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(hasText(replay::readTexts(s.path("t.json")), 10, 420, 0, "Snap Midpoint, locate object"));
  // The chain was open at (400,380), so a point left over from the cancelled snap would have
  // stored a second line.
  EXPECT_EQ(r.dump["lineCount"], 1);
  EXPECT_EQ(r.dump["settings"]["typedPointPending"], 0);
  // Zero in both snap fields is how these tests recognise that no snap result is waiting.
  EXPECT_EQ(r.dump["settings"]["snapPointX"], 0);
  EXPECT_EQ(r.dump["settings"]["snapPointY"], 0);
}

// ---- SC ----

TEST(SnapCenter, WithoutCirclesSCDoesNothing) {
  Session s;
  const auto r = s.run("key Enter\n" + line(100, 200, 200, 200) + "type SC\ntexts " + s.path("t.json") +
                       "\nclick left 300 300\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto t = replay::readTexts(s.path("t.json"));
  EXPECT_TRUE(hasText(t, 10, 412, 14, "Enter Command SC-Snap Center"));
  // The command title appears but no prompt follows. A prompt would have swallowed the next click
  // as its answer.
  EXPECT_FALSE(hasText(t, 10, 420, 14, "Locate nearest center point"));
  // The next click is an ordinary point where it was made.
  EXPECT_EQ(r.dump["lineCount"], 1);
  EXPECT_EQ(r.dump["settings"]["anchorPointX"], 300);
  EXPECT_EQ(r.dump["settings"]["anchorPointY"], 300);
}

// ---- SI ----

TEST(SnapIntersection, TheSegmentEndsWhereTheTwoNearestLinesCross) {
  // A horizontal line and a steep one crossing at (200.5, 200), off the pixel grid.
  Session s;
  const auto r = s.run("key Enter\n" + line(100, 200, 300, 200) + line(150, 100, 251, 300) +
                       "click left 400 380\ntype SI\ntexts " + s.path("ask.json") + "\nclick left 199 203\ntexts " +
                       s.path("done.json") + "\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto ask = replay::readTexts(s.path("ask.json"));
  EXPECT_TRUE(hasText(ask, 10, 412, 14, "Enter Command SI-Snap Intersection"));
  EXPECT_TRUE(hasText(ask, 10, 420, 14, "Locate Intersection Point"));
  EXPECT_TRUE(hasText(replay::readTexts(s.path("done.json")), 10, 420, 0, "Locate Intersection Point"));
  ASSERT_EQ(r.dump["lineCount"], 3);
  const auto& l = r.dump["lines"][2];
  // The steep line passes y 200 halfway between 100 and 300, where x is (150 + 251) / 2 = 200.5.
  EXPECT_FLOAT_EQ(f(l[0]), 200.5f);
  EXPECT_FLOAT_EQ(f(l[1]), 200);
  EXPECT_FLOAT_EQ(f(l[2]), 400);
  EXPECT_FLOAT_EQ(f(l[3]), 380);
  // A crossing that is found makes no sound; parallel lines do beep.
  EXPECT_TRUE(r.dump["beeps"].empty());
}

TEST(SnapIntersection, LinesCrossingOutsideTheSegmentsStillMeet) {
  // The lines are taken as endless: (100,100)-(150,150) and (300,100)-(260,140) meet at (200, 200).
  Session s;
  // The first line stops at x 150 and the second at x 260, so neither reaches x 200. A search
  // limited to the drawn segments would find no crossing.
  const auto r = s.run("key Enter\n" + line(100, 100, 150, 150) + line(300, 100, 260, 140) +
                       "click left 400 380\ntype SI\nclick left 200 150\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_EQ(r.dump["lineCount"], 3);
  EXPECT_TRUE(hasEnd(r.dump["lines"][2], {200, 200})) << r.dump["lines"][2];
}

TEST(SnapIntersection, ParallelLinesBeepAndGiveNoPoint) {
  Session s;
  const auto r = s.run("key Enter\n" + line(100, 200, 300, 200) + line(100, 250, 300, 250) +
                       "click left 400 380\ntype SI\nclick left 200 210\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  // The whole list is compared, so a second beep would fail the test as surely as none.
  EXPECT_EQ(r.dump["beeps"], nlohmann::json::parse("[[2000, 2]]"));
  EXPECT_EQ(r.dump["lineCount"], 2);
  EXPECT_EQ(r.dump["settings"]["snapPointX"], 0);
  EXPECT_EQ(r.dump["settings"]["snapPointY"], 0);
  EXPECT_EQ(r.dump["settings"]["pointState"], 1) << "the chain still waits at its first point";
}

TEST(SnapIntersection, EscapeLeavesNoPoint) {
  Session s;
  const auto r = s.run("key Enter\n" + line(100, 200, 300, 200) + line(150, 100, 251, 300) +
                       "click left 400 380\ntype SI\nkey Esc\ntexts " + s.path("t.json") + "\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(hasText(replay::readTexts(s.path("t.json")), 10, 420, 0, "Locate Intersection Point"));
  EXPECT_EQ(r.dump["lineCount"], 2);
  // Esc is told apart from a failed crossing by its silence.
  EXPECT_TRUE(r.dump["beeps"].empty());
  EXPECT_EQ(r.dump["settings"]["typedPointPending"], 0);
}

// ---- S= and S+ ----

// Picked lines: horizontal (100,300)-(300,300), rising at 45 degrees (100,300)-(200,200), vertical
// (500,100)-(500,300), rising gently (100,350)-(300,250).  The chain waits at (350, 250); the end point is
// clicked at (400, 120).
TEST(SnapAlong, TheSegmentRunsParallelOrPerpendicularToThePickedLine) {
  // The end click at (400,120) lends one coordinate, and the direction of the segment gives the
  // other. Along the gentle slope, 100 up over 200 across, 50 to the right of the anchor is 25 up:
  // (400,225). Perpendicular to it the same 50 goes 100 down: (400,350). A vertical segment cannot
  // reach x 400, so it takes the clicked y instead: (350,120).
  struct Case {
    const char* code;
    const char* what;
    int pickX, pickY;
    End expected;
  } cases[] = {
      {"S=", "parallel to a horizontal line: along the anchor's row to the clicked x", 250, 300, {400, 250}},
      {"S+", "perpendicular to a horizontal line: along the anchor's column to the clicked y", 250, 300, {350, 120}},
      {"S=", "parallel to the 45-degree line", 150, 250, {400, 200}},
      {"S+", "perpendicular to the 45-degree line", 150, 250, {400, 300}},
      {"S=", "parallel to a vertical line", 500, 200, {350, 120}},
      {"S+", "perpendicular to a vertical line", 500, 200, {400, 250}},
      {"S=", "parallel to the gentle slope", 260, 270, {400, 225}},
      {"S+", "perpendicular to the gentle slope", 260, 270, {400, 350}},
  };
  const std::string lines =
      line(100, 300, 300, 300) + line(100, 300, 200, 200) + line(500, 100, 500, 300) + line(100, 350, 300, 250);
  for (const auto& c : cases) {
    Session s;
    // The order of the clicks matters: the first opens the chain, the second answers the pick
    // prompt and the third the end point prompt.
    const auto r = s.run("key Enter\n" + lines + "click left 350 250\ntype " + c.code + "\nclick left " +
                         std::to_string(c.pickX) + " " + std::to_string(c.pickY) + "\nclick left 400 120\n" + kPark);
    ASSERT_EQ(r.status, 0) << c.what << r.errors;
    ASSERT_EQ(r.dump["lineCount"], 5) << c.what;
    const auto& l = r.dump["lines"][4];
    ASSERT_TRUE(hasEnd(l, {350, 250})) << c.what << l;
    const End e = otherEnd(l, {350, 250});
    EXPECT_FLOAT_EQ(e.x, c.expected.x) << c.what;
    EXPECT_FLOAT_EQ(e.y, c.expected.y) << c.what;
    // Checked as geometry too: the cross product (parallel) or dot product (perpendicular) with the picked line.
    const auto& picked = r.dump["lines"][c.pickX == 500 ? 2 : c.pickY == 300 ? 0 : c.pickX == 150 ? 1 : 3];
    const float px = f(picked[2]) - f(picked[0]), py = f(picked[3]) - f(picked[1]);
    const float sx = e.x - 350, sy = e.y - 250;
    // For the gentle slope the picked direction is (200,-100). S= gives (50,-25), so 200 * -25 -
    // -100 * 50 = 0; S+ gives (50,100), so 200 * 50 + -100 * 100 = 0.
    const float product = std::string(c.code) == "S=" ? px * sy - py * sx : px * sx + py * sy;
    EXPECT_NEAR(product, 0, 1e-3) << c.what;
  }
}

TEST(SnapAlong, PromptsAndTheDrawnSegment) {
  struct Case {
    const char* code;
    const char* title;
    const char* prompt;
  } cases[] = {
      {"S=", "Enter Command S=-Snap Parallel", "Snap parallel to what object"},
      {"S+", "Enter Command S+-Snap Perpend.", "Snap perpendicular to what object"},
  };
  for (const auto& c : cases) {
    Session s;
    const auto r = s.run("key Enter\n" + line(100, 300, 300, 300) + "click left 350 250\ntype " + c.code + "\ntexts " +
                         s.path("pick.json") + "\nclick left 250 300\ntexts " + s.path("end.json") +
                         "\nclick left 400 120\ntexts " + s.path("done.json") + "\n" + kPark);
    ASSERT_EQ(r.status, 0) << c.code << r.errors;
    const auto pick = replay::readTexts(s.path("pick.json"));
    EXPECT_TRUE(hasText(pick, 10, 412, 14, c.title)) << c.code;
    EXPECT_TRUE(hasText(pick, 10, 420, 14, c.prompt)) << c.code;
    const auto end = replay::readTexts(s.path("end.json"));
    // Both prompts use the same spot, so the first must be wiped before the second is drawn or
    // they would overlap.
    EXPECT_TRUE(hasText(end, 10, 420, 0, c.prompt)) << c.code;
    EXPECT_TRUE(hasText(end, 10, 420, 14, "Locate end point")) << c.code;
    EXPECT_TRUE(hasText(replay::readTexts(s.path("done.json")), 10, 420, 0, "Locate end point")) << c.code;
    // On the screen: S= runs along row 250 to x 400, S+ up column 350 to row 120.
    if (std::string(c.code) == "S=") {
      // Columns 351 to 399 are the 49 pixels between the two ends, which are left out themselves.
      // The next check makes sure nothing was drawn along the clicked row 120.
      EXPECT_EQ(r.screen.count(351, 250, 399, 250, 15), 49);
      EXPECT_EQ(r.screen.count(351, 120, 399, 120, 15), 0);
    } else {
      // Rows 121 to 249 are the 129 pixels between the ends, and row 250 must stay free of a
      // parallel segment.
      EXPECT_EQ(r.screen.count(350, 121, 350, 249, 15), 129);
      EXPECT_EQ(r.screen.count(351, 250, 399, 250, 15), 0);
    }
  }
}

TEST(SnapAlong, EscapeAtEitherPromptLeavesNoPoint) {
  // S= and S+ ask twice, so Esc is tried at each prompt; `wiped` is the prompt that was showing
  // when the key came.
  struct Case {
    const char* what;
    std::string keys;
    const char* wiped;
  } cases[] = {
      {"S= at the pick", "type S=\nkey Esc\n", "Snap parallel to what object"},
      {"S+ at the pick", "type S+\nkey Esc\n", "Snap perpendicular to what object"},
      {"S= at the end point", "type S=\nclick left 250 300\nkey Esc\n", "Locate end point"},
      {"S+ at the end point", "type S+\nclick left 250 300\nkey Esc\n", "Locate end point"},
  };
  for (const auto& c : cases) {
    Session s;
    const auto r = s.run("key Enter\n" + line(100, 300, 300, 300) + "click left 350 250\n" + c.keys + "texts " +
                         s.path("t.json") + "\n" + kPark);
    ASSERT_EQ(r.status, 0) << c.what << r.errors;
    EXPECT_TRUE(hasText(replay::readTexts(s.path("t.json")), 10, 420, 0, c.wiped)) << c.what;
    // The one line is the prepared one: the open chain at (350,250) must gain no segment, even
    // when the object was already picked.
    EXPECT_EQ(r.dump["lineCount"], 1) << c.what;
    EXPECT_EQ(r.dump["settings"]["typedPointPending"], 0) << c.what;
    EXPECT_EQ(r.dump["settings"]["snapPointX"], 0) << c.what;
    EXPECT_EQ(r.dump["settings"]["pointState"], 1) << c.what << ": the chain goes on, as after SM and SI";
    // No prompt is left on the prompt row.
    EXPECT_EQ(r.screen.count(1, 420, 279, 427, 14), 0) << c.what;
  }
}

// Dimensions: the geometry of a linear dimension on its own, then each command as a user drives it.
#include "dimension/dimensions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/replay.h"

namespace {

using dimension::buildLinear;
using dimension::Linear;
using dimension::Segment;
using dimension::Shape;
using replay::click;
using replay::move;
using replay::Session;

// ---- the geometry ----

void expectSegment(const Segment& s, float x1, float y1, float x2, float y2, const std::string& what) {
  // Ends are compared in order, so a segment that runs the other way fails even though it would
  // draw the same line. The tests rely on this to pin down which point buildLinear treats as the
  // first.
  EXPECT_NEAR(s.x1, x1, 1e-3) << what;
  EXPECT_NEAR(s.y1, y1, 1e-3) << what;
  EXPECT_NEAR(s.x2, x2, 1e-3) << what;
  EXPECT_NEAR(s.y2, y2, 1e-3) << what;
}

// Only these four fields are set. Others, such as rotateY and placement, keep the defaults of
// Shape unless a test sets them on the returned copy.
Shape shapeWith(float toward, float away, bool stretch, int arrowType = 1) {
  Shape s;
  s.toward = toward;
  s.away = away;
  s.stretch = stretch;
  s.arrowType = arrowType;
  return s;
}

// The right-hand point is passed first, so buildLinear has to exchange the points: x1 and y1 must
// move together to (10, 20). The placement x of 70 lies beyond both points and leaves no trace in
// the result. The line takes its height from the placement y of 50 and its ends from the points.
TEST(LinearGeometry, HorizontalDimensionRunsAtThePlacementHeight) {
  const Linear d = buildLinear("DX", 40, 25, 10, 20, 70, 50, shapeWith(0, 0, false));
  EXPECT_EQ(d.code, "DX");
  ASSERT_EQ(d.dimensionLines.size(), 1u);
  expectSegment(d.d, 10, 50, 40, 50, "the points are ordered left to right");
  EXPECT_FLOAT_EQ(d.x1, 10);
  EXPECT_FLOAT_EQ(d.y1, 20);
}

// With T = 1 and A = 2 the far end is 2 beyond the line: 50 + 2 = 52. The near end is 50 - 1 = 49
// without stretch, or 1 away from the measured point with it, 20 + 1 = 21. At placement y 0 the
// direction turns round, so both signs flip: 0 + 1 = 1 and 0 - 2 = -2, or 20 - 1 = 19 when
// stretched.
TEST(LinearGeometry, ExtensionLinesWithAndWithoutStretch) {
  const struct {
    bool stretch;
    float placementY;
    Segment first, second;
  } cases[] = {
      {false, 50, {10, 49, 10, 52}, {40, 49, 40, 52}},  // T before the line, A beyond it
      {true, 50, {10, 21, 10, 52}, {40, 26, 40, 52}},   // from T short of each point
      {false, 0, {10, 1, 10, -2}, {40, 1, 40, -2}},     // above the points: the same, mirrored
      {true, 0, {10, 19, 10, -2}, {40, 24, 40, -2}},
  };
  for (const auto& c : cases) {
    const Linear d = buildLinear("DX", 10, 20, 40, 25, 25, c.placementY, shapeWith(1, 2, c.stretch));
    const std::string what = std::string(c.stretch ? "stretch" : "no stretch") + " at y " + std::to_string(c.placementY);
    expectSegment(d.extension1, c.first.x1, c.first.y1, c.first.x2, c.first.y2, what + ", first");
    expectSegment(d.extension2, c.second.x1, c.second.y1, c.second.x2, c.second.y2, what + ", second");
  }
}

// Type 1 has its tip on the end of the line and arms that run 6 inward and 2 to either side. Type
// 2 is built from two halves that leave the end in opposite directions, (+6, -6) and (-6, +6), so
// both ends get a slash with the same slope. Type 3 yields no segments and sets the circles flag
// instead.
TEST(LinearGeometry, TerminatorsOfEachType) {
  const struct {
    int type;
    std::vector<Segment> arms;
    bool circles;
  } cases[] = {
      {0, {}, false},
      {1, {{10, 50, 16, 48}, {10, 50, 16, 52}, {40, 50, 34, 48}, {40, 50, 34, 52}}, false},
      {2, {{10, 50, 16, 44}, {10, 50, 4, 56}, {40, 50, 46, 44}, {40, 50, 34, 56}}, false},
      {3, {}, true},
  };
  for (const auto& c : cases) {
    const Linear d = buildLinear("DX", 10, 20, 40, 25, 25, 50, shapeWith(0, 0, false, c.type));
    // This must be an ASSERT: the loop below indexes the terminators by the expected count and
    // would read past the end of a shorter result.
    ASSERT_EQ(d.terminators.size(), c.arms.size()) << "type " << c.type;
    for (std::size_t k = 0; k < c.arms.size(); ++k)
      expectSegment(d.terminators[k], c.arms[k].x1, c.arms[k].y1, c.arms[k].x2, c.arms[k].y2,
                    "type " + std::to_string(c.type) + " arm " + std::to_string(k));
    EXPECT_EQ(d.circles, c.circles) << "type " << c.type;
  }
}

// y grows down the screen, so the lower point is the one with the larger y, 160, although it is
// passed second. Rotated text leaves the line whole. Flat text needs a gap: the middle of 100 and
// 160 is 130, and 6 to each side gives the halves 100 to 124 and 136 to 160.
TEST(LinearGeometry, VerticalDimensionRotatedOrWithAGap) {
  Shape rotated = shapeWith(0, 0, false);
  rotated.rotateY = true;
  const Linear r = buildLinear("DY", 200, 100, 210, 160, 250, 130, rotated);
  ASSERT_EQ(r.dimensionLines.size(), 1u);
  expectSegment(r.d, 250, 160, 250, 100, "the first end is the lower one");
  EXPECT_FLOAT_EQ(r.y1, 160) << "and so is the first point";

  const Linear g = buildLinear("DY", 200, 100, 210, 160, 250, 130, shapeWith(0, 0, false));
  ASSERT_EQ(g.dimensionLines.size(), 2u);
  expectSegment(g.dimensionLines[0], 250, 124, 250, 100, "the upper half ends 6u above the middle");
  // When the line is split, d holds the lower half, the one that begins at the first point, while
  // dimensionLines lists the upper half first.
  expectSegment(g.d, 250, 160, 250, 136, "the lower half starts 6u below it");
  EXPECT_FLOAT_EQ(g.extension2.y1, 100) << "the second extension line is at the upper point";
}

// An aligned dimension whose points share an x or a y is handled as a vertical or horizontal one.
// The literal 200.00001f is stored as the next float above 200, about 200.000015, so a plain
// equality test on y would leave the second case as DA. The last case shows that DX keeps its code
// even when both points have the same x.
TEST(LinearGeometry, AlignedOnOneXOrOneYTurnsIntoDyOrDx) {
  EXPECT_EQ(buildLinear("DA", 100, 200, 100, 260, 150, 230, shapeWith(0, 0, false)).code, "DY");
  EXPECT_EQ(buildLinear("DA", 100, 200, 160, 200.00001f, 130, 250, shapeWith(0, 0, false)).code, "DX");
  EXPECT_EQ(buildLinear("DA", 100, 200, 160, 170, 130, 250, shapeWith(0, 0, false)).code, "DA");
  EXPECT_EQ(buildLinear("DX", 100, 200, 100, 260, 150, 230, shapeWith(0, 0, false)).code, "DX")
      << "only DA changes its code";
}

TEST(LinearGeometry, AlignedDimensionRunsParallelThroughThePlacement) {
  // P1P2 rises at 45 degrees; the placement lies on the normal through the middle, 10 units off.
  const float k = 10 / std::sqrt(2.0f);
  // k is about 7.071, the x and y share of 10 units along the 45 degree normal, and (15, 85) is
  // the middle of P1P2. T and A are measured along that normal too, so each is divided by the root
  // of 2: the first extension line runs from x 7.071 - 0.707 = 6.364 to 7.071 + 1.414 = 8.485.
  const Linear d = buildLinear("DA", 0, 100, 30, 70, 15 + k, 85 + k, shapeWith(1, 2, false));
  EXPECT_NEAR(d.g, 45, 1e-3);
  expectSegment(d.d, k, 100 + k, 30 + k, 70 + k, "D is P1P2 moved along the normal");
  // The first extension line lies on the normal through P1: from T before D to A beyond it.
  expectSegment(d.extension1, k - 1 / std::sqrt(2.0f), 100 + k - 1 / std::sqrt(2.0f), k + 2 / std::sqrt(2.0f),
                100 + k + 2 / std::sqrt(2.0f), "first extension line");
}

TEST(LinearText, PlacementLeftCentreRightAndTheFitCheck) {
  Shape s = shapeWith(0, 0, false);
  const Linear d = buildLinear("DX", 10, 20, 40, 25, 25, 50, s);
  const struct {
    int placement, n;
    float x;
    bool fit;
  } cases[] = {{-1, 3, 17.6f, false}, {0, 3, 13.6f, false}, {1, 3, 17.2f, false},
               {0, 5, 6, true},       {-1, 5, 17.6f, false}, {1, 5, 2, true}};
  for (const auto& c : cases) {
    s.placement = c.placement;
    const auto spot = dimension::textSpot(d, c.n, s);
    EXPECT_NEAR(spot.x, c.x, 1e-3) << c.placement << " " << c.n;
    EXPECT_NEAR(spot.y, 48, 1e-3) << "2u above the line";
    EXPECT_EQ(spot.fitCheck, c.fit) << c.placement << " " << c.n;
  }
}

// The line is 38 long and four characters count as five, so the size is 38 / (5 x 7.6) = 1. The
// extra character leaves some room at the ends of the line.
TEST(LinearText, FitSizeSharesTheLineAmongTheCharactersAndOneMore) {
  const Linear d = buildLinear("DX", 0, 0, 38, 0, 10, 30, shapeWith(0, 0, false));
  EXPECT_NEAR(dimension::fitSize(d, 4, shapeWith(0, 0, false)), 1.0f, 1e-5);
}

// ---- the commands ----

struct Config {
  // Values a test may vary; the rest of the configuration is fixed in writeConfig. With rotate on,
  // a DY dimension keeps one unbroken line, so tests that want the gap must turn it off.
  std::string units = "u";
  int decimals = 0;
  float away = 2, toward = 1;
  bool stretch = false, rotate = true;
};

// The shipped configuration with text size 8 (u = 1), small crosshair, lines in colour 12.
void writeConfig(const Session& s, const Config& c = {}) {
  // The items carry no names, so their order in the list is what gives them meaning: adding or
  // dropping one shifts those behind it. Flags are written as -1 for on and 0 for off, the same
  // values the settings in the dump show.
  auto num = [](float v) { return " " + std::to_string(v) + " "; };
  const std::vector<std::string> items = {
      " 0 ", " 0 ", " 640 ", " 480 ", " 0 ", " 12 ", " 14 ", " 0 ", " 8 ", " 1 ", " 1 ", c.units,
      " " + std::to_string(c.decimals) + " ", " 0 ", " 0 ", " 0 ", " 0 ", num(c.away), num(c.toward),
      c.stretch ? "-1 " : " 0 ", c.rotate ? "-1 " : " 0 ", "", "", "", "", "L", "T", "", "ZA", "ZW", "ZL", "PA",
      "RD", "ER", "UE", "TP", "DS", "DL"};
  std::string config;
  // Each item ends in CR LF, the last one and the empty ones included, so an empty string still
  // takes up a line.
  for (const auto& i : items) config += i + "\r\n";
  s.writeFile("config.fil", config);
}

// Parking the pointer at one fixed place before each screen is taken keeps the crosshair from
// counting as a difference between them.
const std::string kPark = "move 600 390\n";

// Takes a picture after the events, forces a repaint with RD and compares the two, so preview
// remains or pieces that were stored but not drawn show up as differing pixels. The rectangle lies
// one pixel inside the area from (0, 14) to (639, 407). The events must leave no prompt open, or
// RD would go to that prompt. The checks are EXPECT because ASSERT cannot be used in a function
// that returns a value.
replay::Result runRepainted(const Session& s, const std::string& events, const std::string& name) {
  const auto r = s.run("key Enter\n" + events + kPark + replay::shot(s, "after.png") + "type RD\n" + kPark);
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(replay::differingPixels(replay::readPng(s.path("after.png")), r.screen, name, 1, 15, 638, 406), 0)
      << "a repaint shows something else than the command left";
  return r;
}

// A row holds x1, y1, x2, y2, the attribute and the layer, and the ends are compared in stored
// order. Dimensions are expected in colour 7 although the configuration sets lines to 12. The
// ASSERT leaves just this helper, not the test that called it.
void expectLine(const nlohmann::json& line, float x1, float y1, float x2, float y2, const std::string& what) {
  ASSERT_TRUE(line.is_array()) << what;
  EXPECT_NEAR(line[0].get<float>(), x1, 1e-3) << what;
  EXPECT_NEAR(line[1].get<float>(), y1, 1e-3) << what;
  EXPECT_NEAR(line[2].get<float>(), x2, 1e-3) << what;
  EXPECT_NEAR(line[3].get<float>(), y2, 1e-3) << what;
  EXPECT_NEAR(line[4].get<float>(), 7.0f, 1e-6) << what << ": colour 7, solid";
  EXPECT_NEAR(line[5].get<float>(), 1.0f, 1e-6) << what << ": the current layer";
}

// Looks at both ends, as a stroke may run either way. Without strokes it returns 1e9, which passes
// a lower bound but fails an upper one; a test should therefore check both, or check
// textStrokeCount as well.
float minStrokeX(const nlohmann::json& dump) {
  float m = 1e9f;
  for (const auto& s : dump["strokes"]) m = std::min({m, s[0].get<float>(), s[2].get<float>()});
  return m;
}

TEST(DimensionX, EveryPieceInItsOrderAndTheValueShown) {
  Session s;
  writeConfig(s);
  // The texts are captured before the third click, while the dimension still follows the pointer,
  // because the placement prompt and the running value belong to that stage.
  const auto r = s.run("key Enter\ntype DX\n" + click(100, 200) + click(160, 210) + move(130, 240) + move(130, 250) +
                       replay::texts(s, "flush.json") + click(130, 250) + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  // Seven lines are one dimension line, two extension lines and two arms for each arrowhead. A
  // wrong count stops the test here, before the rows are indexed.
  ASSERT_EQ(r.dump["lineCount"], 7);
  const auto& L = r.dump["lines"];
  expectLine(L[0], 100, 250, 160, 250, "dimension line");
  expectLine(L[1], 100, 249, 100, 252, "first extension line");
  expectLine(L[2], 160, 249, 160, 252, "second extension line");
  expectLine(L[3], 100, 250, 106, 248, "first arrow, upper arm");
  expectLine(L[4], 100, 250, 106, 252, "first arrow, lower arm");
  // buildLinear gives this arm from its tip at x 160 back to 154, but the stored row has the
  // smaller x first. The first arrow's arms already run to the right and keep their tip as the
  // first end.
  expectLine(L[5], 154, 248, 160, 250, "second arrow, upper arm (stored left to right)");
  expectLine(L[6], 154, 252, 160, 250, "second arrow, lower arm");
  EXPECT_GT(r.dump["textStrokeCount"].get<int>(), 0) << "the value is written";
  // "60u", centred: it starts half its length (3 x 3.8) left of the middle.
  EXPECT_GE(minStrokeX(r.dump), 118.6f - 1e-3);
  // The upper bound is one character width further on. A glyph need not touch the left edge of its
  // cell, so the test asks that the first stroke fall somewhere within the first cell.
  EXPECT_LT(minStrokeX(r.dump), 118.6f + 7.6f);
  EXPECT_TRUE(replay::hasText(replay::readTexts(s.path("flush.json")), 10, 420, 14, "Locate placement of dimension"));
  EXPECT_TRUE(replay::hasText(replay::readTexts(s.path("flush.json")), 284, 471, 7, "DX =60u"));
  EXPECT_EQ(r.dump["settings"]["textSize"], 1.0);
  EXPECT_EQ(r.dump["settings"]["textAngle"], 0.0);
}

// Three lines remain without a terminator: the dimension line and its two extension lines. Types 1
// and 2 add four arms to make 7, while type 3 leaves the line table at 3 and puts two entries into
// the circle table.
TEST(DimensionX, TerminatorTypesStoreArmsOrCircles) {
  const struct {
    std::string key;
    int lines, circles;
  } cases[] = {{"0", 3, 0}, {"1", 7, 0}, {"2", 7, 0}, {"3", 3, 2}};
  for (const auto& c : cases) {
    Session s;
    writeConfig(s);
    // No text (DT, then an empty answer): the screen is then exactly a repaint's.
    const auto r = runRepainted(s, "type AT\nkey " + c.key + "\ntype DT\ntype DX\n" + click(100, 200) +
                                       click(160, 210) + move(120, 240) + click(130, 250) + "key Enter\n",
                                "type" + c.key);
    EXPECT_EQ(r.dump["settings"]["arrowType"], std::stoi(c.key));
    EXPECT_EQ(r.dump["lineCount"], c.lines) << "type " << c.key;
    ASSERT_EQ(r.dump["circleCount"], c.circles) << "type " << c.key;
    if (c.circles == 2) {
      // A circle row is centre x, centre y, radius and layer. The centres are the two ends of the
      // dimension line, with a radius of 3.
      EXPECT_EQ(r.dump["circles"][0], nlohmann::json::parse("[100.0, 250.0, 3.0, 1]"));
      EXPECT_EQ(r.dump["circles"][1], nlohmann::json::parse("[160.0, 250.0, 3.0, 1]"));
    }
  }
}

// The same rules as in textSpot, for the three characters of "60u" on a line from 100 to 160: 100
// + 7.6 = 107.6, 130 - 11.4 = 118.6 and 160 - 22.8 = 137.2. The lower-case c shows that the answer
// may be typed in either case.
TEST(DimensionX, TextPlacementLeftCentreRight) {
  const struct {
    std::string answer;
    float start;
  } cases[] = {{"L", 107.6f}, {"c", 118.6f}, {"R", 137.2f}};
  for (const auto& c : cases) {
    Session s;
    writeConfig(s);
    const auto r = s.run("key Enter\ntype PT\ntype " + c.answer + "\nkey Enter\ntype DX\n" + click(100, 200) +
                         click(160, 210) + click(130, 250) + kPark);
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_GE(minStrokeX(r.dump), c.start - 1e-3) << c.answer;
    EXPECT_LT(minStrokeX(r.dump), c.start + 7.6f) << c.answer;
  }
}

TEST(DimensionX, ALongTextAsksToFitAndFShrinksItForThisDimensionOnly) {
  // "10u" is 22.8 long on a line of 10: centred it would start left of the line.
  Session s;
  writeConfig(s);
  // The prompt appears because the centred text would start at 105 - 11.4 = 93.6, left of the
  // line's start at 100. The x key is sent first to show that a key other than F does not end the
  // prompt.
  const auto r = s.run("key Enter\ntype DX\n" + click(100, 200) + click(110, 210) + click(105, 250) +
                       replay::texts(s, "t.json") + "key x\nkey F\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(replay::hasText(replay::readTexts(s.path("t.json")), 10, 420, 14, "Locate text placement or F to fit"));
  // Fitted: size 10 / (4 x 7.6), centred, so the text runs from 105 - 1.5 x 7.6 x size on.
  const float size = 10.0f / (4 * 7.6f);
  // The size comes to 10 / 30.4, about 0.329, so the three characters take up 7.5 of the 10 units
  // and start at about 101.25.
  EXPECT_GE(minStrokeX(r.dump), 105 - 1.5f * 7.6f * size - 1e-3);
  EXPECT_LT(minStrokeX(r.dump), 105);
  EXPECT_EQ(r.dump["settings"]["textSize"], 1.0) << "the size comes back after the pass";

  Session left;
  writeConfig(left);
  // Placed left, the text starts at 107.6 and runs to 130.4, well past the line's end at 110. It
  // is still written without a question, since its start lies on the line.
  const auto l = left.run("key Enter\ntype PT\ntype L\nkey Enter\ntype DX\n" + click(100, 200) + click(110, 210) +
                          click(105, 250) + replay::texts(left, "t.json") + kPark);
  ASSERT_EQ(l.status, 0) << l.errors;
  EXPECT_FALSE(replay::hasText(replay::readTexts(left.path("t.json")), 10, 420, 14, "Locate text placement or F to fit"))
      << "placement L never asks";
  EXPECT_GT(l.dump["textStrokeCount"].get<int>(), 0);
}

// The unbroken form stores 7 lines and the form with a gap stores 8, because its dimension line is
// in two halves. The halves come first, so the extension lines move from rows 1 and 2 to rows 2
// and 3.
TEST(DimensionY, RotatedTextOrAGapInTheLine) {
  Config rotated;
  Session s;
  writeConfig(s, rotated);
  const auto r = s.run("key Enter\ntype DY\n" + click(200, 100) + click(210, 160) + click(250, 130) + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_EQ(r.dump["lineCount"], 7);
  expectLine(r.dump["lines"][0], 250, 160, 250, 100, "one dimension line, lower end first");
  // Rotated text runs up the screen: its strokes stay left of the line.
  for (const auto& st : r.dump["strokes"]) EXPECT_LT(st[0].get<float>(), 250.0f);

  Config flat;
  flat.rotate = false;
  Session g;
  writeConfig(g, flat);
  const auto f = g.run("key Enter\ntype DY\n" + click(200, 100) + click(210, 160) + click(250, 130) + kPark);
  ASSERT_EQ(f.status, 0) << f.errors;
  ASSERT_EQ(f.dump["lineCount"], 8);
  expectLine(f.dump["lines"][0], 250, 124, 250, 100, "upper half");
  expectLine(f.dump["lines"][1], 250, 160, 250, 136, "lower half: a 12u gap centred between the points");
  // The points lie at x 200 and 210 and the placement at 250, to their right, so T reaches back to
  // 249 and A goes on to 252. This is the horizontal rule turned by a quarter.
  expectLine(f.dump["lines"][2], 249, 160, 252, 160, "extension line at the lower point");
  expectLine(f.dump["lines"][3], 249, 100, 252, 100, "extension line at the upper point");
  EXPECT_GT(f.dump["textStrokeCount"].get<int>(), 0);
}

TEST(DimensionAligned, OneXBuildsAYDimensionOneYAnX) {
  Session s;
  writeConfig(s);
  // The code chosen by buildLinear decides the shape: DA on points with the same x gives the DY
  // layout, lower end first, at the placement x of 150.
  const auto r = s.run("key Enter\ntype DA\n" + click(100, 200) + click(100, 260) + click(150, 230) + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_EQ(r.dump["lineCount"], 7);
  expectLine(r.dump["lines"][0], 150, 260, 150, 200, "a vertical dimension line");

  Session t;
  writeConfig(t);
  const auto x = t.run("key Enter\ntype DA\n" + click(100, 200) + click(160, 200) + click(130, 250) + kPark);
  ASSERT_EQ(x.status, 0) << x.errors;
  expectLine(x.dump["lines"][0], 100, 250, 160, 250, "a horizontal dimension line");
}

TEST(DimensionX, SameXMeasuresNothingAndStoresNothing) {
  Session s;
  writeConfig(s);
  // DX measures the difference in x alone, which is 0 here although the points are 60 apart in y.
  // No placement click is sent, and nothing may reach the line table.
  const auto r = s.run("key Enter\ntype DX\n" + click(100, 200) + click(100, 260) + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.dump["lineCount"], 0);
}

TEST(CumulativeDimensions, AChainMeasuresFromItsFirstPointUntilOneLiesLeftOfIt) {
  Session s;
  writeConfig(s);
  // The first pass takes two points and a placement; later passes take one point and a placement,
  // as the base is carried over. Each Enter gives the empty text that DT off asks for, and the
  // closing Esc ends the chain.
  const auto r = runRepainted(s,
                              "type DT\ntype CU\ntype DX\n" + click(100, 200) + click(160, 210) + click(130, 250) +
                                  "key Enter\n" + click(220, 210) + click(160, 280) + "key Enter\n" +
                                  click(50, 210) + click(75, 300) + "key Enter\n" + click(80, 210) +
                                  click(70, 320) + "key Enter\nkey Esc\n",
                              "chain");
  // Four passes of 7 lines each, so the dimension lines are found at rows 0, 7, 14 and 21.
  ASSERT_EQ(r.dump["lineCount"], 28);
  const auto& L = r.dump["lines"];
  expectLine(L[0], 100, 250, 160, 250, "first");
  expectLine(L[7], 100, 280, 220, 280, "from the same first point");
  // The point at 50 lies left of the base at 100 and takes its place, so the next pass measures 50
  // to 80 and not 80 to 100.
  expectLine(L[14], 50, 300, 100, 300, "a point left of it");
  expectLine(L[21], 50, 320, 80, 320, "becomes the base of the next");
}

TEST(CumulativeDimensions, EscapeAtPlacementDropsOnlyThatDimension) {
  Session s;
  writeConfig(s);
  // Esc comes after the second point but before the placement. The point at 160 is dropped while
  // the base at 100 stays, so the next click at 220 completes a pair and the line runs from 100 to
  // 220.
  const auto r = runRepainted(s,
                              "type DT\ntype CU\ntype DX\n" + click(100, 200) + click(160, 210) + move(130, 240) +
                                  "key Esc\n" + click(220, 210) + click(160, 280) + "key Enter\nkey Esc\n",
                              "chain-escape");
  ASSERT_EQ(r.dump["lineCount"], 7);
  expectLine(r.dump["lines"][0], 100, 280, 220, 280, "the second pass still measures from the first point");
}

TEST(CumulativeDimensions, TheStatusAndTheTotalStartAgainWhenTurnedOff) {
  Session s;
  writeConfig(s);
  // The first measurement adds 6 to the total. Without the reset on turning CU off, the second one
  // of 4 would show 10u instead of 4u.
  const auto r = s.run("key Enter\ntype CU\n" + replay::texts(s, "on.json") + "type MX\n" + click(100, 200) +
                       click(106, 210) + "type CU\n" + replay::texts(s, "off.json") + "type CU\ntype MX\n" +
                       click(100, 200) + click(104, 210) + replay::texts(s, "again.json") + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(replay::hasText(replay::readTexts(s.path("on.json")), 476, 471, 7, "CUMUL"));
  EXPECT_FALSE(replay::hasText(replay::readTexts(s.path("off.json")), 476, 471, 7, "CUMUL"));
  EXPECT_TRUE(replay::hasText(replay::readTexts(s.path("again.json")), 284, 471, 7, " 4u"))
      << "turning CU off set the total to 0";
  // The area is 40 by 8 pixels, five characters of 8 by 8, which is just the room the word CUMUL
  // takes up.
  EXPECT_EQ(r.screen.count(476, 471, 515, 478, 7) > 0, true) << "CUMUL shows again";
}

TEST(AngleDimension, ArcArrowheadsAndText) {
  Session s;
  writeConfig(s);
  // The corner is at (300, 200), with one leg to the right and the other straight up the screen.
  // The typed 40 is the radius, and the last click places the text.
  const auto r = s.run("key Enter\ntype AD\n" + click(300, 200) + click(380, 200) + click(300, 120) +
                       replay::texts(s, "t.json") + "type 40\nkey Enter\n" + click(340, 150) + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(replay::hasText(replay::readTexts(s.path("t.json")), 284, 471, 7, " 90 degrees"));
  EXPECT_TRUE(replay::hasText(replay::readTexts(s.path("t.json")), 10, 420, 14, "Enter radius point "));
  ASSERT_EQ(r.dump["lineCount"], 20) << "16 arc segments and two arrowheads";
  const auto& L = r.dump["lines"];
  // Arc segments are stored in the order and direction of the sweep. This one keeps x 340 = 300 +
  // 40 as its first end although it runs to the left, and the last segment ends at y 200 - 40 =
  // 160.
  EXPECT_NEAR(L[0][0].get<float>(), 340, 1e-3) << "the arc starts on the first leg";
  EXPECT_NEAR(L[15][3].get<float>(), 160, 1e-3) << "and sweeps 90 degrees counter-clockwise";
  for (int k = 0; k < 20; ++k) EXPECT_NEAR(L[k][4].get<float>(), 7.0f, 1e-6) << "piece " << k;
  // The arrowhead at the arc's end has its tip at (300, 160), the one at its start at (340, 200).
  auto touches = [&](int k, float x, float y) {
    // The tip may be at either end of a stored arm, depending on which way the arm runs, so both
    // ends are tried.
    return (std::fabs(L[k][0].get<float>() - x) < 1e-3 && std::fabs(L[k][1].get<float>() - y) < 1e-3) ||
           (std::fabs(L[k][2].get<float>() - x) < 1e-3 && std::fabs(L[k][3].get<float>() - y) < 1e-3);
  };
  EXPECT_TRUE(touches(16, 300, 160) && touches(17, 300, 160));
  EXPECT_TRUE(touches(18, 340, 200) && touches(19, 340, 200));
  EXPECT_GT(r.dump["textStrokeCount"].get<int>(), 0);
  EXPECT_GE(minStrokeX(r.dump), 340.0f - 1e-3) << "the text starts at the clicked point";
  EXPECT_EQ(r.dump["settings"]["textAngle"], 0.0);
}

TEST(Settings, DimensionTextPromptAndItsStatusField) {
  Session s;
  writeConfig(s);
  const auto r = s.run("key Enter\n" + replay::texts(s, "flush.json") + "type DT\n" + replay::texts(s, "t.json") +
                       "type DX\n" + click(100, 200) + click(160, 210) + click(130, 250) + "type AB\nkey Enter\n" +
                       kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto t = replay::readTexts(s.path("t.json"));
  // The captured texts keep what was drawn in colour 0 as well, which is how the old field is
  // wiped before the new one is written. ON has an extra space in front so that both versions are
  // twelve characters long and cover the same cells.
  EXPECT_TRUE(replay::hasText(t, 284, 436, 0, "Dim text  ON"));
  EXPECT_TRUE(replay::hasText(t, 284, 436, 14, "Dim text OFF"));
  EXPECT_EQ(r.dump["settings"]["dimTextOn"], 0);
  EXPECT_EQ(r.dump["lineCount"], 7);
  // Two characters are 15.2 long, so centred on 130 they start at 122.4. The upper bound is again
  // one character further on.
  EXPECT_GE(minStrokeX(r.dump), 130 - 7.6f - 1e-3) << "the typed text AB, centred";
  EXPECT_LT(minStrokeX(r.dump), 130 - 7.6f + 7.6f);
}

TEST(Settings, RotateYShowsItsQuestionAndTakesYOrN) {
  Session s;
  writeConfig(s);
  // The q is neither answer and must leave the question open; the lower-case n then settles it.
  const auto r = s.run("key Enter\ntype YR\n" + replay::texts(s, "flush.json") + "key q\nkey n\n" +
                       replay::texts(s, "t.json") + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto shown = replay::readTexts(s.path("flush.json"));
  EXPECT_TRUE(replay::hasText(shown, 10, 420, 14, "Rotate text Y dimension (Y or N)"));
  EXPECT_TRUE(replay::hasText(shown, 10, 436, 15, "Current Rotate = YES"));
  const auto after = replay::readTexts(s.path("t.json"));
  EXPECT_TRUE(replay::hasText(after, 10, 436, 0, "Current Rotate = YES")) << "erased after";
  EXPECT_EQ(r.dump["settings"]["rotateYDimText"], 0);
}

TEST(Settings, ExtendShowsItsValuesAndEditsThem) {
  Session s;
  writeConfig(s);
  // Each key opens or switches one value and returns to the same prompt, so the three edits are
  // made in a single run of DE. The final Esc leaves the command and keeps what was already
  // entered.
  const auto r = s.run("key Enter\ntype DE\n" + replay::texts(s, "t.json") + "key a\ntype -3\nkey Enter\nkey S\n" +
                       "key T\ntype 0.5\nkey Enter\n" + replay::texts(s, "u.json") + "key Esc\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto t = replay::readTexts(s.path("t.json"));
  EXPECT_TRUE(replay::hasText(t, 10, 420, 14, "Enter (A)way-(T)oward-(S)tretch "));
  EXPECT_TRUE(replay::hasText(t, 10, 428, 15, "       A=2    T=1      S=OFF     "));
  EXPECT_TRUE(replay::hasText(t, 10, 436, 15, "Press ESC to exit"));
  // The gaps shrink as a value grows, so S= stays in the same column for T=1 and T=.5. A value
  // below 1 is shown without its leading zero.
  EXPECT_TRUE(replay::hasText(replay::readTexts(s.path("u.json")), 10, 428, 15, "       A=3    T=.5     S=ON      "));
  EXPECT_EQ(r.dump["settings"]["extendAway"], 3.0) << "the absolute value";
  EXPECT_EQ(r.dump["settings"]["extendToward"], 0.5);
  EXPECT_EQ(r.dump["settings"]["extendStretch"], -1);
}

TEST(Settings, ArrowTypeShowsTheChoices) {
  Session s;
  writeConfig(s);
  const auto r = s.run("key Enter\ntype AT\n" + replay::texts(s, "t.json") + "key 7\nkey 2\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto t = replay::readTexts(s.path("t.json"));
  EXPECT_TRUE(replay::hasText(t, 10, 420, 14, "0=none 1=arrow 2=slash 3=circle"));
  EXPECT_TRUE(replay::hasText(t, 10, 436, 15, "Current arrow type = 1"));
  EXPECT_EQ(r.dump["settings"]["arrowType"], 2) << "a key that is no type is ignored";
}

TEST(Escape, AtAnyPromptLeavesTheTablesAndSettingsAsTheyWere) {
  // One dimension without text (DT, then an empty answer), so that the screen is exactly a repaint's.
  const std::string pre = "type DT\ntype DX\n" + click(100, 200) + click(160, 210) + click(130, 250) + "key Enter\n";
  const std::vector<std::string> cases = {
      "type DX\nkey Esc\n",
      "type DX\n" + click(300, 200) + "key Esc\n",
      "type DX\n" + click(300, 200) + click(360, 210) + move(330, 260) + "key Esc\n",
      "type DX\n" + click(300, 200) + click(360, 210) + click(330, 260) + "type AB\nkey Esc\n",
      "type DY\n" + click(300, 200) + click(310, 260) + move(340, 230) + "key Esc\n",
      "type DA\n" + click(300, 200) + click(360, 170) + move(340, 230) + "key Esc\n",
      "type AD\n" + click(300, 200) + "key Esc\n",
      "type AD\n" + click(300, 200) + click(380, 200) + "key Esc\n",
      "type AD\n" + click(300, 200) + click(380, 200) + click(300, 120) + move(320, 180) + "key Esc\n",
      "type PT\ntype L\nkey Esc\n",
      "type AT\nkey Esc\n",
      "type YR\nkey Esc\n",
      "type DE\nkey A\ntype 9\nkey Esc\nkey Esc\n",
  };
  // The reference run does the preparation alone; each case below must end with the same tables
  // and settings.
  Session base;
  writeConfig(base);
  const auto b = base.run("key Enter\n" + pre + kPark);
  ASSERT_EQ(b.status, 0) << b.errors;
  for (const auto& c : cases) {
    Session s;
    writeConfig(s);
    // The tables show whether anything was stored, and the repaint comparison shows whether a
    // preview was left on the screen. Both are needed, as a leftover preview would not appear in
    // the dump. In the DE case the first Esc drops the half-entered 9 and the second leaves the
    // command.
    const auto r = runRepainted(s, pre + c, "escape");
    for (const char* table : {"lines", "strokes", "circles"}) EXPECT_EQ(r.dump[table], b.dump[table]) << table << ": " << c;
    // Settings are compared by name because the dump also holds entries such as lastCommand, which
    // depend on what was typed and not on the Esc.
    for (const char* name : {"arrowType", "dimTextPlacement", "rotateYDimText", "extendAway", "extendToward",
                             "extendStretch", "textSize", "textAngle"})
      EXPECT_EQ(r.dump["settings"][name], b.dump["settings"][name]) << name << ": " << c;
  }
}

TEST(Placement, CommandsTypedWhilePlacingShapeThisDimensionAndLeaveNoPreviewBehind) {
  Session s;
  writeConfig(s);
  // PT L during placing puts this dimension's text at the left; ZI redraws the view under the preview.
  const std::string events = "type DX\n" + click(100, 200) + click(160, 210) + move(130, 240) +
                             "type PT\ntype L\nkey Enter\n" + move(130, 250) + click(130, 250);
  const auto r = s.run("key Enter\n" + events + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.dump["settings"]["dimTextPlacement"], -1);
  EXPECT_GE(minStrokeX(r.dump), 107.6f - 1e-3);
  EXPECT_LT(minStrokeX(r.dump), 107.6f + 7.6f);

  // The same without text: the preview drawn before PT is gone, and so is the one before RD.
  Session p;
  writeConfig(p);
  runRepainted(p, "type DT\n" + events + "key Enter\n", "typed-pt");
  Session z;
  writeConfig(z);
  // RD repaints while a preview is on the screen. The next move must not bring the old preview
  // back when it replaces it, which would show up in the comparison.
  const auto v = runRepainted(z, "type DT\ntype DX\n" + click(100, 200) + click(160, 210) + move(130, 240) +
                                     "type RD\n" + move(131, 245) + click(130, 250) + "key Enter\n",
                              "typed-rd");
  EXPECT_EQ(v.dump["lineCount"], 7);
}

// ZA on a drawing with nothing to fit and ZL with no earlier view repaint nothing: the preview they
// left on the screen is the one taken away when the dimension is placed (typed, and by F1 and F3).
TEST(Placement, AViewCommandThatRepaintedNothingLeavesThePreviewAsItWas) {
  for (const char* keys : {"type ZA\n", "type ZL\n", "key F1\n", "key F3\n"}) {
    SCOPED_TRACE(keys);
    Session s;
    writeConfig(s);
    const auto r = runRepainted(s, std::string("type DT\ntype DX\n") + click(100, 200) + click(160, 210) +
                                       move(130, 240) + keys + move(131, 245) + click(130, 250) + "key Enter\n",
                                std::string("norepaint-") + keys[5]);
    EXPECT_EQ(r.dump["lineCount"], 7);
  }
}

// TZ typed while placing sizes this dimension's text; after the pass the size in force is restored
// and the status field shows it again.
TEST(Placement, TheTextSizeFieldShowsTheSizeInForceAfterThePass) {
  Session s;
  writeConfig(s);
  const auto r = s.run("key Enter\ntype DX\n" + click(100, 200) + click(160, 210) + move(130, 240) +
                       "type TZ\ntype 16\nkey Enter\n" + move(130, 250) + replay::texts(s, "during.json") +
                       click(130, 250) + kPark + replay::texts(s, "after.json"));
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.dump["settings"]["textSize"], 1.0);
  EXPECT_TRUE(replay::hasText(replay::readTexts(s.path("during.json")), 284, 444, 14, "Text size = 16"));
  std::string shown;
  for (const auto& t : replay::readTexts(s.path("after.json")))
    if (t.x == 284 && t.y == 444 && t.colour != 0) shown = t.text;
  EXPECT_EQ(shown, "Text size = 8");
  // Nothing of the 16's second digit is left on the screen.
  EXPECT_EQ(r.screen.count(284 + 8 * 13, 444, 284 + 8 * 14 - 1, 451, 14), 0);
}

TEST(Menu, DimensionXFromThePullDown) {
  Session s;
  writeConfig(s);
  // The Dimension menu opens from its bar columns; X-direct is its first item.
  const auto r = s.run("key Enter\nmove 200 14\nclick left 200 14\nmove 210 19\nclick left 210 19\n" +
                       click(100, 200) + click(160, 210) + click(130, 250) + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  // The menu must lead to the same command as typing DX: it is recorded under the same code, takes
  // the same three clicks and stores the same seven lines.
  EXPECT_EQ(r.dump["settings"]["lastCommand"], "DX");
  ASSERT_EQ(r.dump["lineCount"], 7);
  expectLine(r.dump["lines"][0], 100, 250, 160, 250, "dimension line");
}

}  // namespace

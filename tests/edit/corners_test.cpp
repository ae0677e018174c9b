// FL, XT, TR, FR and CH as a draftsman uses them: corners, fillets, chamfers, trims and every refusal.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "edit/corners.h"
#include "support/replay.h"

using replay::click;
using replay::hasText;
using replay::move;
using replay::Session;
using replay::shot;
using replay::texts;

namespace {

using Line = std::array<float, 4>;

// Keeps the four coordinates of each dumped line in table order and drops its colour and layer, so
// a test that needs those reads the dump itself.
std::vector<Line> lines(const replay::Result& r) {
  std::vector<Line> out;
  for (const auto& l : r.dump["lines"]) out.push_back({l[0].get<float>(), l[1].get<float>(), l[2].get<float>(), l[3].get<float>()});
  return out;
}

// One line drawn with the line tool: two clicks, then the middle button ends the chain.
std::string drawLine(int x1, int y1, int x2, int y2) {
  return click(x1, y1) + click(x2, y2) + "click middle\n";
}

// The final move keeps the crosshair off the lines.
const std::string kPark = "move 600 390\n";

const std::vector<std::vector<int>> kNoBeeps = {};
// One tone, as the pair of numbers the dump lists for it. Since whole lists are compared, a tone
// sounded twice fails as well.
const std::vector<std::vector<int>> kRefusalTone = {{2000, 2}};

std::vector<std::vector<int>> beeps(const replay::Result& r) {
  std::vector<std::vector<int>> out;
  for (const auto& b : r.dump["beeps"]) out.push_back({b[0].get<int>(), b[1].get<int>()});
  return out;
}

// The order of the lines and the order of their ends both count: a line stored the other way round
// fails. The size assertion leaves only this helper, so the caller goes on with its other checks.
void expectLines(const replay::Result& r, const std::vector<Line>& expected, const std::string& what) {
  const auto got = lines(r);
  ASSERT_EQ(got.size(), expected.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i)
    for (std::size_t k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(got[i][k], expected[i][k]) << what << ", line " << i + 1 << " value " << k;
}

// The vertical line (110, 100)-(110, 150) and the horizontal (100, 130)-(140, 130).
const std::string kSquarePair = drawLine(110, 100, 110, 150) + drawLine(100, 130, 140, 130);

}  // namespace

// The fraction plays no part in choosing the step: 20.9 still counts as 20 and gets 10 segments,
// while 21 gets 20. The steps come after 20, 40, 80, 110 and 140. Both negative values give a
// single segment, which is a straight cut.
TEST(CornerValue, FilletSegmentsFollowTheRadiusTable) {
  struct Case {
    float value;
    int segments;
  } cases[] = {{0.5f, 10},   {20.0f, 10},  {20.9f, 10},  {21.0f, 20},  {40.0f, 20},  {40.99f, 20},
               {41.0f, 30},  {80.0f, 30},  {81.0f, 40},  {110.5f, 40}, {111.0f, 50}, {140.0f, 50},
               {140.9f, 50}, {141.0f, 60}, {5000.0f, 60}, {-5.0f, 1},  {-500.0f, 1}};
  for (const auto& c : cases) EXPECT_EQ(edit::filletSegmentCount(c.value), c.segments) << c.value;
}

TEST(CornerValue, RoundCornerPullsBothEndsBackAndTheArcRunsBetweenThem) {
  // The corner (50, 50); each line's far end tells where its kept part lies.
  struct Case {
    // Above means a smaller y. In the first row the radius of 5 takes the vertical's end from y 50
    // to 45 and the horizontal's from x 50 to 55, which puts the centre at (55, 45). The last row
    // stores its vertical bottom end first, to show that the end at the corner moves whichever
    // slot it is in.
    const char* what;
    crossing::Segment vertical, horizontal;
    bool keptAbove, keptLeft;
    crossing::Segment vertical2, horizontal2;
    float cx, cy, start, sweep;
  } cases[] = {
      {"kept above and right", {50, 0, 50, 50}, {50, 50, 90, 50}, true, false, {50, 0, 50, 45}, {55, 50, 90, 50}, 55, 45,
       180, 90},
      {"kept above and left", {50, 0, 50, 50}, {10, 50, 50, 50}, true, true, {50, 0, 50, 45}, {10, 50, 45, 50}, 45, 45,
       0, -90},
      {"kept below and left", {50, 50, 50, 90}, {10, 50, 50, 50}, false, true, {50, 55, 50, 90}, {10, 50, 45, 50}, 45,
       55, 0, 90},
      {"kept below and right", {50, 90, 50, 50}, {50, 50, 90, 50}, false, false, {50, 90, 50, 55}, {55, 50, 90, 50}, 55,
       55, 180, -90},
  };
  for (const auto& c : cases) {
    const auto arc = edit::roundCorner(c.vertical, c.horizontal, {50, 50}, c.keptAbove, c.keptLeft, 5);
    const auto& v = arc.vertical;
    const auto& h = arc.horizontal;
    EXPECT_EQ(std::vector<float>({v.x1, v.y1, v.x2, v.y2}),
              std::vector<float>({c.vertical2.x1, c.vertical2.y1, c.vertical2.x2, c.vertical2.y2}))
        << c.what;
    EXPECT_EQ(std::vector<float>({h.x1, h.y1, h.x2, h.y2}),
              std::vector<float>({c.horizontal2.x1, c.horizontal2.y1, c.horizontal2.x2, c.horizontal2.y2}))
        << c.what;
    EXPECT_EQ(arc.centre.x, c.cx) << c.what;
    EXPECT_EQ(arc.centre.y, c.cy) << c.what;
    EXPECT_EQ(arc.startAngle, c.start) << c.what;
    EXPECT_EQ(arc.sweep, c.sweep) << c.what;
    // The arc starts on the vertical line's new end and ends on the horizontal line's (y grows downward).
    const double pi = 3.14159265358979323846;
    // The rows above could agree on an arc that misses its lines, so the ends are worked out from
    // the angles too. In the first row 180 degrees from (55, 45) is (50, 45), the vertical's new
    // end, and 180 + 90 = 270 is (55, 50), the horizontal's.
    const double a0 = arc.startAngle * pi / 180, a1 = (arc.startAngle + arc.sweep) * pi / 180;
    const float vy = c.keptAbove ? 45.0f : 55.0f, hx = c.keptLeft ? 45.0f : 55.0f;
    EXPECT_NEAR(arc.centre.x + 5 * std::cos(a0), 50, 1e-4) << c.what;
    EXPECT_NEAR(arc.centre.y - 5 * std::sin(a0), vy, 1e-4) << c.what;
    EXPECT_NEAR(arc.centre.x + 5 * std::cos(a1), hx, 1e-4) << c.what;
    EXPECT_NEAR(arc.centre.y - 5 * std::sin(a1), 50, 1e-4) << c.what;
  }
}

// Each case draws its lines, gives the command and then makes two picks. Where a pick falls
// decides which part stays: with the crossing at y 130, a pick at y 110 keeps the upper part of
// the vertical and one at y 140 the lower part.
TEST(Corners, JoinLinesAsTheyWerePicked) {
  struct Case {
    const char* what;
    std::string events;
    // The sloped results follow from the slopes: the line from (100, 100) to (180, 140) goes down
    // 1 for every 2 across, so at x = 250 it reaches 100 + 150 / 2 = 175, where it meets the
    // vertical.
    std::vector<Line> expected;
    std::vector<std::vector<int>> beeps;
  } cases[] = {
      {"FL: a sharp corner keeps the picked parts", kSquarePair + "type FL\n" + click(110, 110) + click(130, 130),
       {{110, 100, 110, 130}, {110, 130, 140, 130}}, kNoBeeps},
      {"FL: picked the other way round", kSquarePair + "type FL\n" + click(130, 130) + click(110, 140),
       {{110, 130, 110, 150}, {110, 130, 140, 130}}, kNoBeeps},
      {"FL: a vertical line drawn upward keeps its stored order",
       drawLine(110, 150, 110, 100) + drawLine(100, 130, 140, 130) + "type FL\n" + click(110, 110) + click(130, 130),
       {{110, 130, 110, 100}, {110, 130, 140, 130}}, kNoBeeps},
      {"XT: a line short of the second is lengthened at its nearer end; the second stays",
       drawLine(150, 100, 150, 180) + drawLine(100, 250, 300, 250) + "type XT\n" + click(150, 150) + click(200, 250),
       {{150, 100, 150, 250}, {100, 250, 300, 250}}, kNoBeeps},
      {"XT: a line crossing the second is cut, keeping the picked part",
       drawLine(150, 100, 150, 300) + drawLine(100, 250, 300, 250) + "type XT\n" + click(150, 280) + click(200, 250),
       {{150, 250, 150, 300}, {100, 250, 300, 250}}, kNoBeeps},
      {"FL: two sloped lines meet where their extensions cross",
       drawLine(100, 100, 200, 150) + drawLine(300, 100, 260, 120) + "type FL\n" + click(150, 125) + click(280, 110),
       {{100, 100, 200, 150}, {200, 150, 300, 100}}, kNoBeeps},
      {"FL: a sloped line and a vertical one",
       drawLine(100, 100, 180, 140) + drawLine(250, 50, 250, 300) + "type FL\n" + click(140, 120) + click(250, 100),
       {{100, 100, 250, 175}, {250, 50, 250, 175}}, kNoBeeps},
      {"FL: parallel sloped lines sound the tone and change nothing",
       drawLine(100, 100, 200, 150) + drawLine(100, 200, 200, 250) + "type FL\n" + click(150, 125) + click(150, 225),
       {{100, 100, 200, 150}, {100, 200, 200, 250}}, kRefusalTone},
      {"XT: parallel horizontal lines sound the tone and change nothing",
       drawLine(100, 100, 200, 100) + drawLine(100, 200, 300, 200) + "type XT\n" + click(150, 100) + click(150, 200),
       {{100, 100, 200, 100}, {100, 200, 300, 200}}, kRefusalTone},
      {"FL: the same line picked twice changes nothing",
       drawLine(100, 100, 200, 150) + "type FL\n" + click(150, 125) + click(150, 125), {{100, 100, 200, 150}},
       kNoBeeps},
  };
  for (const auto& c : cases) {
    Session s;
    const auto r = s.run("key Enter\n" + c.events + kPark);
    ASSERT_EQ(r.status, 0) << c.what << r.errors;
    expectLines(r, c.expected, c.what);
    // A refusal and picking the same line twice both leave the table alone; the tone is what tells
    // them apart.
    EXPECT_EQ(beeps(r), c.beeps) << c.what;
  }
}

TEST(Corners, FilletsAndChamfersOnlyAtSquareCorners) {
  Session fillet;
  const auto r = fillet.run("key Enter\n" + kSquarePair + "type FR\ntype 5\nkey Enter\ntype FL\n" + click(110, 110) +
                            click(130, 130) + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto got = lines(r);
  ASSERT_EQ(got.size(), 12u) << "the two lines and an arc of 10 segments";
  // The lines cross at (110, 130), and each loses the radius at that end: 130 - 5 = 125 for the
  // vertical and 110 + 5 = 115 for the horizontal.
  EXPECT_EQ((std::vector<float>{got[0][0], got[0][1], got[0][2], got[0][3]}), (std::vector<float>{110, 100, 110, 125}));
  EXPECT_EQ((std::vector<float>{got[1][0], got[1][1], got[1][2], got[1][3]}), (std::vector<float>{115, 130, 140, 130}));
  // The arc runs from the vertical line's new end to the horizontal line's, every point 5 from (115, 125).
  EXPECT_NEAR(got[2][0], 110, 1e-4);
  EXPECT_NEAR(got[2][1], 125, 1e-4);
  EXPECT_NEAR(got[11][2], 115, 1e-4);
  EXPECT_NEAR(got[11][3], 130, 1e-4);
  // Entries 0 and 1 are the two lines, so the arc begins at index 2. Only the end of each segment
  // is measured, as its start must equal the end before it.
  for (std::size_t i = 2; i < 12; ++i) {
    EXPECT_NEAR(std::hypot(got[i][2] - 115, got[i][3] - 125), 5, 1e-4) << "segment " << i + 1;
    if (i > 2) {
      EXPECT_EQ(got[i][0], got[i - 1][2]) << "segment " << i + 1 << " starts where the last ended";
      EXPECT_EQ(got[i][1], got[i - 1][3]) << "segment " << i + 1 << " starts where the last ended";
    }
    // Inside the corner: between the two lines, bulging towards the crossing point (110, 130).
    EXPECT_LE(got[i][2], 115.0001f);
    // Together with the line above, this holds the arc to the quarter left of and below its
    // centre. An arc going the long way round would keep its distance of 5 and still fail here.
    EXPECT_GE(got[i][3], 124.9999f);
    EXPECT_EQ(r.dump["lines"][i][4], 15) << "the current colour, solid";
    EXPECT_EQ(r.dump["lines"][i][5], 1) << "the current layer";
  }

  Session chamfer;
  const auto c = chamfer.run("key Enter\n" + kSquarePair + "type CH\ntype 5\nkey Enter\ntype FL\n" + click(110, 110) +
                             click(130, 130) + kPark);
  ASSERT_EQ(c.status, 0) << c.errors;
  const auto cut = lines(c);
  ASSERT_EQ(cut.size(), 3u) << "one chamfer line";
  // The cut distance of 5 moves the ends just as the radius of 5 did, and a single line from (110,
  // 125) to (115, 130) takes the place of the ten arc segments.
  EXPECT_EQ((std::vector<float>{cut[0][2], cut[0][3], cut[1][0], cut[1][1]}), (std::vector<float>{110, 125, 115, 130}))
      << "the same ends as the fillet's";
  EXPECT_NEAR(cut[2][0], 110, 1e-4);
  EXPECT_NEAR(cut[2][1], 125, 1e-4);
  EXPECT_NEAR(cut[2][2], 115, 1e-4);
  EXPECT_NEAR(cut[2][3], 130, 1e-4);

  // Sloped lines, a sloped and a vertical one, and XT get sharp corners whatever the corner value.
  struct Sharp {
    const char* what;
    std::string events;
    std::vector<Line> expected;
  } sharp[] = {
      {"two sloped lines", drawLine(100, 100, 200, 150) + drawLine(300, 100, 260, 120) + "type FL\n" + click(150, 125) +
                               click(280, 110),
       {{100, 100, 200, 150}, {200, 150, 300, 100}}},
      {"a sloped and a vertical line", drawLine(100, 100, 180, 140) + drawLine(250, 50, 250, 300) + "type FL\n" +
                                           click(140, 120) + click(250, 100),
       {{100, 100, 250, 175}, {250, 50, 250, 175}}},
      {"XT", kSquarePair + "type XT\n" + click(110, 110) + click(130, 130), {{110, 100, 110, 130}, {100, 130, 140, 130}}},
  };
  for (const auto& k : sharp) {
    Session s;
    // The corner value of 5 is set before each of these cases, yet no line is pulled back and no
    // segment is added. The XT case uses the same square pair as the fillet, so there it is the
    // command that makes the difference.
    const auto t = s.run("key Enter\ntype FR\ntype 5\nkey Enter\n" + k.events + kPark);
    ASSERT_EQ(t.status, 0) << k.what << t.errors;
    expectLines(t, k.expected, k.what);
  }
}

// The typed offsets make the lines go down by 1 and 1.5 over 200, that is 0.005 and 0.0075 per
// unit. Going left, the gap of 100 closes by 0.0025 per unit, so they cross 40000 left of x = 100,
// at -39900.
TEST(Corners, ACrossingOutOfRangeIsRefusedButAnEndOutOfRangeKeepsTheChange) {
  // Two nearly parallel lines that cross about 40000 pixels to the left of the screen.
  const std::string farApart = click(100, 100) + "type 200,-1\nkey Enter\nclick middle\n" + click(100, 200) +
                               "type 200,-1.5\nkey Enter\nclick middle\n";
  Session refused, trimmed, extended;
  const auto r = refused.run("key Enter\n" + farApart + "type FL\n" + click(200, 100) + click(200, 201) + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  expectLines(r, {{100, 100, 300, 101}, {100, 200, 300, 201.5f}}, "FL refuses the far crossing");
  EXPECT_EQ(beeps(r), kRefusalTone);

  // TR holds to no range: the picked line reaches the far crossing.
  const auto t = trimmed.run("key Enter\n" + farApart + "type TR\n" + click(200, 201) + click(200, 100) + "key Esc\n" +
                             kPark);
  ASSERT_EQ(t.status, 0) << t.errors;
  // TR takes the cutting edge first, so the pick at (200, 201) makes the second line the edge, and
  // the first line is the one that changes.
  const auto got = lines(t);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_LT(got[0][0], -39000.0f) << "the far crossing";
  EXPECT_FLOAT_EQ(got[0][2], 300.0f) << "the picked right part stays";
  EXPECT_FLOAT_EQ(got[1][0], 100.0f) << "the cutting edge is not changed";
  EXPECT_EQ(beeps(t), kNoBeeps);

  // A horizontal line running 40000 pixels to the right: the vertical line is joined to it, then the tone
  // tells that an end of the pair lies out of range, and the change stays.
  const auto e = extended.run("key Enter\n" + click(100, 300) + "type 40000,0\nkey Enter\nclick middle\n" +
                              drawLine(200, 100, 200, 200) + "type XT\n" + click(200, 150) + click(300, 300) + kPark);
  ASSERT_EQ(e.status, 0) << e.errors;
  // The lines meet at (200, 300), well on the screen. What lies out of range is the horizontal's
  // right end, 100 + 40000 = 40100, so the tone alone does not mean that the table is unchanged.
  expectLines(e, {{100, 300, 40100, 300}, {200, 100, 200, 300}}, "XT keeps the join");
  EXPECT_EQ(beeps(e), kRefusalTone);
}

// TR asks once for the edge and then for line after line. The side of x = 200 on which a pick
// falls is the side that stays: (250, 100) leaves 200 to 300, and (150, 200) leaves 100 to 200.
TEST(Corners, TrimKeepsThePickedSideOfEveryLineUntilEscape) {
  // The cutting edge x = 200; three lines across it.
  const std::string setup = drawLine(200, 50, 200, 350) + drawLine(100, 100, 300, 100) + drawLine(100, 200, 300, 200) +
                            drawLine(100, 300, 160, 300);
  struct Case {
    const char* what;
    // The second case sends no Escape. Its pick at (200, 250) ends the command, so the click at
    // (150, 200) finds no trim running and the line at y 200 stays whole.
    std::string picks;
    std::vector<Line> expected;
  } cases[] = {
      {"each line keeps the side it was picked on; a short one is lengthened",
       click(250, 100) + click(150, 200) + click(120, 300) + "key Esc\n",
       {{200, 50, 200, 350}, {200, 100, 300, 100}, {100, 200, 200, 200}, {100, 300, 200, 300}}},
      {"picking the cutting edge ends the loop", click(250, 100) + click(200, 250) + click(150, 200),
       {{200, 50, 200, 350}, {200, 100, 300, 100}, {100, 200, 300, 200}, {100, 300, 160, 300}}},
  };
  for (const auto& c : cases) {
    Session s;
    // The point (200, 60) is on the edge and well away from the other lines at y 100, 200 and 300,
    // so this pick can mean only one line.
    const auto r = s.run("key Enter\n" + setup + "type TR\n" + click(200, 60) + c.picks + kPark);
    ASSERT_EQ(r.status, 0) << c.what << r.errors;
    expectLines(r, c.expected, c.what);
  }
}

TEST(Corners, EscapeAtEveryPromptLeavesTheTablesAsTheyWere) {
  const std::vector<Line> before = {{110, 100, 110, 150}, {100, 130, 140, 130}};
  // The scripts are plain literals and cannot call click(), so CLICK_A and CLICK_B mark the places
  // of the picks and are replaced before the run.
  const char* cases[] = {
      "type FL\nkey Esc\n",
      "type FL\nCLICK_A\nkey Esc\n",
      "type XT\nCLICK_A\nkey Esc\n",
      "type TR\nkey Esc\n",
      "type TR\nCLICK_A\nkey Esc\n",
      // A cancelled radius or cut distance leaves the corner sharp and stores no arc.
      "type FR\ntype 5\nkey Esc\ntype CH\ntype 5\nkey Esc\ntype FL\nCLICK_A\nCLICK_B\n",
  };
  for (const char* c : cases) {
    std::string events = c;
    // The search starts again after each replacement and comes to an end because the text put in
    // holds no mark.
    for (const auto& [mark, where] : {std::pair<std::string, std::string>{"CLICK_A\n", click(110, 110)},
                                      {"CLICK_B\n", click(130, 130)}})
      for (auto at = events.find(mark); at != std::string::npos; at = events.find(mark)) events.replace(at, mark.size(), where);
    Session s;
    const auto r = s.run("key Enter\n" + kSquarePair + events + kPark);
    ASSERT_EQ(r.status, 0) << c << r.errors;
    // The script with CLICK_B is the one that runs FL to its end. Its sharp corner shows that the
    // escaped values were not taken: neither line is pulled back by 5 and no third line appears.
    if (std::string(c).find("CLICK_B") != std::string::npos)
      expectLines(r, {{110, 100, 110, 130}, {110, 130, 140, 130}}, c);
    else
      expectLines(r, before, c);
    EXPECT_EQ(beeps(r), kNoBeeps) << c;
  }
}

TEST(Corners, PromptsAndTheCornerValueShownWhileFilleting) {
  struct Case {
    const char* setValue;
    const char* shown;
  } cases[] = {{"type FR\ntype 5\nkey Enter\n", "Fillet Radius = 5"},
               {"type CH\ntype 2.5\nkey Enter\n", "Chamfer distance = 2.5"}};
  for (const auto& c : cases) {
    Session s;
    const auto r = s.run("key Enter\n" + kSquarePair + c.setValue + texts(s, "flush.json") + "type FL\n" +
                         texts(s, "first.json") + click(110, 110) + texts(s, "second.json") + click(130, 130) +
                         texts(s, "end.json") + kPark);
    ASSERT_EQ(r.status, 0) << r.errors;
    const auto first = replay::readTexts(s.path("first.json"));
    EXPECT_TRUE(hasText(first, 10, 452, 15, c.shown)) << c.shown;
    EXPECT_TRUE(hasText(first, 10, 420, 14, "Locate first object"));
    EXPECT_TRUE(hasText(replay::readTexts(s.path("second.json")), 10, 420, 14, "Locate second object"));
    // The value is taken away by writing the same text again in colour 0, so this looks for the
    // text in that colour and not for its absence.
    EXPECT_TRUE(hasText(replay::readTexts(s.path("end.json")), 10, 452, 0, c.shown)) << "erased at the end";
  }
  // One session goes through the remaining prompts. Escape leaves CH before a distance is taken,
  // and the pick at (110, 110) makes the vertical line the cutting edge, which brings up the
  // prompt of the trim loop.
  Session t;
  const auto r = t.run("key Enter\n" + kSquarePair + "type FR\n" + texts(t, "fr.json") + "type 3\nkey Enter\ntype CH\n" +
                       texts(t, "ch.json") + "key Esc\ntype TR\n" + texts(t, "tr.json") + click(110, 110) +
                       texts(t, "loop.json") + "key Esc\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(hasText(replay::readTexts(t.path("fr.json")), 10, 420, 14, "Enter Fillet Radius "));
  EXPECT_TRUE(hasText(replay::readTexts(t.path("ch.json")), 10, 420, 14, "Enter Chamfer cut distance "));
  EXPECT_TRUE(hasText(replay::readTexts(t.path("tr.json")), 10, 420, 14, "Locate trim to object"));
  EXPECT_TRUE(hasText(replay::readTexts(t.path("loop.json")), 10, 420, 14, "Object(s) to trim (esc% to exit)"));
}

TEST(Corners, TheScreenAfterwardsIsTheRepaintOfTheTables) {
  const std::string cases[] = {
      kSquarePair + "type FL\n" + click(110, 110) + click(130, 130),
      drawLine(150, 100, 150, 180) + drawLine(100, 250, 300, 250) + "type XT\n" + click(150, 150) + click(200, 250),
      drawLine(200, 50, 200, 350) + drawLine(100, 100, 300, 100) + drawLine(100, 200, 160, 200) + "type TR\n" +
          click(200, 60) + click(250, 100) + click(120, 200) + "key Esc\n",
      // Cancelled after the first pick: the marked line is its own colour again.
      kSquarePair + "type FL\n" + click(110, 110) + "key Esc\n",
      // A fillet: the arc is drawn as a repaint draws it.
      kSquarePair + "type FR\ntype 5\nkey Enter\ntype FL\n" + click(110, 110) + click(130, 130),
      // A refused corner leaves both lines drawn as they are.
      drawLine(100, 100, 200, 150) + drawLine(100, 200, 200, 250) + "type FL\n" + click(150, 125) + click(150, 225),
  };
  // The lines in colour 11 (a palette pick), so that the white mark of a picked line would show.
  const std::string colour11 = move(600, 14) + click(600, 14) + move(200, 300);
  for (const auto& c : cases) {
    Session s;
    const auto r = s.run("key Enter\n" + colour11 + c + kPark + shot(s, "after.png") + "type RD\n" + move(600, 391) + kPark);
    // Makes sure the palette pick took effect. In the default colour 15 a white mark left on a
    // picked line could not be told from the line itself.
    ASSERT_EQ(r.dump["lines"][0][4], 11);
    ASSERT_EQ(r.status, 0) << r.errors;
    // Row 407, the frame's edge, is left out: RD draws it unlike the start-up screen whatever ran before.
    EXPECT_EQ(replay::differingPixels(r.screen, replay::readPng(s.path("after.png")), "corners_repaint", 0, 14, 639, 406),
              0)
        << c;
  }
}

TEST(Corners, PickedFromTheMenus) {
  // Draw menu "Filet rad" (row 19), then Snaps menu "Fillet" (row 6): the same as typing FR 5 and FL.
  auto openAt = [](int column) { return move(column, 14) + click(column, 14); };
  // The rows are 10 pixels apart, so row 19 is clicked at y 199 and row 6 at y 69.
  auto itemY = [](int row) { return 10 * row + 9; };
  Session typed, picked;
  const std::string picks = click(110, 110) + click(130, 130);
  const auto t = typed.run("key Enter\n" + kSquarePair + "type FR\ntype 5\nkey Enter\ntype FL\n" + picks + kPark);
  // The radius is entered from one menu and the fillet started from another, so the value has to
  // outlast the command that set it.
  const auto p = picked.run("key Enter\n" + kSquarePair + openAt(470) + move(480, itemY(19)) + click(480, itemY(19)) +
                            "type 5\nkey Enter\n" + openAt(60) + move(70, itemY(6)) + click(70, itemY(6)) + picks +
                            kPark);
  ASSERT_EQ(t.status, 0) << t.errors;
  ASSERT_EQ(p.status, 0) << p.errors;
  // Whole dumped lines are compared, with colour and layer. Equality alone would also hold if both
  // runs made a sharp corner, so the count and the ends below show that the radius was used: 130 -
  // 5 = 125 and 110 + 5 = 115.
  EXPECT_EQ(p.dump["lines"], t.dump["lines"]);
  EXPECT_EQ(p.dump["settings"]["lastCommand"], "FL");
  ASSERT_EQ(p.dump["lineCount"], 12) << "the two lines and the fillet arc";
  EXPECT_EQ(p.dump["lines"][0][3], 125) << "pulled back by the radius picked from the menu";
  EXPECT_EQ(p.dump["lines"][1][0], 115);
}

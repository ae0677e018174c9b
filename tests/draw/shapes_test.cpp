// Circles, polygons and arcs: the segment generator on its own, then each command as a user drives it.
#include "draw/shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/database.h"
#include "core/view.h"
#include "input/pointer.h"
#include "platform/backend.h"
#include "platform/devices.h"
#include "platform/display.h"
#include "support/drawing.h"
#include "support/replay.h"

namespace {

using replay::click;
using replay::move;
using replay::Session;
using replay::writeConfig;

// Each screenshot in a repaint check is taken after this move, so the crosshair stands at the same
// place in both and adds no difference of its own.
const std::string kPark = "move 600 390\n";

// The events, a screenshot of what they leave, then RD: the final screen is the repaint of the same tables.
// Whatever the command drew in exclusive-or and did not take away shows up as a difference.
// Returns the run, whose dump is that of the tables after RD, which changes none.
replay::Result expectRepaintChangesNothing(const Session& s, const std::string& events, const std::string& name) {
  const auto r = s.run("key Enter\n" + events + kPark + replay::shot(s, "after.png") + "type RD\n" + kPark);
  EXPECT_EQ(r.status, 0) << r.errors;
  // Only the rectangle from (1, 15) to (638, 406) is compared. The prompt line at y 420 lies below
  // it, so a prompt that RD changes does not count as a difference.
  EXPECT_EQ(replay::differingPixels(replay::readPng(s.path("after.png")), r.screen, name, 1, 15, 638, 406), 0)
      << "a repaint shows something else than the command left";
  return r;
}

// A dumped line starts with x1, y1, x2, y2, so end 0 reads values 0 and 1 and end 1 reads values 2
// and 3.
void expectPoint(const nlohmann::json& line, int end, float x, float y, const std::string& what) {
  EXPECT_NEAR(line[end * 2].get<float>(), x, 1e-3) << what;
  EXPECT_NEAR(line[end * 2 + 1].get<float>(), y, 1e-3) << what;
}

}  // namespace

// ---- the segment generator ----

TEST(ArcSegmentCount, BySweptAngle) {
  // The sweeps stand on and just past each step: 45 still gives 8 segments and 45.01 already gives
  // 16, so the upper bound belongs to the lower count. The other steps lie at 90, 180 and 270.
  const struct {
    float sweep;
    int count;
  } cases[] = {{1, 8},    {45, 8},      {45.01f, 16}, {90, 16},     {90.5f, 24},
               {180, 24}, {180.1f, 40}, {270, 40},    {270.5f, 80}, {360, 80}};
  for (const auto& c : cases) EXPECT_EQ(draw::arcSegmentCount(c.sweep), c.count) << c.sweep;
}

// A count of n segments gives n + 1 points, and after a full turn the last point repeats the
// first.
TEST(ArcPoints, ShapesTheirEndsMake) {
  const float r = 10;
  auto near = [](float a, float b) { return std::fabs(a - b) < 1e-4f; };
  // A square: corners at 45, 135, 225 and 315 degrees, 10 from the centre, sides horizontal and vertical.
  const auto square = draw::arcPoints(360, 4, 100, 100, r, "PO", 0);
  ASSERT_EQ(square.size(), 5u);
  const float c = r * std::sqrt(0.5f);
  // The points run counter-clockwise on the screen from the lower right corner. The start is 180 /
  // 4 - 90 = -45 degrees, and as y grows downward that is 100 + 7.07 in both x and y.
  const float expected[5][2] = {
      {100 + c, 100 + c}, {100 + c, 100 - c}, {100 - c, 100 - c}, {100 - c, 100 + c}, {100 + c, 100 + c}};
  for (int k = 0; k < 5; ++k) {
    EXPECT_TRUE(near(square[k].x, expected[k][0]) && near(square[k].y, expected[k][1]))
        << "corner " << k << ": " << square[k].x << "," << square[k].y;
  }
  EXPECT_EQ(square[3].y, square[4].y) << "the bottom side is exactly horizontal";
  EXPECT_EQ(square[0].x, square[1].x) << "the right side is exactly vertical";
  // A triangle: horizontal bottom, apex straight above the centre (world y grows downward).
  const auto triangle = draw::arcPoints(360, 3, 50, 50, r, "PO", 123);
  ASSERT_EQ(triangle.size(), 4u);
  // The start angle of 123 passed above has no effect with PO: the first point lies at 180 / 3 -
  // 90 = -30 degrees and the second 120 further on, at 90, which is (50, 50 - 10).
  EXPECT_TRUE(near(triangle[1].x, 50) && near(triangle[1].y, 40)) << triangle[1].x << "," << triangle[1].y;
  EXPECT_EQ(triangle[2].y, triangle[3].y) << "the bottom side";
  EXPECT_LT(triangle[2].x, triangle[3].x);
  // Any other code keeps its start angle; a negative sweep turns clockwise (the fillet's corners).
  const auto quarter = draw::arcPoints(90, 2, 0, 0, r, "AR", 0);
  EXPECT_TRUE(near(quarter[0].x, 10) && near(quarter[0].y, 0));
  EXPECT_TRUE(near(quarter[1].x, c) && near(quarter[1].y, -c));
  EXPECT_TRUE(near(quarter[2].x, 0) && near(quarter[2].y, -10)) << "90 degrees on is straight up";
  const auto clockwise = draw::arcPoints(-90, 1, 0, 0, r, "FL", 180);
  EXPECT_TRUE(near(clockwise[1].x, 0) && near(clockwise[1].y, -10)) << "from 180 down to 90: up";
  // Zero segments give an empty list, not a lone start point.
  EXPECT_TRUE(draw::arcPoints(90, 0, 0, 0, r, "AR", 0).empty());
}

namespace {

// Settings, tables, screen and pointer are shared by the whole process, so they are set afresh
// before each test. Otherwise lines counted or pixels drawn by one test would show up in the next.
class Generator : public ::testing::Test {
 protected:
  void SetUp() override {
    db::settings = db::Settings{};
    db::createTables();
    db::settings.currentColour = 12;
    db::settings.currentLineType = 204;
    db::settings.currentLayer = 3;
    platform::display::setMode(640, 480);
    input::pointer = input::PointerState{};
  }
};

}  // namespace

// A screen position becomes a world position by dividing by the zoom and taking off the offset:
// 100 / 2 - 10 = 40 and 160 / 2 - 20 = 60. The radius is a length and has no offset, so 40 / 2 =
// 20.
TEST_F(Generator, StoresTheSegmentsInOrderWithTheCurrentAttributes) {
  auto& s = db::settings;
  s.zoom = 2;
  s.offsetX = 10;
  s.offsetY = 20;
  float cx = 0, cy = 0;
  // Centre (100, 160) and radius 40 on the screen: (40, 60) and 20 in world units.
  EXPECT_EQ(draw::generateArcSegments(180, 3, 100, 160, 40, cx, cy, "AR", 0), 3);
  EXPECT_FLOAT_EQ(cx, 40);
  EXPECT_FLOAT_EQ(cy, 60);
  ASSERT_EQ(s.lineCount, 3);
  const auto& L = db::lines;
  // Generation order, never turned round: the first segment runs from (60, 60) up and to the left.
  EXPECT_NEAR(L.x1[1], 60, 1e-4);
  EXPECT_NEAR(L.y1[1], 60, 1e-4);
  // Each segment covers 60 degrees, so the first ends at x = 40 + 20 * cos 60 = 50, left of its
  // start at 60. Storing it with the left end first would break the chain checked below.
  EXPECT_GT(L.x1[1], L.x2[1]);
  EXPECT_NEAR(L.x2[3], 20, 1e-4);
  EXPECT_NEAR(L.y2[3], 60, 1e-4);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_FLOAT_EQ(L.attr[i], db::makeAttr(12, 204));
    EXPECT_FLOAT_EQ(L.layer[i], 3);
    if (i > 1) {
      EXPECT_EQ(L.x1[i], L.x2[i - 1]) << "each segment starts where the one before ended";
      EXPECT_EQ(L.y1[i], L.y2[i - 1]);
    }
  }
  // Drawn as a repaint draws them: the first segment's end pixels are in the line colour.
  EXPECT_EQ(platform::display::pixelAt(view::pixelX(L.x1[1]), view::pixelY(L.y1[1])), 12);
}

TEST_F(Generator, AngleDimensionArcsAreColourSeven) {
  float cx = 0, cy = 0;
  EXPECT_EQ(draw::generateArcSegments(90, 4, 300, 200, 50, cx, cy, "AD", 0), 4);
  for (int i = 1; i <= 4; ++i) {
    // Neither the current colour 12 nor the current line type 204 goes into the attribute with the
    // AD code, but the layer is still the current one.
    EXPECT_FLOAT_EQ(db::lines.attr[i], 7);
    EXPECT_FLOAT_EQ(db::lines.layer[i], 3);
  }
  EXPECT_EQ(platform::display::pixelAt(350, 200), 7);
}

TEST_F(Generator, SegmentsTheFullTableRefusesAreMissing) {
  auto& s = db::settings;
  // Room for two more lines only: the capacity manager refuses the rest.
  s.lineCount = s.lineCapacity - 2;
  float cx = 0, cy = 0;
  EXPECT_EQ(draw::generateArcSegments(360, 4, 300, 200, 10, cx, cy, "PO", 0), 2);
  EXPECT_EQ(s.lineCount, s.lineCapacity);
  // The count stood at capacity - 2 and the slots count from 1, so the first new line goes to slot
  // capacity - 1 and the second to slot capacity.
  const int first = s.lineCapacity - 1;
  EXPECT_NEAR(db::lines.x1[first], 300 + 10 * std::sqrt(0.5f), 1e-3) << "the first two sides are the ones stored";
  EXPECT_NEAR(db::lines.y2[first + 1], 200 - 10 * std::sqrt(0.5f), 1e-3);
}

TEST_F(Generator, PreviewDrawnTwiceLeavesTheScreenAsItWas) {
  namespace d = platform::display;
  // On a blank screen, a preview erased by painting the background would pass too. The box reaches
  // 50 pixels each way, past the radius of 40, so the whole preview lies on colour 3.
  d::fillBox(250, 150, 350, 250, 3);  // something under the preview
  const std::vector<std::uint8_t> before(d::frame(), d::frame() + 640 * 480);
  draw::drawArcPreview(360, 7, 300, 200, 40, "PO", 0);
  const std::vector<std::uint8_t> shown(d::frame(), d::frame() + 640 * 480);
  EXPECT_NE(shown, before) << "the preview shows";
  // The arguments must be the same as in the first call: exclusive-or gives a pixel its old value
  // back only when the same pixels are drawn again.
  draw::drawArcPreview(360, 7, 300, 200, 40, "PO", 0);
  EXPECT_EQ(std::vector<std::uint8_t>(d::frame(), d::frame() + 640 * 480), before);
  EXPECT_EQ(db::settings.lineCount, 0) << "a preview stores nothing";
}

// ---- CI ----

TEST(Circle, TypedRadiiRoundedToWholeUnitsDecideWhetherACircleIsMade) {
  // The radius is rounded for the test against zero but stored as typed: 0.5 rounds to 0 and makes
  // nothing, 0.6 rounds to 1 and makes a circle of 0.6. The sign is dropped, so -25 gives 25.
  const struct {
    const char* radius;
    int count;
  } cases[] = {{"0.4", 0}, {"0.5", 0}, {"0.6", 1}, {"1.5", 1}, {"25", 1}, {"-25", 1}};
  for (const auto& c : cases) {
    Session s;
    writeConfig(s);
    const auto r = s.run("key Enter\ntype CI\n" + click(300, 200) + "type " + c.radius + "\nkey Enter\n" + kPark);
    ASSERT_EQ(r.status, 0) << r.errors;
    ASSERT_EQ(r.dump["circleCount"], c.count) << c.radius;
    EXPECT_EQ(r.dump["lineCount"], 0);
    if (c.count == 0) continue;
    const auto& circle = r.dump["circles"][0];
    EXPECT_FLOAT_EQ(circle[0].get<float>(), 300);
    EXPECT_FLOAT_EQ(circle[1].get<float>(), 200);
    EXPECT_FLOAT_EQ(circle[2].get<float>(), std::fabs(std::stof(c.radius))) << "a radius is a length";
    EXPECT_EQ(circle[3], 1);
    EXPECT_FLOAT_EQ(r.dump["settings"]["referencePointX"].get<float>(), 300) << "the centre is the new reference";
    EXPECT_FLOAT_EQ(r.dump["settings"]["referencePointY"].get<float>(), 200);
  }
}

TEST(Circle, ClickAndRightClickRadiiWithTheRubberCircleGone) {
  Session s;
  writeConfig(s);
  const std::string line = click(100, 100) + click(200, 100) + "click middle\n";
  // A click 30 right and 40 down: radius 50.  Then a right click near (200, 100): the radius reaches that end.
  const std::string events = line + "type CI\n" + click(300, 200) + move(320, 210) + replay::shot(s, "rubber.png") +
                             move(330, 240) + click(330, 240) + "type CI\n" + click(300, 200) + move(250, 150) +
                             "click right 205 104\n";
  const auto r = expectRepaintChangesNothing(s, events, "circle-rubber").dump;
  const auto rubber = replay::readPng(s.path("rubber.png"));
  EXPECT_EQ(rubber.at(300 + 22, 200), 7) << "the rubber circle of radius |(20, 10)| = 22";
  ASSERT_EQ(r["circleCount"], 2);
  EXPECT_FLOAT_EQ(r["circles"][0][2].get<float>(), 50);
  // The right click at (205, 104) is hypot(95, 96) = 135.1 from the centre, while the line end
  // (200, 100) is 141.4 away, so this value tells whether the radius snapped to the end.
  EXPECT_NEAR(r["circles"][1][2].get<float>(), std::hypot(100.0f, 100.0f), 1e-3);
  const auto screen = replay::readPng(s.path("after.png"));
  EXPECT_EQ(screen.at(350, 200), 7) << "the circle of radius 50";
  EXPECT_EQ(screen.at(300, 200), 7) << "the centre dot";
}

TEST(Circle, EscapeAtEitherPromptMakesNothingAndLeavesNoMark) {
  // Escape comes at the centre prompt, then after two moves of the rubber circle, then with a
  // digit already typed. In the last two a ring would stay on the screen if the rubber circle were
  // not taken away.
  const char* escapes[] = {
      "type CI\nmove 300 200\nkey Esc\n",
      "type CI\nclick left 300 200\nmove 340 230\nmove 350 260\nkey Esc\n",
      "type CI\nclick left 300 200\nmove 340 230\ntype 1\nkey Esc\n",
  };
  for (const char* e : escapes) {
    Session s;
    writeConfig(s);
    EXPECT_EQ(expectRepaintChangesNothing(s, e, "circle-escape").dump["circleCount"], 0) << e;
  }
}

namespace {

// CI driven in process: each step reaches the program when it reads its device; once the steps are used
// up a keyboard poll gets an Escape, so a dialogue wanting more ends.
class CircleTable : public ::testing::Test {
 protected:
  // x and y count for a Move alone; Press and Release act where the last Move left the mouse.
  struct Step {
    enum Kind { Move, Press, Release } kind;
    int x = 0, y = 0;
  };
  void SetUp() override {
    db::settings = db::Settings{};
    db::createTables();
    platform::display::setMode(640, 480);
    input::pointer = input::PointerState{};
    platform::devices::mouse() = platform::devices::MouseState{};
    platform::devices::keyboard().queue.clear();
  }
  // The pump captures this, so it must be replaced before the fixture is destroyed, or a later
  // device read would call into a dead object.
  void TearDown() override { platform::useBackend(platform::Backend{}); }

  // The index goes back to 0 on each call, so one test can run the command several times.
  void circle(std::vector<Step> steps) {
    steps_ = std::move(steps);
    next_ = 0;
    platform::Backend b;
    b.pump = [this](platform::Device d) {
      namespace dev = platform::devices;
      if (next_ >= steps_.size()) {
        if (d == platform::Device::Keyboard) dev::pressKey("\x1b");
        return;
      }
      // A keyboard poll between steps must not use one up, or the program would miss a move, a
      // press or a release.
      if (d != platform::Device::Mouse) return;
      const Step& s = steps_[next_++];
      if (s.kind == Step::Move) dev::moveMouseTo(s.x, s.y);
      dev::mouse().buttons = s.kind == Step::Press ? 1 : 0;
    };
    platform::useBackend(b);
    draw::circleCommand();
  }
  // The centre is (300, 200) and the radius point lies 40 to its right. The release after each
  // press makes them two clicks instead of one held button.
  std::vector<Step> clicks() {
    return {{Step::Move, 300, 200}, {Step::Press}, {Step::Release},
            {Step::Move, 340, 200}, {Step::Press}, {Step::Release}};
  }

 private:
  std::vector<Step> steps_;
  std::size_t next_ = 0;
};

}  // namespace

TEST_F(CircleTable, HoldsAtMost299Circles) {
  auto& s = db::settings;
  s.circleCount = 297;
  circle(clicks());
  ASSERT_EQ(s.circleCount, 298);
  circle(clicks());
  ASSERT_EQ(s.circleCount, 299);
  EXPECT_FLOAT_EQ(db::circles.radius[299], 40);
  // Slot 300 can be read, so its value is kept and compared later to show that the refused circle
  // was not written beyond the count.
  const float before = db::circles.radius[300];
  circle(clicks());
  EXPECT_EQ(s.circleCount, 299) << "the last slot is never used";
  EXPECT_EQ(db::circles.radius[300], before);
  EXPECT_EQ(platform::display::pixelAt(340, 200), 7) << "the circles drawn before are still there";
}

// ---- PO ----

TEST(Polygon, SquareAndTriangleFromTypedSidesAndRadius) {
  for (int sides : {3, 4, 6}) {
    Session s;
    writeConfig(s);
    const auto r = s.run("key Enter\ntype PO\n" + click(300, 200) + "type " + std::to_string(sides) +
                         "\nkey Enter\ntype 10\nkey Enter\n" + kPark);
    ASSERT_EQ(r.status, 0) << r.errors;
    ASSERT_EQ(r.dump["lineCount"], sides);
    const auto& lines = r.dump["lines"];
    // With this start angle the last side is centred on 270 degrees, straight down: -30 for a
    // triangle, -45 for a square and -60 for a hexagon.
    const double start = 180.0 / sides - 90.0;
    for (int k = 0; k < sides; ++k) {
      const double a0 = (start + 360.0 * k / sides) * M_PI / 180, a1 = (start + 360.0 * (k + 1) / sides) * M_PI / 180;
      const std::string what = std::to_string(sides) + " sides, side " + std::to_string(k + 1);
      expectPoint(lines[k], 0, 300 + 10 * std::cos(a0), 200 - 10 * std::sin(a0), what);
      expectPoint(lines[k], 1, 300 + 10 * std::cos(a1), 200 - 10 * std::sin(a1), what);
      EXPECT_FLOAT_EQ(lines[k][4].get<float>(), 12) << what;
      EXPECT_FLOAT_EQ(lines[k][5].get<float>(), 1) << what;
    }
    // The bottom side is the last one generated: horizontal, below the centre.
    EXPECT_EQ(lines[sides - 1][1], lines[sides - 1][3]) << sides;
    EXPECT_GT(lines[sides - 1][1].get<float>(), 200) << sides;
    EXPECT_FLOAT_EQ(r.dump["settings"]["referencePointX"].get<float>(), 300);
  }
}

TEST(Polygon, TooFewSidesOrEscapeMakeNothing) {
  // The first three entries are refused for their value, 2.5 among them, as it is not rounded up
  // to a triangle. The next two escape at the number of sides, and the last two at the radius,
  // after a move that brings up the preview.
  const char* endings[] = {"type 2\nkey Enter\n",
                           "type 2.5\nkey Enter\n",
                           "type x\nkey Enter\n",
                           "key Esc\n",
                           "type 5\nkey Esc\n",
                           "type 5\nkey Enter\nmove 340 230\nkey Esc\n",
                           "type 5\nkey Enter\nmove 340 230\ntype 3\nkey Esc\n"};
  for (const char* e : endings) {
    Session s;
    writeConfig(s);
    EXPECT_EQ(expectRepaintChangesNothing(s, "type PO\n" + click(300, 200) + e, "polygon-refused").dump["lineCount"], 0)
        << e;
  }
}

TEST(Polygon, RadiusFromAClickOrTheNearestLineEndWithThePreviewGone) {
  Session s;
  writeConfig(s);
  // A line first, so that there is an end to snap to, then a pentagon whose preview follows two moves.
  const std::string events = click(100, 100) + click(200, 100) + "click middle\ntype PO\n" + click(300, 200) +
                             "type 5\nkey Enter\n" + move(330, 230) + replay::shot(s, "preview.png") + move(350, 200) +
                             click(350, 200) + "type PO\n" + click(300, 200) + "type 3\nkey Enter\n" + move(250, 150) +
                             "click right 204 98\n";
  const auto r = expectRepaintChangesNothing(s, events, "polygon-preview").dump;
  // At (330, 230) the radius is hypot(30, 30) = 42.4 and each side is about 50 pixels long, so 40
  // pixels is a loose bound: it shows that a preview is there, not its shape.
  EXPECT_GT(replay::readPng(s.path("preview.png")).count(260, 160, 340, 240, 12), 40)
      << "the preview in the line colour";
  ASSERT_EQ(r["lineCount"], 1 + 5 + 3);
  const double a0 = (180.0 / 5 - 90) * M_PI / 180;
  expectPoint(r["lines"][1], 0, 300 + 50 * std::cos(a0), 200 - 50 * std::sin(a0), "radius 50 from the click");
  // The pointer at (204, 98) is 140.1 from the centre and the line end 141.4, so a radius taken
  // from the pointer would miss by far more than the tolerance.
  const double b0 = (180.0 / 3 - 90) * M_PI / 180, rb = std::hypot(100.0, 100.0);
  expectPoint(r["lines"][6], 0, 300 + rb * std::cos(b0), 200 - rb * std::sin(b0), "radius to the end (200, 100)");
}

// ---- AR ----

TEST(Arc, QuarterCircleCounterClockwiseFromTheFirstLeg) {
  // The legs give the angles only: both are 80 long, yet the arc takes the typed radius of 40 and
  // runs from (340, 200) to (300, 160).
  Session s;
  writeConfig(s);
  // Centre (300, 200), first leg to the right, second straight up: 90 degrees, 16 segments.
  const auto r = s.run("key Enter\ntype AR\n" + click(300, 200) + click(380, 200) + click(300, 120) +
                       replay::texts(s, "t.json") + "type 40\nkey Enter\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_EQ(r.dump["lineCount"], 16);
  const auto& lines = r.dump["lines"];
  expectPoint(lines[0], 0, 340, 200, "the arc starts on the first leg");
  expectPoint(lines[15], 1, 300, 160, "and ends on the second");
  EXPECT_GT(lines[0][0].get<float>(), lines[0][2].get<float>()) << "segments keep their generation order";
  for (int k = 1; k < 16; ++k) EXPECT_EQ(lines[k][0], lines[k - 1][2]);
  EXPECT_TRUE(replay::hasText(replay::readTexts(s.path("t.json")), 284, 471, 7, " 90 degrees")) << "the angle is shown";
}

TEST(Arc, SegmentCountFollowsTheSweep) {
  // The angle is measured counter-clockwise from the first leg, so a point below the centre gives
  // more than 180: (380, 230) lies 20.6 degrees below the leg, which counts as 360 - 20.6 = 339.4.
  const struct {
    int x, y;  // the third point, the first leg pointing right from (300, 200)
    int count;
  } cases[] = {{380, 130, 8},    // 41.2
               {300, 120, 16},   // 90
               {299, 86, 24},    // 90.5
               {220, 200, 24},   // 180
               {300, 280, 40},   // 270
               {380, 230, 80}};  // 339.4
  for (const auto& c : cases) {
    Session s;
    writeConfig(s);
    const auto r = s.run("key Enter\ntype AR\n" + click(300, 200) + click(400, 200) + click(c.x, c.y) +
                         "type 30\nkey Enter\n" + kPark);
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.dump["lineCount"], c.count) << c.x << "," << c.y;
  }
}

TEST(Arc, EscapeAtTheRadiusLeavesNoPreview) {
  Session s;
  writeConfig(s);
  const auto r = expectRepaintChangesNothing(
      s,
      "type AR\n" + click(300, 200) + click(380, 200) + click(300, 120) + move(330, 210) + move(360, 180) + "key Esc\n",
      "arc-escape");
  EXPECT_EQ(r.dump["lineCount"], 0);
}

TEST(Arc, PickedFromTheDrawMenu) {
  Session s;
  writeConfig(s);
  // The Draw menu opens from its bar columns; Arc is its fourth item.
  const auto r = s.run("key Enter\nmove 470 14\nclick left 470 14\nmove 480 49\nclick left 480 49\n" + click(300, 200) +
                       click(380, 200) + click(300, 120) + "type 40\nkey Enter\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.dump["settings"]["lastCommand"], "AR");
  EXPECT_EQ(r.dump["lineCount"], 16);
}

TEST(Shapes, PromptsAsTheUserSeesThem) {
  const struct {
    std::string events;
    std::vector<std::string> prompts;  // shown in colour 14 on the prompt line, in this order
  } cases[] = {
      {"type CI\n" + click(300, 200) + "type 25\nkey Enter\n",
       {"Locate center of circle", "Enter radius of circle ", "Enter radius of circle 2", "Enter radius of circle 25"}},
      {"type CI\ntype 10,0\nkey Enter\n" + click(360, 200), {"Locate center of circle", "Locate center of circle 1"}},
      {"type PO\n" + click(300, 200) + "type 4\nkey Enter\n" + click(330, 200),
       {"Locate center of polygon", "Enter number of sides ", "Enter number of sides 4", "Enter radius of polygon "}},
      {"type AR\n" + click(300, 200) + click(380, 200) + click(300, 120) + click(340, 200),
       {"Locate center point", "Locate second point", "Locate third point", "Enter radius point "}},
  };
  for (const auto& c : cases) {
    Session s;
    writeConfig(s);
    // Nothing reads flush.json: it takes the texts up to this point, and t.json is written once
    // the command's events are through.
    const auto r =
        s.run("key Enter\n" + replay::texts(s, "flush.json") + c.events + replay::texts(s, "t.json") + kPark);
    ASSERT_EQ(r.status, 0) << r.errors;
    std::vector<std::string> shown;
    for (const auto& t : replay::readTexts(s.path("t.json")))
      if (t.x == 10 && t.y == 420 && t.colour == 14) shown.push_back(t.text);
    auto at = shown.begin();
    for (const auto& p : c.prompts) {
      // The search goes on from the last match, so other prompts may come between but the order
      // must hold. Once a prompt is missing, at stands at the end and the prompts after it fail
      // too.
      at = std::find(at, shown.end(), p);
      EXPECT_NE(at, shown.end()) << "\"" << p << "\" in order, " << c.events;
    }
  }
}

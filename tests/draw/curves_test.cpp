// The curves through three and four points: the Bezier samples, the stored lines, the preview and a full table.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/database.h"
#include "draw/curves.h"
#include "input/pointer.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/devices.h"
#include "platform/display.h"
#include "support/replay.h"

using draw::ControlPoints;
using draw::CurvePoint;
using replay::click;
using replay::move;
using replay::Session;
using replay::shot;

// ---- the curve's points, directly ----

TEST(CurveSamples, ElevenForThePreviewFortyOneForTheCurveFromP0ToP3) {
  const ControlPoints p = {{{100, 300}, {150, 100}, {350, 120}, {420, 310}}};
  for (const auto& [step, count] : {std::pair{0.1f, 11u}, std::pair{0.025f, 41u}}) {
    const auto samples = draw::curveSamples(p, step);
    ASSERT_EQ(samples.size(), count) << step;
    EXPECT_EQ(samples.front(), p[0]) << "B(0) is exactly the first control point";
    // The last t is 1 only up to the rounding of its additions.
    EXPECT_NEAR(samples.back().x, 420, 1e-3) << step;
    EXPECT_NEAR(samples.back().y, 310, 1e-3) << step;
  }
  // B(1/2) = (P0 + 3 P1 + 3 P2 + P3) / 8.
  const CurvePoint half = draw::bezierPoint(p, 0.5f);
  EXPECT_FLOAT_EQ(half.x, (100 + 3 * 150 + 3 * 350 + 420) / 8.0f);
  EXPECT_FLOAT_EQ(half.y, (300 + 3 * 100 + 3 * 120 + 310) / 8.0f);
}

TEST(CurveSamples, ControlPointsFromThePointsLocatedSoFar) {
  const CurvePoint a{10, 20}, b{30, 40}, c{50, 60}, d{70, 80}, at{5, 5};
  struct Case {
    const char* code;
    std::vector<CurvePoint> located;
    ControlPoints expected;
  } cases[] = {
      {"C4", {a}, {{a, at, at, at}}},
      {"C4", {a, b}, {{a, b, at, at}}},
      {"C4", {a, b, c}, {{a, b, c, at}}},
      {"C4", {a, b, c, d}, {{a, b, c, d}}},
      // C3 runs from point 1 to point 2 and is pulled towards point 3.
      {"C3", {a}, {{a, at, at, at}}},
      {"C3", {a, b}, {{a, at, at, b}}},
      {"C3", {a, b, c}, {{a, c, c, b}}},
  };
  for (const auto& k : cases) {
    const ControlPoints got = draw::controlPoints(k.code, k.located, at);
    for (std::size_t i = 0; i < 4; ++i)
      EXPECT_EQ(got[i], k.expected[i]) << k.code << " with " << k.located.size() << " points, P" << i;
  }
}

// ---- C3 and C4 as a draftsman uses them ----

namespace {

using Line = std::array<float, 6>;

std::vector<Line> lines(const replay::Result& r) {
  std::vector<Line> out;
  for (const auto& l : r.dump["lines"]) {
    Line v{};
    for (std::size_t k = 0; k < 6; ++k) v[k] = l[k].get<float>();
    out.push_back(v);
  }
  return out;
}

const char* kPark = "move 600 390\n";

std::string clicks(const std::vector<std::array<int, 2>>& points) {
  std::string e;
  for (const auto& p : points) e += click(p[0], p[1]);
  return e;
}

// The 41 lines of a curve: the first of zero length at its start, each starting where the one before
// ended, all on the straight line from (x1, y1) to (x2, y2) and in the order generated (from x1 on).
void expectStraightCurve(const std::vector<Line>& got, float x1, float y1, float x2, float y2, const char* what) {
  ASSERT_EQ(got.size(), 41u) << what;
  EXPECT_FLOAT_EQ(got[0][0], x1) << what;
  EXPECT_FLOAT_EQ(got[0][1], y1) << what;
  EXPECT_FLOAT_EQ(got[0][2], x1) << what;
  EXPECT_FLOAT_EQ(got[0][3], y1) << what;
  const float length = std::hypot(x2 - x1, y2 - y1);
  for (std::size_t i = 0; i < got.size(); ++i) {
    const Line& l = got[i];
    if (i > 0) {
      EXPECT_EQ(l[0], got[i - 1][2]) << what << ": line " << i + 1 << " starts where line " << i << " ended";
      EXPECT_EQ(l[1], got[i - 1][3]) << what << ": line " << i + 1;
    }
    for (std::size_t e : {0u, 2u}) {
      // Distance of each end from the straight line, and how far along it the end lies.
      const float across = ((l[e] - x1) * (y2 - y1) - (l[e + 1] - y1) * (x2 - x1)) / length;
      const float along = ((l[e] - x1) * (x2 - x1) + (l[e + 1] - y1) * (y2 - y1)) / length;
      EXPECT_NEAR(across, 0, 1e-3) << what << ": line " << i + 1;
      // Line i runs from sample i - 1 (sample 0 for the first) to sample i.
      const std::size_t sample = e == 0 && i > 0 ? i - 1 : i;
      if (std::string(what).rfind("C4", 0) == 0) {  // equally spaced control points: evenly spaced samples
        EXPECT_NEAR(along, length * static_cast<float>(sample) / 40, 2e-3) << what << ": line " << i + 1;
      }
    }
    EXPECT_FLOAT_EQ(l[4], 15.0f) << what << ": the shipped line colour, solid";
    EXPECT_FLOAT_EQ(l[5], 1.0f) << what;
  }
  EXPECT_NEAR(got.back()[2], x2, 1e-3) << what;
  EXPECT_NEAR(got.back()[3], y2, 1e-3) << what;
}

}  // namespace

TEST(Curves, CollinearPointsGiveStraightSegments) {
  struct Case {
    const char* what;
    std::string events;
    std::array<float, 4> line;
  } cases[] = {
      // Clicked from right to left: the lines keep the order of the samples, their first end the right one.
      {"C4 right to left", "type C4\n" + clicks({{400, 200}, {300, 200}, {200, 200}, {100, 200}}), {400, 200, 100, 200}},
      {"C4 diagonal", "type C4\n" + clicks({{100, 100}, {150, 150}, {200, 200}, {250, 250}}), {100, 100, 250, 250}},
      // Typed offsets count from the point taken before.
      {"C4 typed", "type C4\n" + click(100, 200) + "type 100,0\nkey Enter\ntype 100,0\nkey Enter\ntype 100,0\nkey Enter\n",
       {100, 200, 400, 200}},
      // The third point on the segment between the first two: a straight curve from point 1 to point 2.
      {"C3 third point between", "type C3\n" + clicks({{100, 300}, {400, 300}, {250, 300}}), {100, 300, 400, 300}},
      {"C3 third point off centre", "type C3\n" + clicks({{100, 100}, {300, 300}, {150, 150}}), {100, 100, 300, 300}},
  };
  for (const auto& c : cases) {
    Session s;
    const auto r = s.run("key Enter\n" + c.events + kPark);
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.dump["lineCount"], 41) << c.what;
    expectStraightCurve(lines(r), c.line[0], c.line[1], c.line[2], c.line[3], c.what);
    EXPECT_FLOAT_EQ(r.dump["settings"]["referencePointX"].get<float>(), c.line[0]) << c.what << ": the first point";
    EXPECT_FLOAT_EQ(r.dump["settings"]["referencePointY"].get<float>(), c.line[1]) << c.what;
    EXPECT_EQ(r.dump["settings"]["drawingChanged"], -1) << c.what;
  }
}

TEST(Curves, ACurveAddsFortyOneLinesAfterThoseThereWere) {
  Session s;
  const auto r = s.run("key Enter\n" + click(50, 50) + click(80, 60) + "key Esc\ntype C3\n" +
                       clicks({{100, 300}, {400, 300}, {250, 100}}) + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_EQ(r.dump["lineCount"], 42);
  const auto got = lines(r);
  EXPECT_FLOAT_EQ(got[0][2], 80) << "the line drawn before stays first";
  EXPECT_FLOAT_EQ(got[1][0], 100);
  EXPECT_FLOAT_EQ(got[1][1], 300);
  // Pulled towards the third point: halfway, B(1/2) = (P0 + 6 P3rd + P2nd) / 8.
  EXPECT_NEAR(got[21][2], (100 + 6 * 250 + 400) / 8.0f, 1e-3);
  EXPECT_NEAR(got[21][3], (300 + 6 * 100 + 300) / 8.0f, 1e-3);
  EXPECT_NEAR(got[41][2], 400, 1e-3);
  EXPECT_NEAR(got[41][3], 300, 1e-3);
}

TEST(Curves, EscapeAtAnyPointStoresNothingAndLeavesNoPreview) {
  const std::vector<std::array<int, 2>> points = {{100, 300}, {200, 100}, {400, 100}, {500, 300}};
  Session untouched;
  const auto before = untouched.run("key Enter\n" + std::string(kPark));
  ASSERT_EQ(before.status, 0) << before.errors;
  for (const char* code : {"C3", "C4"}) {
    const std::size_t count = std::string(code) == "C3" ? 3 : 4;
    for (std::size_t taken = 0; taken < count; ++taken) {
      for (const char* escape : {"key Esc\n", "type 5\nkey Esc\n"}) {  // at the prompt, or in a typed entry
        Session s;
        std::string events = "key Enter\ntype " + std::string(code) + "\n";
        for (std::size_t k = 0; k < taken; ++k) events += click(points[k][0], points[k][1]);
        events += move(320, 240) + escape;
        const auto r = s.run(events + kPark);
        ASSERT_EQ(r.status, 0) << r.errors;
        const std::string what = std::string(code) + " after " + std::to_string(taken) + " points, " + escape;
        EXPECT_EQ(r.dump["lineCount"], 0) << what;
        EXPECT_EQ(replay::differingPixels(before.screen, r.screen, "curve_escape", 0, 14, 639, 406), 0) << what;
      }
    }
  }
}

TEST(Curves, ThePreviewFollowsThePointerOnlyAfterTheFirstPoint) {
  Session s;
  const auto r = s.run("key Enter\ntype C4\n" + move(300, 150) + move(350, 120) + shot(s, "first.png") + click(100, 300) +
                       move(300, 150) + shot(s, "second.png") + click(200, 100) + move(400, 100) + click(400, 100) +
                       move(500, 300) + shot(s, "fourth.png") + "key Esc\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  // The preview is colour 7 in exclusive-or (7 ^ 14 where it crosses the crosshair).
  const auto first = replay::readPng(s.path("first.png"));
  EXPECT_EQ(first.count(1, 15, 638, 406, 7), 0) << "no preview before the first point";
  const auto second = replay::readPng(s.path("second.png"));
  EXPECT_GT(second.count(1, 15, 638, 406, 7), 100) << "all the points not located stand at the pointer: a straight line";
  EXPECT_EQ(second.count(100, 150, 300, 300, 7), second.count(1, 15, 638, 406, 7))
      << "between the first point and the pointer";
  const auto fourth = replay::readPng(s.path("fourth.png"));
  // The coarse curve through (100, 300), (200, 100), (400, 100), (500, 300): its top near y = 150.
  EXPECT_GT(fourth.count(280, 140, 320, 160, 7), 0);
  EXPECT_EQ(fourth.count(1, 15, 638, 130, 7), 0);
}

TEST(Curves, ThePreviewLeavesNothingARepaintWouldNotDraw) {
  for (const char* code : {"C3", "C4"}) {
    Session s;
    const std::string points = std::string(code) == "C3"
                                   ? clicks({{100, 300}, {500, 300}}) + move(250, 200) + move(300, 60) + click(300, 60)
                                   : clicks({{100, 300}, {200, 100}}) + move(300, 50) + click(400, 100) + move(450, 200) +
                                         move(510, 290) + click(500, 300);
    const auto r = s.run("key Enter\ntype " + std::string(code) + "\n" + points + kPark + shot(s, "after.png") +
                         "type RD\n" + move(600, 391) + kPark);
    ASSERT_EQ(r.status, 0) << r.errors;
    ASSERT_EQ(r.dump["lineCount"], 41) << code;
    // Row 407, the frame's edge, is left out: RD draws it unlike the start-up screen.
    EXPECT_EQ(replay::differingPixels(r.screen, replay::readPng(s.path("after.png")), "curve_repaint", 0, 14, 639, 406),
              0)
        << code;
    EXPECT_GT(r.screen.count(1, 15, 638, 406, 15), 300) << code << ": the curve is drawn";
  }
}

TEST(Curves, PickedFromTheDrawMenu) {
  // Draw menu, row 5: "Curve 3", the same as typing C3.
  Session typed, picked;
  const std::string points = clicks({{100, 300}, {400, 300}, {250, 100}});
  const auto t = typed.run("key Enter\ntype C3\n" + points + kPark);
  const auto p = picked.run("key Enter\n" + move(470, 14) + click(470, 14) + move(480, 59) + click(480, 59) + points +
                            kPark);
  ASSERT_EQ(t.status, 0) << t.errors;
  ASSERT_EQ(p.status, 0) << p.errors;
  ASSERT_EQ(p.dump["lineCount"], 41);
  EXPECT_EQ(p.dump["lines"], t.dump["lines"]);
}

// ---- a full line table, in process ----

namespace {
namespace dev = platform::devices;

// Runs drawCurve("C4") with four clicks fed to the mouse; the keyboard gets Escape once they are used up.
class CurveInAFullTable : public ::testing::Test {
 protected:
  void SetUp() override {
    db::settings = db::Settings{};
    // The line table at its full size: the capacity manager has no room to give it.
    db::settings.lineCapacity = db::settings.initialLineCapacity = 50;
    db::createTables();
    db::settings.currentColour = 12;
    platform::display::setMode(640, 480);
    input::pointer = input::PointerState{};
    dev::mouse() = dev::MouseState{};
    dev::keyboard().queue.clear();
  }
  void TearDown() override {
    platform::useBackend(platform::Backend{});
    db::settings = db::Settings{};
    db::createTables();
  }

  void curve() {
    struct Step {
      int x, y, buttons;
    };
    std::vector<Step> steps;
    for (const auto& p : std::vector<std::array<int, 2>>{{100, 200}, {200, 100}, {300, 100}, {400, 200}}) {
      steps.push_back({p[0], p[1], 0});
      steps.push_back({p[0], p[1], 1});
      steps.push_back({p[0], p[1], 0});
    }
    std::size_t next = 0;
    platform::Backend b;
    b.pump = [&](platform::Device d) {
      if (next >= steps.size()) {
        if (d == platform::Device::Keyboard) dev::pressKey("\x1b");
        return;
      }
      if (d != platform::Device::Mouse) return;
      dev::moveMouseTo(steps[next].x, steps[next].y);
      dev::mouse().buttons = steps[next].buttons;
      ++next;
    };
    platform::useBackend(b);
    draw::drawCurve("C4");
    platform::useBackend(platform::Backend{});
  }
};

}  // namespace

TEST_F(CurveInAFullTable, TheWholeCurveOrNothing) {
  struct Case {
    int lines, blockLines;
    bool stored;
  } cases[] = {
      {9, 0, true},    // exactly 41 slots free
      {10, 0, false},  // one short
      {4, 5, true},    // the top five slots hold a block's lines
      {5, 5, false},
  };
  for (const auto& c : cases) {
    SetUp();
    auto& s = db::settings;
    auto& L = db::lines;
    // Every slot holds something to recognise: the drawing's lines, then lines erased from it (which UE would
    // bring back), then the block's lines at the top.
    for (int i = 1; i <= 50; ++i) {
      L.x1[i] = 1000.0f + static_cast<float>(i);
      L.y1[i] = 2000.0f + static_cast<float>(i);
      L.x2[i] = L.y2[i] = 5;
      L.attr[i] = 3;
      L.layer[i] = 1;
    }
    s.lineCount = c.lines;
    s.blockLineCount = c.blockLines;
    s.drawingChanged = db::kFalse;
    const db::LineTable before = L;
    const auto beeps = platform::sound::history().size();
    curve();
    const std::string what = std::to_string(c.lines) + " lines, " + std::to_string(c.blockLines) + " block lines";
    if (c.stored) {
      EXPECT_EQ(s.lineCount, c.lines + 41) << what;
      EXPECT_FLOAT_EQ(L.x1[c.lines + 1], 100) << what;
      EXPECT_FLOAT_EQ(L.y1[c.lines + 1], 200) << what;
      EXPECT_EQ(s.drawingChanged, db::kTrue) << what;
      EXPECT_EQ(platform::sound::history().size(), beeps) << what;
    } else {
      EXPECT_EQ(s.lineCount, c.lines) << what;
      EXPECT_EQ(s.drawingChanged, db::kFalse) << what;
      ASSERT_EQ(platform::sound::history().size(), beeps + 1) << what << ": the refusal tone";
      EXPECT_EQ(platform::sound::history().back(), (std::pair<int, int>{2000, 2})) << what;
    }
    // Nothing but the curve's own slots changed: the erased lines and the block lines are as they were.
    for (int i = 1; i <= 50; ++i) {
      if (c.stored && i > c.lines && i <= c.lines + 41) continue;
      EXPECT_EQ(L.x1[i], before.x1[i]) << what << ": slot " << i;
      EXPECT_EQ(L.y1[i], before.y1[i]) << what << ": slot " << i;
      EXPECT_EQ(L.attr[i], before.attr[i]) << what << ": slot " << i;
    }
    // Drawn only when stored, and then in the line colour.
    int red = 0;
    for (int y = 15; y <= 406; ++y)
      for (int x = 1; x <= 638; ++x) red += platform::display::pixelAt(x, y) == 12;
    if (c.stored) {
      EXPECT_GT(red, 200) << what;
    } else {
      EXPECT_EQ(red, 0) << what;
    }
  }
}

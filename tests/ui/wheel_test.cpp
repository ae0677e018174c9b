// The mouse wheel at the command line: ZI's and ZO's steps about the pointer, in a chain too.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/replay.h"

using replay::click;
using replay::move;
using replay::Session;

namespace {

// The world point under a screen point in the view the dump's settings hold.
double worldX(const nlohmann::json& st, double x) { return x / st["zoom"].get<double>() - st["offsetX"].get<double>(); }
double worldY(const nlohmann::json& st, double y) { return y / st["zoom"].get<double>() - st["offsetY"].get<double>(); }

}  // namespace

TEST(Wheel, ZoomsByTheZoomCommandsStepKeepingThePointUnderThePointer) {
  struct Case {
    const char* turns;
    double zoom;
  } cases[] = {
      {"wheel up\n", 1 / 0.7},
      {"wheel down\n", 0.7},
      {"wheel up\nwheel up\nwheel up\n", 1 / (0.7 * 0.7 * 0.7)},
      {"wheel up\nwheel down\n", 1.0},
  };
  for (const auto& c : cases) {
    Session s;
    const auto r = s.run("key Enter\n" + click(100, 100) + click(500, 350) + "key Esc\n" + move(420, 300) + c.turns +
                         move(420, 300) + replay::shot(s, "after.png"));
    ASSERT_EQ(r.status, 0) << c.turns << r.errors;
    const auto& st = r.dump["settings"];
    EXPECT_NEAR(st["zoom"].get<double>(), c.zoom, 1e-4) << c.turns;
    // At zoom 1 with no offset the pointer stood over world (420, 300); it still does.
    EXPECT_NEAR(worldX(st, 420), 420, 1e-2) << c.turns;
    EXPECT_NEAR(worldY(st, 300), 300, 1e-2) << c.turns;
    // The line was painted again in the new view: its start is where the view puts it.
    const auto shot = replay::readPng(s.path("after.png"));
    const double sx = (100 + st["offsetX"].get<double>()) * st["zoom"].get<double>();
    const double sy = (100 + st["offsetY"].get<double>()) * st["zoom"].get<double>();
    if (sx >= 1 && sx < 639 && sy > 15 && sy < 400) {
      EXPECT_EQ(shot.at(static_cast<int>(std::lround(sx)), static_cast<int>(std::lround(sy))), 15) << c.turns;
    }
  }
}

TEST(Wheel, AChainGoesOnInTheNewViewAndZLGoesBack) {
  Session s;
  const auto r = s.run("key Enter\n" + click(100, 200) + click(300, 250) + move(350, 200) + "wheel up\n" +
                       click(400, 100) + "key Esc\n" + replay::dump(s, "zoomed.json") + "type ZL\n" + move(300, 300));
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto zoomed = replay::readJson(s.path("zoomed.json"));
  const auto& st = zoomed["settings"];
  ASSERT_EQ(zoomed["lines"].size(), 2u);
  const auto& second = zoomed["lines"][1];
  // The second segment starts where the first ended and ends where the click was in the new view.
  EXPECT_NEAR(second[0].get<double>(), 300, 1e-2);
  EXPECT_NEAR(second[1].get<double>(), 250, 1e-2);
  EXPECT_NEAR(second[2].get<double>(), worldX(st, 400), 0.5);
  EXPECT_NEAR(second[3].get<double>(), worldY(st, 100), 0.5);
  EXPECT_NEAR(r.dump["settings"]["zoom"].get<double>(), 1.0, 1e-6) << "ZL brings the view before the wheel back";
  EXPECT_NEAR(r.dump["settings"]["offsetX"].get<double>(), 0.0, 1e-6);
}

TEST(Wheel, AViewBeyondThePixelRangeIsRefusedAsZIRefusesIt) {
  Session s;
  // A line 30000 long: one notch in would put its end beyond 32000 pixels.
  const auto r = s.run("key Enter\n" + click(100, 200) + "type 30000,0\nkey Enter\nkey Esc\n" + click(100, 300) +
                       move(200, 300) + "wheel up\n" + replay::texts(s, "t.json") + click(200, 350) + "key Esc\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NEAR(r.dump["settings"]["zoom"].get<double>(), 1.0, 1e-6);
  EXPECT_EQ(r.dump["beeps"].size(), 1u);
  EXPECT_TRUE(replay::hasText(replay::readTexts(s.path("t.json")), 10, 420, 14, "Zoom factor to large"));
  EXPECT_EQ(r.dump["lines"].size(), 2u) << "the chain begun before the notch goes on";
}

TEST(Wheel, InsideACommandItDoesNothing) {
  Session s;
  const auto r = s.run("key Enter\ntype RE\n" + click(100, 100) + "wheel up\nwheel up\n" + click(200, 200) +
                       move(300, 300) + "wheel down\n" + move(310, 300));
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.dump["lines"].size(), 4u) << "the rectangle was drawn";
  // The two notches while RE waited are gone; the one at the command line zoomed out.
  EXPECT_NEAR(r.dump["settings"]["zoom"].get<double>(), 0.7, 1e-6);
}

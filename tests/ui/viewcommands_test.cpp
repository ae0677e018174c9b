// The dispatcher's two-letter rules and the view commands, driven as a user would.
#include <gtest/gtest.h>

#include <cmath>

#include "support/replay.h"

using replay::hasText;
using replay::Session;

namespace {
// Start-up, then one line from (100, 200) to (200, 200): a click and a typed offset.
const char* kOneLine = "key Enter\nclick left 100 200\ntype 100,0\nkey Enter\nclick middle\n";

float f(const nlohmann::json& j) { return j.get<float>(); }
}  // namespace

TEST(Dispatcher, CodesAreUpperCasedAndAHalfCodeStartsOver) {
  struct Case {
    const char* keys;
    float zoom;
    const char* buffer;
  } cases[] = {
      {"type ZI\nclick left 320 210\n", 1.0f / 0.7f, ""},
      {"type zi\nclick left 320 210\n", 1.0f / 0.7f, ""},
      {"type ZZI\nmove 300 300\n", 1.0f, "I"},  // "ZZ" is looked up, fails, and "I" starts anew
  };
  for (const auto& c : cases) {
    Session s;
    const auto r = s.run(std::string("key Enter\n") + c.keys);
    ASSERT_EQ(r.status, 0) << c.keys << r.errors;
    EXPECT_FLOAT_EQ(f(r.dump["settings"]["zoom"]), c.zoom) << c.keys;
    EXPECT_EQ(r.dump["settings"]["commandBuffer"], c.buffer) << c.keys;
  }
}

TEST(Dispatcher, SpaceRepeatsTheLastCommand) {
  Session s;
  const auto r = s.run("key Enter\ntype ZI\nclick left 320 210\nkey Space\nclick left 320 210\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_FLOAT_EQ(f(r.dump["settings"]["zoom"]), 1.0f / 0.7f / 0.7f);
}

TEST(Dispatcher, FunctionKeyActsLikeTypingItsCode) {
  Session typed, keyed;
  const auto a = typed.run(std::string(kOneLine) + "type ZA\n");
  const auto b = keyed.run(std::string(kOneLine) + "key F1\n");  // the shipped F1 is ZA
  ASSERT_EQ(a.status, 0);
  ASSERT_EQ(b.status, 0);
  EXPECT_EQ(a.dump["settings"]["zoom"], b.dump["settings"]["zoom"]);
  EXPECT_EQ(a.dump["settings"]["offsetX"], b.dump["settings"]["offsetX"]);
  EXPECT_NE(f(a.dump["settings"]["zoom"]), 1.0f);
}

TEST(Dispatcher, DigitsStartATypedPointUnlessTheyCompleteACode) {
  Session s;
  const auto r = s.run("key Enter\ntype 3\ntexts " + s.path("a.json") + "\nkey Esc\ntype C3\ntexts " +
                       s.path("b.json") + "\nkey Esc\ntype S=\ntexts " + s.path("c.json") + "\nkey Esc\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(hasText(replay::readTexts(s.path("a.json")), 10, 420, 14, "x,y 3"));
  EXPECT_TRUE(hasText(replay::readTexts(s.path("b.json")), 10, 412, 14, "Enter Command C3-Curve 3 point"));
  EXPECT_TRUE(hasText(replay::readTexts(s.path("c.json")), 10, 412, 14, "Enter Command S=-Snap Parallel"));
}

TEST(Dispatcher, UnbuiltCommandShowsItsTitleAndChangesNothing) {
  Session s;
  const auto r = s.run(std::string(kOneLine) + "type WE\ntexts " + s.path("t.json") + "\nmove 300 300\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(hasText(replay::readTexts(s.path("t.json")), 10, 412, 14, "Enter Command WE-Window Erase"));
  EXPECT_EQ(r.dump["lineCount"], 1);
}

TEST(ViewCommands, ZoomAllFitsAHorizontalLine) {
  Session s;
  const auto r = s.run(std::string(kOneLine) + "type ZA\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  const float zoom = 639.0f / 100.0f * 0.98f;
  EXPECT_FLOAT_EQ(f(r.dump["settings"]["zoom"]), zoom);
  EXPECT_FLOAT_EQ(f(r.dump["settings"]["offsetX"]), (639.0f * 0.5f - 300.0f * zoom * 0.5f) / zoom);
  EXPECT_FLOAT_EQ(f(r.dump["settings"]["offsetY"]), (421.0f * 0.5f - 400.0f * zoom * 0.5f) / zoom);
  // The line now spans the drawing width with a 1% margin on each side, drawn in colour 15.
  // The line's row is 210.5 before rounding.
  EXPECT_GT(r.screen.count(9, 210, 11, 211, 15), 2);
  EXPECT_GT(r.screen.count(627, 210, 629, 211, 15), 2);
  EXPECT_EQ(r.screen.count(1, 209, 4, 212, 15), 0);
}

TEST(ViewCommands, ZoomAllOnAnEmptyDrawingChangesNothing) {
  Session s;
  const auto r = s.run("key Enter\ntype ZA\n");
  ASSERT_EQ(r.status, 0);
  EXPECT_FLOAT_EQ(f(r.dump["settings"]["zoom"]), 1.0f);
  EXPECT_FLOAT_EQ(f(r.dump["settings"]["previousZoom"]), 0.0f);
}

TEST(ViewCommands, ZoomLastSwapsViewsAndDoesNothingBeforeAnyView) {
  Session a, b, c;
  const auto none = a.run(std::string(kOneLine) + "type ZL\n");
  EXPECT_FLOAT_EQ(f(none.dump["settings"]["zoom"]), 1.0f);
  const auto once = b.run(std::string(kOneLine) + "type ZA\ntype ZL\n");
  EXPECT_FLOAT_EQ(f(once.dump["settings"]["zoom"]), 1.0f);
  EXPECT_FLOAT_EQ(f(once.dump["settings"]["offsetX"]), 0.0f);
  const auto twice = c.run(std::string(kOneLine) + "type ZA\ntype ZL\ntype ZL\n");
  EXPECT_FLOAT_EQ(f(twice.dump["settings"]["zoom"]), 639.0f / 100.0f * 0.98f);
}

TEST(ViewCommands, ZoomInThenOutAtTheSameCentreReturns) {
  Session s;
  const auto r = s.run(std::string(kOneLine) + "type ZI\nclick left 250 150\ntype ZO\nclick left 320 210\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NEAR(f(r.dump["settings"]["zoom"]), 1.0f, 1e-5);
}

TEST(ViewCommands, ZoomInCentresTheClickedPoint) {
  Session s;
  const auto r = s.run(std::string(kOneLine) + "type ZI\nclick left 250 150\n");
  const float z = 1.0f / 0.7f;
  EXPECT_FLOAT_EQ(f(r.dump["settings"]["offsetX"]), 639.0f / z * 0.5f - 250.0f);
  EXPECT_FLOAT_EQ(f(r.dump["settings"]["offsetY"]), 407.0f / z * 0.5f - 150.0f);
}

TEST(ViewCommands, EscapeWhileLocatingTheCentreKeepsTheView) {
  Session s;
  const auto r = s.run(std::string(kOneLine) + "type ZI\nkey Esc\n");
  ASSERT_EQ(r.status, 0);
  EXPECT_FLOAT_EQ(f(r.dump["settings"]["zoom"]), 1.0f);
  EXPECT_FLOAT_EQ(f(r.dump["settings"]["offsetX"]), 0.0f);
}

TEST(ViewCommands, PanMovesTheClickToTheCentre) {
  Session s;
  const auto r = s.run(std::string(kOneLine) + "type PA\ntexts " + s.path("t.json") + "\nclick left 420 210\n");
  ASSERT_EQ(r.status, 0);
  EXPECT_TRUE(hasText(replay::readTexts(s.path("t.json")), 10, 420, 14, "Locate new center of screen"));
  EXPECT_FLOAT_EQ(f(r.dump["settings"]["offsetX"]), 319.5f - 420.0f);
  EXPECT_FLOAT_EQ(f(r.dump["settings"]["offsetY"]), 203.5f - 210.0f);
  // The line moved left and up by the pan: it now runs from x = -0.5 to 99.5 on row 193.5.
  EXPECT_EQ(r.screen.count(40, 193, 60, 194, 15), 21);
  EXPECT_EQ(r.screen.count(105, 190, 200, 197, 15), 0);
}

TEST(ViewCommands, ZoomWindowFitsTheWindowAndIgnoresAZeroWidthOne) {
  Session a, b;
  const auto fit = a.run(std::string(kOneLine) + "type ZW\nclick left 100 100\nclick left 300 200\n");
  ASSERT_EQ(fit.status, 0) << fit.errors;
  const float z = 639.0f / 200.0f * 0.98f;
  EXPECT_FLOAT_EQ(f(fit.dump["settings"]["zoom"]), z);
  EXPECT_FLOAT_EQ(f(fit.dump["settings"]["offsetX"]), (639.0f * 0.5f - 400.0f * z * 0.5f) / z);
  const auto flat = b.run(std::string(kOneLine) + "type ZW\nclick left 100 100\nclick left 100 300\n");
  EXPECT_FLOAT_EQ(f(flat.dump["settings"]["zoom"]), 1.0f);
}

TEST(ViewCommands, ZoomingBeyondThePixelRangeIsRefused) {
  Session s;
  std::string events = "key Enter\nclick left 10 20\nclick left 630 400\nclick middle\n";
  for (int i = 0; i < 16; ++i) events += "type ZI\nclick left 320 210\n";
  events += "texts " + s.path("t.json") + "\nmove 1 20\n";
  const auto r = s.run(events);
  ASSERT_EQ(r.status, 0) << r.errors;
  const float zoom = f(r.dump["settings"]["zoom"]);
  EXPECT_LT(zoom, std::pow(1.0f / 0.7f, 16.0f) / 2);  // some zooms were refused
  EXPECT_GT(zoom, 20.0f);
  ASSERT_FALSE(r.dump["beeps"].empty());
  EXPECT_EQ(r.dump["beeps"][0], nlohmann::json::array({2000, 1}));
}

TEST(ViewCommands, ARefusedZoomWindowTakesItsBoxAway) {
  Session s;
  // A window 3 pixels wide over a drawing that spans the screen would need a zoom past the pixel range.
  const auto r = s.run("key Enter\nclick left 10 20\nclick left 630 400\nclick middle\ntype ZW\nclick left 300 100\n"
                       "click left 303 103\nmove 500 300\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_FLOAT_EQ(f(r.dump["settings"]["zoom"]), 1.0f);
  ASSERT_FALSE(r.dump["beeps"].empty());
  EXPECT_EQ(r.screen.count(299, 99, 304, 104, 7), 0);
}

TEST(ViewCommands, AChainContinuesAcrossAZoom) {
  Session s;
  const auto r = s.run("key Enter\nclick left 100 200\nclick left 200 200\ntype ZA\nclick left 400 300\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_EQ(r.dump["lineCount"], 2);
  // The second segment starts where the first ended, at world (200, 200); stored left end first.
  const auto& l = r.dump["lines"][1];
  EXPECT_NEAR(f(l[2]), 200.0f, 1e-3);
  EXPECT_NEAR(f(l[3]), 200.0f, 1e-3);
  const float zoom = 639.0f / 100.0f * 0.98f;
  EXPECT_NEAR(f(l[0]), 400.0f / zoom - f(r.dump["settings"]["offsetX"]), 1e-3);
}

TEST(ViewCommands, IdleBlankingAndWaking) {
  Session s;
  const auto r = s.run(std::string(kOneLine) + "wait 1000\nscreenshot " + s.path("blank.png") + "\nmove 400 300\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto blank = replay::readPng(s.path("blank.png"));
  EXPECT_EQ(blank.count(0, 0, 639, 479, 0), 640 * 480);
  EXPECT_EQ(r.screen.at(150, 200), 15);  // the line is back
  EXPECT_EQ(r.screen.at(0, 100), 15);    // and the frame
}

TEST(ViewCommands, RedrawRepaintsTheDrawingAndRegenTheWholeScreen) {
  Session s;
  const auto r = s.run(std::string(kOneLine) + "move 300 300\ntexts " + s.path("before.json") + "\ntype RD\ntexts " +
                       s.path("rd.json") + "\ntype RG\ntexts " + s.path("rg.json") + "\nmove 400 380\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto rd = replay::readTexts(s.path("rd.json"));
  EXPECT_TRUE(hasText(rd, 10, 4, 0, "File   Snaps   Text   Dimension   Window   Zoom   Edits  Draw"));
  EXPECT_FALSE(hasText(rd, 284, 460, 14, "Dwg name UNTITLED.DWG")) << "RD leaves the status panels alone";
  const auto rg = replay::readTexts(s.path("rg.json"));
  EXPECT_TRUE(hasText(rg, 284, 460, 14, "Dwg name UNTITLED.DWG"));
  EXPECT_TRUE(hasText(rg, 284, 412, 15, "Line Type= solid, Layer= 1"));
  EXPECT_TRUE(hasText(rg, 520, 412, 7, "7 8 9 / CL  SIN")) << "and the calculator keypad";
  EXPECT_EQ(r.screen.count(100, 200, 200, 200, 15), 101);
  EXPECT_EQ(r.screen.at(400, 200), 14) << "the crosshair is drawn again";
}

TEST(ViewCommands, AChainSurvivesOnlyAViewCommandThatRanToItsEnd) {
  // A chain is open at (100, 200); after the command a click at (300, 300) either ends the first
  // segment there or, when the chain was ended, starts a new one.
  struct Case {
    const char* keys;
    int lines;
  } cases[] = {
      {"type ZI\nkey Esc\n", 0},  // Escape ends the chain, it is not begun again at its old start
      {"type ZO\nkey Esc\n", 0},
      {"type PA\nkey Esc\n", 0},
      {"type ZW\nkey Esc\n", 0},
      {"type ZA\n", 1},  // nothing to fit and no view before: the chain goes on with no line of
      {"type ZL\n", 1},  // zero length left at its start
  };
  for (const auto& c : cases) {
    Session s;
    const auto r = s.run(std::string("key Enter\nclick left 100 200\n") + c.keys + "click left 300 300\n");
    ASSERT_EQ(r.status, 0) << c.keys << r.errors;
    EXPECT_EQ(r.dump["lineCount"], c.lines) << c.keys;
    EXPECT_EQ(r.dump["settings"]["pointState"], 1) << c.keys;
    if (c.lines == 1) {
      EXPECT_EQ(r.dump["lines"][0], nlohmann::json::array({100, 200, 300, 300, 15, 1})) << c.keys;
    }
  }
}

TEST(EraseCommands, EraseLastAndUneraseEndTheChain) {
  struct Case {
    const char* code;
    int lines;
  } cases[] = {{"ER", 0}, {"UE", 1}};
  for (const auto& c : cases) {
    Session s;
    // One segment of an open chain, then the command, then a click that must start a new chain.
    const auto r = s.run(std::string("key Enter\nclick left 100 200\nclick left 200 200\ntype ") + c.code +
                         "\nclick left 300 300\n");
    ASSERT_EQ(r.status, 0) << c.code << r.errors;
    EXPECT_EQ(r.dump["lineCount"], c.lines) << c.code;
    EXPECT_EQ(r.dump["settings"]["pointState"], 1) << c.code;
  }
}

TEST(EraseCommands, TheCrosshairLeavesNoTraceOnAnErasedOrUnerasedLine) {
  Session s;
  // The crosshair's upright stands on the line at (150, 200) while ER wipes it and UE brings it back.
  const auto r = s.run(std::string(kOneLine) + "move 150 300\ntype ER\nmove 400 300\n" + replay::shot(s, "er.png") +
                       "move 150 300\ntype UE\nmove 400 300\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto er = replay::readPng(s.path("er.png"));
  EXPECT_EQ(er.count(100, 200, 200, 200, 0), 101);
  EXPECT_EQ(r.dump["lineCount"], 1);
  EXPECT_EQ(r.screen.count(100, 200, 200, 200, 13), 101);
}

// The palette dialogue of LC and CC: rows, the mark, "L" for like, Escape, and the screen after.
#include <gtest/gtest.h>

#include <string>

#include "support/replay.h"

using replay::hasText;
using replay::Screen;
using replay::Session;
using replay::click;
using replay::differingPixels;
using replay::dump;
using replay::move;
using replay::shot;
using replay::texts;

namespace {

// A palette pick on the menu bar: colour c lies at columns 496 + 9c ...
std::string barColour(int c) { return move(497 + 9 * c, 14) + click(497 + 9 * c, 14) + move(497 + 9 * c, 40); }
int rowY(int colour) { return 10 * colour + 9; }
// Row numbers are number texts: a blank before the digits.
std::string numberText(int n) { return " " + std::to_string(n); }


const char* kLinePrompt = "Select line color, or L for like";
// The crosshair rests at (500, 250), below the palette, so that its vertical line runs through it.
constexpr int kRestX = 500, kRestY = 250;

}  // namespace

TEST(LineColour, PaletteRowSetsTheColourOfNewLines) {
  // The pointer comes back to the cursor: the resting crosshair when typed, the menu item picked
  // (where the menu left the cursor) when picked.
  struct Case {
    const char* name;
    std::string route;
    int x, y;  // where the pointer goes in the palette (held to columns 461..529, rows 15..164)
    int colour;
    int backX, backY;
  } cases[] = {
      {"typed", "type LC\n", 500, rowY(9), 9, kRestX, kRestY},
      {"top row", "type LC\n", 10, 5, 1, kRestX, kRestY},
      {"bottom row", "type LC\n", 600, 470, 15, kRestX, kRestY},
      {"Draw menu", move(470, 14) + click(470, 14) + move(470, rowY(10)) + click(470, rowY(10)), 500, rowY(2), 2,
       470, rowY(10)},
      {"Config page", move(20, 14) + click(20, 14) + move(20, rowY(16)) + click(20, rowY(16)) + move(20, rowY(2)) +
                          click(20, rowY(2)),
       500, rowY(13), 13, 20, rowY(2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    const auto r = s.run("key Enter\n" + barColour(4) + move(kRestX, kRestY) + shot(s, "before.png") +
                         texts(s, "flush.json") + c.route + move(c.x, c.y) + shot(s, "open.png") +
                         texts(s, "open.json") + "press left\nrelease left\n" + texts(s, "after.json") +
                         "press left\nrelease left\n" + dump(s, "after-dump.json") + "key Esc\n" +
                         move(kRestX, kRestY + 1) + move(kRestX, kRestY) + shot(s, "after.png"));
    ASSERT_EQ(r.status, 0) << r.errors;
    const auto j = replay::readJson(s.path("after-dump.json"));
    EXPECT_EQ(j["settings"]["currentColour"], c.colour);
    EXPECT_EQ(j["settings"]["cursorColour"], 14);
    // The next click lands where the pointer was given back.
    EXPECT_EQ(j["settings"]["referencePointX"], c.backX);
    EXPECT_EQ(j["settings"]["referencePointY"], c.backY);
    const auto open = replay::readTexts(s.path("open.json"));
    EXPECT_TRUE(hasText(open, 10, 420, 14, kLinePrompt));
    EXPECT_TRUE(hasText(open, 455, 10 * c.colour + 6, 1, numberText(c.colour)));  // the mark
    const Screen o = replay::readPng(s.path("open.png"));
    for (int k = 1; k <= 15; ++k) EXPECT_EQ(o.at(500, 10 * k + 9), k) << "swatch " << k;
    EXPECT_EQ(o.at(480, 10 * 3 + 5), 1) << "swatch outline";
    EXPECT_EQ(o.at(461, 100), 15) << "frame";
    EXPECT_EQ(o.at(529, 100), 15) << "frame";
    EXPECT_EQ(o.at(533, 170), 7) << "shadow";
    EXPECT_EQ(o.at(462, 10 * c.colour + 5), 7) << "the marked row";
    const int other = c.colour == 1 ? 2 : 1;
    EXPECT_EQ(o.at(462, 10 * other + 5), 1) << "a row not marked";
    const auto after = replay::readTexts(s.path("after.json"));
    EXPECT_TRUE(hasText(after, 10, 420, 0, kLinePrompt));
    EXPECT_TRUE(hasText(after, 284, 412, c.colour, "Line Type= solid, Layer= 1"));
    EXPECT_GT(r.screen.count(284, 412, 500, 419, c.colour), 40);
    // Under the palette everything is as it was, the crosshair included.
    differingPixels(replay::readPng(s.path("before.png")), replay::readPng(s.path("after.png")), "under",
                    440, 14, 560, 180);
  }
}

TEST(LineColour, EscapeChangesNothing) {
  Session s;
  const auto r = s.run("key Enter\n" + move(kRestX, kRestY) + shot(s, "before.png") + "type LC\n" +
                       move(500, rowY(5)) + "type x\nkey Esc\n" + move(kRestX, kRestY) + shot(s, "after.png") +
                       texts(s, "t.json"));
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.dump["settings"]["currentColour"], 15);
  EXPECT_TRUE(hasText(replay::readTexts(s.path("t.json")), 10, 420, 0, kLinePrompt));
  differingPixels(replay::readPng(s.path("before.png")), replay::readPng(s.path("after.png")), "escape", 0, 0, 639,
                  407);
}

// "L" takes the colour of a picked line (either case); Escape at the pick changes nothing.
TEST(LineColour, LikeTakesTheColourOfAPickedLine) {
  struct Case {
    const char* name;
    std::string answer;
    int colour;
  } cases[] = {
      {"upper case", "type L\n" + click(200, 102), 12},
      {"lower case", "type l\n" + click(200, 102), 12},
      {"pick cancelled", "type L\nkey Esc\n", 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    const auto r = s.run("key Enter\n" + barColour(12) + click(100, 100) + click(300, 100) + "click middle 300 100\n" +
                         barColour(15) + move(kRestX, kRestY) + "type LC\n" + move(500, rowY(3)) +
                         texts(s, "flush.json") + c.answer + move(kRestX, kRestY) + texts(s, "t.json"));
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.dump["settings"]["lineCount"], 1);
    EXPECT_EQ(r.dump["settings"]["currentColour"], c.colour);
    const auto t = replay::readTexts(s.path("t.json"));
    EXPECT_TRUE(hasText(t, 10, 420, 14, "Color like what line ?"));
    EXPECT_TRUE(hasText(t, 10, 420, 0, kLinePrompt));
    if (c.colour == 12) {
      EXPECT_TRUE(hasText(t, 284, 412, 12, "Line Type= solid, Layer= 1"));
    }
  }
}

// CC takes no "L"; its pick redraws the crosshair in the new colour.
TEST(CursorColour, IgnoresLAndRecoloursTheCrosshair) {
  struct Case {
    const char* name;
    std::string keys;
    int colour;
  } cases[] = {
      {"row 3", "type L\n" + move(500, rowY(3)) + "press left\nrelease left\n", 3},
      {"escape", "type L\n" + move(500, rowY(3)) + "key Esc\n", 14},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    const auto r = s.run("key Enter\n" + move(kRestX, kRestY) + texts(s, "flush.json") + "type CC\n" +
                         move(500, rowY(1)) + texts(s, "open.json") + c.keys + move(kRestX, kRestY) +
                         texts(s, "t.json"));
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.dump["settings"]["cursorColour"], c.colour);
    EXPECT_EQ(r.dump["settings"]["currentColour"], 15);
    EXPECT_TRUE(hasText(replay::readTexts(s.path("open.json")), 10, 420, 14, "Select cursor color"));
    for (const auto& t : replay::readTexts(s.path("t.json"))) EXPECT_NE(t.text, "Color like what line ?");
    // Exclusive-or over black: the crosshair shows in its own colour, and only in it.
    const Screen& sc = r.screen;
    EXPECT_EQ(sc.at(100, kRestY), c.colour);
    EXPECT_EQ(sc.at(300, kRestY), c.colour);
    EXPECT_EQ(sc.at(kRestX, 300), c.colour);
    EXPECT_EQ(sc.count(1, kRestY, 400, kRestY, c.colour), 400);
  }
}

// In the middle of a chain LC keeps the chain: the next segment comes in the new colour, and the
// prompt is gone from the command area.
TEST(LineColour, MidChainTheNextSegmentTakesTheNewColour) {
  Session s;
  const auto r = s.run("key Enter\n" + click(100, 100) + move(300, 300) + "type LC\n" + move(500, rowY(4)) +
                       click(500, rowY(4)) + move(300, 301) + move(300, 300) + dump(s, "open.json") +
                       shot(s, "open.png") + click(300, 300) + move(320, 320));
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto open = replay::readJson(s.path("open.json"));
  EXPECT_EQ(open["settings"]["pointState"], 1);
  EXPECT_EQ(open["settings"]["currentColour"], 4);
  const Screen o = replay::readPng(s.path("open.png"));
  EXPECT_EQ(o.at(200, 200), 7) << "the rubber band is still shown";
  EXPECT_EQ(o.count(10, 420, 279, 427, 14), 0) << "the prompt is wiped";
  EXPECT_GT(o.count(284, 412, 500, 419, 4), 40);
  ASSERT_EQ(r.dump["lines"].size(), 1u);
  EXPECT_EQ(r.dump["lines"][0], nlohmann::json({100, 100, 300, 300, 4, 1}));
}

// The pixel path: the texts log, filled boxes and dashed lines, held against slow or recorded references.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/display.h"
#include "support/replay.h"

namespace d = platform::display;

namespace {

replay::Screen grab() {
  replay::Screen s;
  s.width = d::kMaxWidth;
  s.height = d::height();
  s.pixels.assign(d::frame(), d::frame() + static_cast<std::size_t>(s.width) * s.height);
  return s;
}

// A screen where every colour touches every other, so that an exclusive-or write and a replace
// write of the wrong pixel both show.
void paintBackground(int height) {
  d::setMode(640, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < 640; ++x) d::pixel(x, y, (x * 7 + y * 3 + x / 13) & 15);
}

enum class Clip { None, WithOrigin, KeepOrigin };

void applyClip(Clip clip, int x1, int y1, int x2, int y2) {
  if (clip == Clip::WithOrigin) d::setClip(x1, y1, x2, y2);
  else if (clip == Clip::KeepOrigin) d::setClipKeepOrigin(x1, y1, x2, y2);
  else d::resetClip();
}

}  // namespace

TEST(Screen, SettingTheModeClearsEveryPixel) {
  for (int height : {480, 350}) {
    SCOPED_TRACE(height);
    paintBackground(480);
    d::setMode(640, height);
    const std::uint8_t* p = d::frame();
    EXPECT_TRUE(std::all_of(p, p + d::kMaxWidth * d::kMaxHeight, [](std::uint8_t c) { return c == 0; }));
    d::pixel(639, height - 1, 9);  // and the cleared screen takes drawing as before
    EXPECT_EQ(d::pixelAt(639, height - 1), 9);
  }
}

TEST(DrawnTexts, KeptOnlyWhileAsked) {
  d::setMode(640, 480);
  d::keepDrawnTexts(false);
  d::text(10, 20, "not kept", 14);
  EXPECT_GT(grab().count(10, 20, 10 + 8 * 8 - 1, 27, 14), 0) << "the text is drawn all the same";
  EXPECT_TRUE(d::takeDrawnTexts().empty());

  d::keepDrawnTexts(true);
  d::setClip(100, 50, 300, 200);
  d::text(4, 5, "kept", 0);
  d::text(6, 7, "\"both\"", 15);
  const auto kept = d::takeDrawnTexts();
  ASSERT_EQ(kept.size(), 2u);
  // Positions are the caller's, relative to the clip origin, as the replay's texts event reports them.
  EXPECT_EQ(kept[0].x, 4);
  EXPECT_EQ(kept[0].y, 5);
  EXPECT_EQ(kept[0].colour, 0);
  EXPECT_EQ(kept[0].text, "kept");
  EXPECT_EQ(kept[1].text, "\"both\"");
  EXPECT_TRUE(d::takeDrawnTexts().empty()) << "taking the texts empties the log";

  d::text(1, 1, "dropped", 7);
  d::keepDrawnTexts(false);
  d::text(1, 1, "never kept", 7);
  EXPECT_TRUE(d::takeDrawnTexts().empty()) << "turning the log off forgets what it held";
  d::resetClip();
}

// Filled boxes against a reference that fills pixel by pixel through pixel(), which takes the
// clip window, the origin and the write mode into account one pixel at a time.
TEST(FillBox, MatchesPixelByPixelFilling) {
  struct Case {
    const char* what;
    int height;
    Clip clip;
    int cx1, cy1, cx2, cy2;
    int x1, y1, x2, y2;
    int colour;
  };
  const Case cases[] = {
      {"whole screen", 480, Clip::None, 0, 0, 0, 0, 0, 0, 639, 479, 9},
      {"inside, no clip", 480, Clip::None, 0, 0, 0, 0, 10, 20, 300, 200, 4},
      {"corners given backwards", 480, Clip::None, 0, 0, 0, 0, 300, 200, 10, 20, 4},
      {"one pixel", 480, Clip::None, 0, 0, 0, 0, 5, 5, 5, 5, 15},
      {"one row", 480, Clip::None, 0, 0, 0, 0, 3, 100, 600, 100, 12},
      {"one column", 480, Clip::None, 0, 0, 0, 0, 100, 3, 100, 470, 12},
      {"over every screen edge", 480, Clip::None, 0, 0, 0, 0, -50, -40, 700, 520, 6},
      {"the drawing area", 480, Clip::None, 0, 0, 0, 0, 1, 15, 638, 407, 0},
      {"inside the clip, origin moved", 480, Clip::WithOrigin, 0, 14, 639, 407, 1, 1, 637, 392, 0},
      {"across the clip, origin moved", 480, Clip::WithOrigin, 100, 80, 400, 300, -20, -30, 150, 120, 13},
      {"over the whole clip, origin moved", 480, Clip::WithOrigin, 100, 80, 400, 300, -500, -500, 900, 900, 3},
      {"right of the clip", 480, Clip::WithOrigin, 100, 80, 400, 300, 301, 0, 400, 50, 5},
      {"below the clip", 480, Clip::WithOrigin, 100, 80, 400, 300, 0, 221, 100, 300, 5},
      {"left of and above the clip", 480, Clip::WithOrigin, 100, 80, 400, 300, -90, -70, -1, -1, 5},
      {"touching the clip's last pixel", 480, Clip::WithOrigin, 100, 80, 400, 300, 300, 220, 330, 260, 10},
      {"clip without origin", 480, Clip::KeepOrigin, 50, 60, 250, 160, 0, 0, 200, 100, 11},
      {"clip given backwards", 480, Clip::WithOrigin, 400, 300, 100, 80, 10, 10, 50, 50, 2},
      {"colour above 15", 480, Clip::None, 0, 0, 0, 0, 20, 20, 90, 60, 0x1B},
      {"the short screen", 350, Clip::None, 0, 0, 0, 0, 0, 300, 639, 479, 14},
      {"clip past the short screen", 350, Clip::WithOrigin, 0, 14, 639, 479, 0, 200, 639, 460, 1},
  };
  for (const d::WriteMode mode : {d::WriteMode::Replace, d::WriteMode::Xor}) {
    for (const auto& c : cases) {
      const std::string name = std::string(mode == d::WriteMode::Xor ? "xor " : "replace ") + c.what;
      paintBackground(c.height);
      applyClip(c.clip, c.cx1, c.cy1, c.cx2, c.cy2);
      d::setWriteMode(mode);
      for (int y = std::min(c.y1, c.y2); y <= std::max(c.y1, c.y2); ++y)
        for (int x = std::min(c.x1, c.x2); x <= std::max(c.x1, c.x2); ++x) d::pixel(x, y, c.colour);
      const replay::Screen expected = grab();

      paintBackground(c.height);
      applyClip(c.clip, c.cx1, c.cy1, c.cx2, c.cy2);
      d::setWriteMode(mode);
      // A box ignores the pen size: the pen widens lines and points only.
      d::setPenSize(3);
      d::fillBox(c.x1, c.y1, c.x2, c.y2, c.colour);
      d::setPenSize(1);
      const std::string file = std::string("fillbox-") + (mode == d::WriteMode::Xor ? "xor-" : "replace-") +
                               std::to_string(&c - cases);
      EXPECT_EQ(replay::differingPixels(expected, grab(), file), 0) << name;
      d::setWriteMode(d::WriteMode::Replace);
      d::resetClip();
    }
  }
}

namespace {

struct Segment {
  int x1, y1, x2, y2;
};

// Lines in every direction and octant, short ones that end inside one turn of the pattern, and
// long ones that leave the clip window or the screen at one end or both.
std::vector<Segment> dashedLines() {
  std::vector<Segment> out;
  // Rays of two lengths from the centre, both ways round, every 360/40 degrees; integer end points
  // from a table of sines scaled by 1000 so that the case does not depend on the maths library.
  const int sine[11] = {0, 156, 309, 454, 588, 707, 809, 891, 951, 988, 1000};  // sin(k * 9 degrees)
  auto sinK = [&](int k) {
    k = ((k % 40) + 40) % 40;
    if (k <= 10) return sine[k];
    if (k <= 20) return sine[20 - k];
    if (k <= 30) return -sine[k - 20];
    return -sine[40 - k];
  };
  for (const int length : {150, 420}) {
    for (int k = 0; k < 40; ++k) {
      const int ex = 320 + length * sinK(k + 10) / 1000, ey = 240 + length * sinK(k) / 1000;
      out.push_back({320, 240, ex, ey});
      out.push_back({ex + 3, ey + 1, 323, 241});
    }
  }
  for (int n = 0; n <= 10; ++n) {
    out.push_back({40, 40 + 6 * n, 40 + n, 40 + 6 * n});
    out.push_back({90, 40 + 6 * n, 90 + n, 40 + 6 * n + n / 2});
    out.push_back({140 + 6 * n, 40, 140 + 6 * n - n / 3, 40 + n});
  }
  out.push_back({-300, 100, 900, 380});
  out.push_back({50, -200, 600, 700});
  out.push_back({630, -10, 90, 470});
  out.push_back({-20000, -15000, 20000, 16000});
  out.push_back({700, 95, 0, 95});
  out.push_back({105, 500, 105, 60});
  out.push_back({-33, -33, 500, 500});
  return out;
}

struct DashCase {
  const char* what;
  int height;
  Clip clip;
  d::WriteMode mode;
  int pattern;
  int pen;
  std::uint64_t checksum;  // of the whole screen, recorded from the line code of before the rework
  int lit;                 // pixels not 0
};

std::uint64_t fnv1a(const replay::Screen& s) {
  std::uint64_t h = 1469598103934665603ull;
  for (const std::uint8_t p : s.pixels) h = (h ^ p) * 1099511628211ull;
  return h;
}

}  // namespace

// Dashed and solid lines, clipped and not, in both modes and with wider pens, against what the
// line code drew before its walk and its line-type stepping were reworked: the rework must not
// move a single pixel.  The patterned figures were recorded again once a clipped line's dashes
// were counted from its first drawn pixel (ClippingNeverShiftsTheDashes below shows why).
TEST(LinePatterns, SamePixelsAsRecordedBeforeTheRework) {
  const DashCase cases[] = {
      {"dashed", 480, Clip::None, d::WriteMode::Replace, 204, 1,
       0x8e32ed3194e7c456ull, 14409},
      {"dashed xor", 480, Clip::None, d::WriteMode::Xor, 204, 1,
       0x0834c71443cd0d34ull, 14367},
      {"dashed in a clip with its origin", 480, Clip::WithOrigin, d::WriteMode::Replace, 204, 1,
       0xe01890a6482bfd16ull, 9076},
      {"dashed xor in a clip with its origin", 480, Clip::WithOrigin, d::WriteMode::Xor, 204, 1,
       0xd238394ccd5f91d3ull, 9035},
      {"dashed in a clip without origin", 480, Clip::KeepOrigin, d::WriteMode::Replace, 204, 1,
       0x6e8cfb6e9ffec30full, 10167},
      {"pattern 243", 480, Clip::WithOrigin, d::WriteMode::Replace, 243, 1,
       0xb0082f67f2319ecaull, 11736},
      {"pattern 129 xor", 480, Clip::KeepOrigin, d::WriteMode::Xor, 129, 1,
       0xa0cf87791f89ededull, 5253},
      {"pattern 1", 480, Clip::None, d::WriteMode::Replace, 1, 1,
       0x33eaf5464f7550f0ull, 3858},
      {"pattern 204 above the low byte", 480, Clip::WithOrigin, d::WriteMode::Replace, 204 + 256, 1,
       0xe01890a6482bfd16ull, 9076},
      {"dashed, pen 2", 480, Clip::WithOrigin, d::WriteMode::Replace, 204, 2,
       0xc8a9a75d9dba5acaull, 23274},
      {"dashed xor, pen 3", 480, Clip::None, d::WriteMode::Xor, 204, 3,
       0x119c012ad1819dadull, 47240},
      {"solid", 480, Clip::None, d::WriteMode::Replace, 0, 1,
       0x671e50a1a78ca2ceull, 23980},
      {"solid in a clip with its origin", 480, Clip::WithOrigin, d::WriteMode::Replace, 0, 1,
       0x0a72430648f6b093ull, 14294},
      {"solid xor", 480, Clip::WithOrigin, d::WriteMode::Xor, 0, 1,
       0xdf5ec1a76a98bc21ull, 14250},
      {"solid 255", 480, Clip::KeepOrigin, d::WriteMode::Replace, 255, 1,
       0xd124dba9b34c9b40ull, 16041},
      {"dashed on the short screen", 350, Clip::WithOrigin, d::WriteMode::Replace, 204, 1,
       0x632a5f5e79c4fc35ull, 7407},
  };
  const auto lines = dashedLines();
  for (const auto& c : cases) {
    d::setMode(640, c.height);
    applyClip(c.clip, 100, 80, 520, c.height == 350 ? 479 : 400);
    d::setWriteMode(c.mode);
    d::setPenSize(c.pen);
    int colour = 1;
    for (const auto& l : lines) {
      d::line(l.x1, l.y1, l.x2, l.y2, colour, c.pattern);
      colour = colour % 15 + 1;
    }
    d::setPenSize(1);
    d::setWriteMode(d::WriteMode::Replace);
    d::resetClip();
    const replay::Screen shot = grab();
    const int lit = static_cast<int>(shot.pixels.size()) - shot.count(0, 0, 639, c.height - 1, 0);
    const std::uint64_t sum = fnv1a(shot);
    EXPECT_EQ(sum, c.checksum) << c.what << ": " << lit << " pixels lit (" << c.lit << " recorded)";
    if (sum != c.checksum)
      replay::writePng(shot, ::testing::TempDir() + "dashes-" + std::to_string(&c - cases) + "-actual.png");
  }
}

// A clip window only takes pixels away: a dashed row or column clipped anywhere shows exactly the
// pixels of the same line drawn whole, inside the window.  Cuts that fall on half pixels once shifted
// the dashes by one step.  (A slanted line is walked again from its rounded cut ends, which may put
// its first pixel one row off the whole line's; its dashes still count from its first point.)
TEST(DashedLines, ClippingNeverShiftsTheDashes) {
  struct Case {
    int x1, y1, x2, y2;
    int cx1, cy1, cx2, cy2;
  } cases[] = {
      {455, 201, 199, 201, 200, 150, 450, 330},  // a row drawn right to left, cut at both ends
      {10, 201, 630, 201, 200, 150, 450, 330},
      {300, 10, 300, 470, 0, 123, 639, 321},     // a column cut at both ends
      {300, 470, 300, 10, 0, 124, 639, 320},
      {20, 201, 630, 201, 0, 150, 639, 330},     // cut at the right edge only
  };
  for (const auto& c : cases) {
    for (int pattern : {204, 0x81, 0x3C}) {
      d::setMode(640, 480);
      d::setWriteMode(d::WriteMode::Replace);
      d::resetClip();
      d::line(c.x1, c.y1, c.x2, c.y2, 15, pattern);
      const auto whole = grab();
      d::clearScreen(0);
      d::setClipKeepOrigin(c.cx1, c.cy1, c.cx2, c.cy2);
      d::line(c.x1, c.y1, c.x2, c.y2, 15, pattern);
      d::resetClip();
      const auto clipped = grab();
      int differing = 0;
      for (int y = c.cy1; y <= c.cy2; ++y)
        for (int x = c.cx1; x <= c.cx2; ++x) differing += whole.at(x, y) != clipped.at(x, y);
      EXPECT_EQ(differing, 0) << "line " << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2 << " pattern "
                              << pattern;
    }
  }
}

namespace {

// Every pixel that differs between two screens lies in one of the areas; how many do not.
int outsideEveryArea(const replay::Screen& before, const replay::Screen& after, const std::vector<d::Area>& areas) {
  int outside = 0;
  for (int y = 0; y < after.height; ++y)
    for (int x = 0; x < 640; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * 640 + x;
      if (before.pixels[i] == after.pixels[i]) continue;
      bool in = false;
      for (const d::Area& a : areas) in = in || (x >= a.x1 && x <= a.x2 && y >= a.y1 && y <= a.y2);
      outside += in ? 0 : 1;
    }
  return outside;
}

}  // namespace

// The window copies only the areas drawing reports: a pixel changed outside them would stay wrong
// on the screen until something else was drawn over it.
TEST(DrawnAreas, HoldEveryPixelADrawingCallChanges) {
  struct Case {
    const char* what;
    Clip clip;
    int pen;
    void (*draw)();
  };
  const Case cases[] = {
      {"a point with a wide pen", Clip::None, 3, [] { d::pixel(638, 100, 9); }},
      {"a point under a clip with its origin", Clip::WithOrigin, 2, [] { d::pixel(5, 6, 9); }},
      {"a line in every direction", Clip::None, 1, [] { for (int k = 0; k < 8; ++k) d::line(320, 240, 320 + (k - 4) * 70, 240 + (k % 3 - 1) * 200, 13); }},
      {"a line off both ends of the screen", Clip::None, 1, [] { d::line(-500, -300, 1200, 900, 11); }},
      {"a dashed line cut by the clip", Clip::WithOrigin, 1, [] { d::line(-40, 10, 500, 300, 12, 204); }},
      {"a wide line", Clip::None, 4, [] { d::line(600, 10, 639, 470, 10); }},
      {"a line under a clip without origin", Clip::KeepOrigin, 2, [] { d::line(0, 0, 639, 479, 5); }},
      {"small circles", Clip::None, 1, [] { for (int r = 0; r < 40; r += 7) d::circle(100 + 3 * r, 100, r, 14); }},
      {"a circle cut by the clip", Clip::WithOrigin, 3, [] { d::circle(10, 20, 60, 6); }},
      {"a huge circle", Clip::None, 1, [] { d::circle(320, 3000, 2900, 15); }},
      {"a box", Clip::None, 1, [] { d::box(30, 40, 600, 420, 3); }},
      {"a filled box", Clip::WithOrigin, 1, [] { d::fillBox(-10, -10, 120, 60, 2); }},
      {"scaled text", Clip::None, 1, [] { d::text(500, 440, "Korvane", 14, 4); }},
      {"text under a clip", Clip::WithOrigin, 1, [] { d::text(-20, 3, "x 12.5  y-3", 15); }},
      {"a rectangle put back under a clip", Clip::WithOrigin,  1, [] { d::restoreRect(300, 5, std::vector<std::uint16_t>{3, 2, 1, 2, 3, 4, 5, 6}); }},
      {"a cleared screen", Clip::WithOrigin, 1, [] { d::clearScreen(1); }},
  };
  for (const d::WriteMode mode : {d::WriteMode::Replace, d::WriteMode::Xor}) {
    for (const auto& c : cases) {
      const std::string name = std::string(mode == d::WriteMode::Xor ? "xor " : "replace ") + c.what;
      paintBackground(480);
      std::vector<d::Area> areas;
      d::takeDrawnAreas(areas);
      areas.clear();
      applyClip(c.clip, 100, 80, 400, 300);
      d::setWriteMode(mode);
      d::setPenSize(c.pen);
      const replay::Screen before = grab();
      c.draw();
      const replay::Screen after = grab();
      d::setPenSize(1);
      d::setWriteMode(d::WriteMode::Replace);
      d::resetClip();
      d::takeDrawnAreas(areas);
      EXPECT_NE(before.pixels, after.pixels) << name << ": the case draws something";
      EXPECT_FALSE(areas.empty()) << name;
      EXPECT_EQ(outsideEveryArea(before, after, areas), 0) << name;
      for (const d::Area& a : areas)
        EXPECT_TRUE(a.x1 <= a.x2 && a.y1 <= a.y2 && a.x1 >= 0 && a.y1 >= 0 && a.x2 < 640 && a.y2 < 480) << name;
    }
  }
}

TEST(DrawnAreas, NothingDrawnNothingReportedAndManyCallsStayFew) {
  paintBackground(480);
  std::vector<d::Area> areas;
  d::takeDrawnAreas(areas);
  areas.clear();
  d::takeDrawnAreas(areas);
  EXPECT_TRUE(areas.empty()) << "taking the areas empties them";

  d::setClip(100, 80, 400, 300);
  d::line(-50, -50, -10, -20, 7);
  d::fillBox(400, 300, 500, 400, 7);
  d::circle(-200, -200, 50, 7);
  d::text(-100, -30, "gone", 7);
  d::resetClip();
  d::takeDrawnAreas(areas);
  EXPECT_TRUE(areas.empty()) << "drawing wholly outside the clip changes nothing";

  // A repaint: the drawing area cleared, then thousands of lines inside it.
  const replay::Screen before = grab();
  d::fillBox(0, 14, 639, 407, 0);
  for (int k = 0; k < 3000; ++k) d::line(k % 640, 14 + k % 394, (k * 7) % 640, 14 + (k * 13) % 394, 1 + k % 15);
  for (int k = 0; k < 200; ++k) d::text(k % 70 * 9, 420 + k % 7 * 8, "ab", 1 + k % 15);
  d::takeDrawnAreas(areas);
  EXPECT_LE(areas.size(), 32u);
  EXPECT_EQ(outsideEveryArea(before, grab(), areas), 0);
}

// The window's whole-factor scaling and the mapping of host pointer positions into screen pixels.
#include <gtest/gtest.h>

#include "platform/sdl/letterbox.h"

using platform::sdl::fitScreen;

TEST(Letterbox, LargestWholeFactorCentredWithAspectKept) {
  struct Case {
    int w, h, screenH;
    double scale;
    int x, y;
  } cases[] = {
      {1280, 960, 480, 2, 0, 0},     // exact fit
      {1920, 1080, 480, 2, 320, 60}, // wide desktop: bars left and right
      {1300, 1200, 480, 2, 10, 120}, // tall window: bars above and below
      {1920, 1080, 350, 3, 0, 15},   // the 640x350 mode
  };
  for (const auto& c : cases) {
    const auto b = fitScreen(c.w, c.h, 640, c.screenH);
    EXPECT_EQ(b.scale, c.scale) << c.w << "x" << c.h;
    EXPECT_EQ(b.x, c.x) << c.w << "x" << c.h;
    EXPECT_EQ(b.y, c.y) << c.w << "x" << c.h;
    EXPECT_EQ(b.width, static_cast<int>(640 * c.scale));
  }
}

TEST(Letterbox, PointerPositionsRoundTripAndClampAtTheBars) {
  const auto b = fitScreen(1920, 1080, 640, 480);  // scale 2 at (320, 60)
  for (int x : {0, 1, 319, 639})
    for (int y : {0, 14, 479}) {
      const auto o = platform::sdl::screenToOutput(b, x, y);
      const auto back = platform::sdl::outputToScreen(b, o.x, o.y);
      EXPECT_EQ(back.x, x);
      EXPECT_EQ(back.y, y);
    }
  EXPECT_FALSE(platform::sdl::insidePicture(b, 100, 500));
  const auto left = platform::sdl::outputToScreen(b, 100, 500);  // in the left bar
  EXPECT_EQ(left.x, 0);
  const auto right = platform::sdl::outputToScreen(b, 1900, 1079);
  EXPECT_EQ(right.x, 639);
  EXPECT_EQ(right.y, 479);
}

TEST(Letterbox, InitialWindowLeavesRoomForTheFrame) {
  EXPECT_EQ(platform::sdl::initialWindowScale(1920, 1080), 2);
  EXPECT_EQ(platform::sdl::initialWindowScale(1280, 1024), 1);  // 1280x960 plus a frame does not fit
  EXPECT_EQ(platform::sdl::initialWindowScale(3840, 2160), 4);
  EXPECT_EQ(platform::sdl::initialWindowScale(600, 400), 1);
}

// The window's scaling (whole factor, or smooth when that wastes the window) and the pointer mapping.
#include <gtest/gtest.h>

#include "platform/sdl/letterbox.h"

using platform::sdl::fitScreen;
using platform::sdl::Letterbox;

TEST(Letterbox, WholeFactorUnlessItLeavesMoreThanAQuarterUnused) {
  struct Case {
    int w, h, screenH;
    bool smooth;
    int factor;  // the whole factor of the nearest enlargement
    int x, y, width, height;
  } cases[] = {
      {1366, 768, 480, true, 2, 171, 0, 1024, 768},    // laptop: 1x would leave 3/8 unused
      {1920, 1080, 480, false, 2, 320, 60, 1280, 960}, // 2x fills 8/9 of the 1440x1080 that fits
      {640, 480, 480, false, 1, 0, 0, 640, 480},       // exact fit
      {1280, 960, 480, false, 2, 0, 0, 1280, 960},     // exact fit
      {800, 600, 480, false, 1, 80, 60, 640, 480},     // 1x leaves a fifth: stays sharp
      {3840, 2160, 480, false, 4, 640, 120, 2560, 1920},
      {1300, 1200, 480, false, 2, 10, 120, 1280, 960}, // tall window: bars above and below
      {1024, 768, 480, true, 2, 0, 0, 1024, 768},
      {1366, 705, 480, true, 2, 213, 0, 940, 705},     // maximised under a panel
      {1800, 1350, 480, true, 3, 0, 0, 1800, 1350},    // 2x would leave more than a quarter
      {600, 400, 480, true, 1, 33, 0, 533, 400},       // smaller than the screen: shrunk smoothly
      {1366, 768, 350, false, 2, 43, 34, 1280, 700},   // the 640x350 mode
      {1920, 1080, 350, false, 3, 0, 15, 1920, 1050},
      {640, 350, 350, false, 1, 0, 0, 640, 350},
      {1024, 768, 350, true, 2, 0, 104, 1024, 560},
  };
  for (const auto& c : cases) {
    const Letterbox b = fitScreen(c.w, c.h, 640, c.screenH);
    const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + " for 640x" + std::to_string(c.screenH);
    EXPECT_EQ(b.smooth, c.smooth) << what;
    EXPECT_EQ(b.wholeFactor, c.factor) << what;
    EXPECT_EQ(b.x, c.x) << what;
    EXPECT_EQ(b.y, c.y) << what;
    EXPECT_EQ(b.width, c.width) << what;
    EXPECT_EQ(b.height, c.height) << what;
    if (!c.smooth) {
      EXPECT_EQ(b.scale, c.factor) << what;
    } else {
      // Smooth scaling enlarges past the picture first, then shrinks to it.
      EXPECT_GT(c.factor * 640, b.width) << what;
      EXPECT_NEAR(static_cast<double>(b.width) / b.height, 640.0 / c.screenH, 0.005) << what << ": aspect kept";
    }
    EXPECT_LE(b.x + b.width, c.w) << what;
    EXPECT_LE(b.y + b.height, c.h) << what;
  }
}

TEST(Letterbox, EveryScreenPixelRoundTripsThroughTheWindow) {
  struct Case {
    int w, h, screenH;
  } cases[] = {{1366, 768, 480}, {1920, 1080, 480}, {640, 480, 480}, {800, 600, 480}, {3840, 2160, 480},
               {1800, 1350, 480}, {1366, 705, 480}, {1366, 768, 350}, {1024, 768, 350}};
  for (const auto& c : cases) {
    const Letterbox b = fitScreen(c.w, c.h, 640, c.screenH);
    int wrong = 0;
    for (int sy = 0; sy < c.screenH; ++sy)
      for (int sx = 0; sx < 640; ++sx) {
        const auto o = platform::sdl::screenToOutput(b, sx, sy);
        // The host reports whole window pixels; the backend maps the centre of the one under the pointer.
        const auto back = platform::sdl::outputToScreen(b, o.x + 0.5, o.y + 0.5);
        if (back.x != sx || back.y != sy) ++wrong;
        if (!platform::sdl::insidePicture(b, o.x + 0.5, o.y + 0.5)) ++wrong;
      }
    EXPECT_EQ(wrong, 0) << c.w << "x" << c.h << " for 640x" << c.screenH;
  }
}

TEST(Letterbox, PicturePixelsMapToTheScreenPixelUnderThemAndTheBarsClamp) {
  const Letterbox b = fitScreen(1366, 768, 640, 480);  // smooth, 1024x768 at (171, 0), 1.6 per pixel
  struct Case {
    double x, y;
    int sx, sy;
  } cases[] = {
      {171.5, 0.5, 0, 0},       // first picture pixel
      {1194.5, 767.5, 639, 479},  // last picture pixel
      {172.5, 1.5, 0, 0},       // 1.6 output pixels per screen pixel: the second is still pixel 0
      {173.5, 2.5, 1, 1},
      {331.5, 160.5, 100, 100},
      {170.5, 400.5, 0, 250},   // left bar: pinned to the left edge
      {0.5, 767.5, 0, 479},
      {1195.5, 0.5, 639, 0},    // right bar
      {1365.5, 767.5, 639, 479},
      {-40, -40, 0, 0},         // outside the window altogether
      {5000, 5000, 639, 479},
  };
  for (const auto& c : cases) {
    const auto p = platform::sdl::outputToScreen(b, c.x, c.y);
    EXPECT_EQ(p.x, c.sx) << c.x << "," << c.y;
    EXPECT_EQ(p.y, c.sy) << c.x << "," << c.y;
  }
  EXPECT_TRUE(platform::sdl::insidePicture(b, 171.5, 0.5));
  EXPECT_TRUE(platform::sdl::insidePicture(b, 1194.5, 767.5));
  EXPECT_FALSE(platform::sdl::insidePicture(b, 170.5, 400.5));
  EXPECT_FALSE(platform::sdl::insidePicture(b, 1195.5, 400.5));

  const Letterbox crisp = fitScreen(1920, 1080, 640, 480);  // 2x at (320, 60)
  EXPECT_EQ(platform::sdl::outputToScreen(crisp, 100, 500).x, 0);
  const auto corner = platform::sdl::outputToScreen(crisp, 1900, 1079);
  EXPECT_EQ(corner.x, 639);
  EXPECT_EQ(corner.y, 479);
  const auto inside = platform::sdl::outputToScreen(crisp, 321.9, 61.9);
  EXPECT_EQ(inside.x, 0);
  EXPECT_EQ(inside.y, 0);
  const auto next = platform::sdl::outputToScreen(crisp, 322.0, 62.0);
  EXPECT_EQ(next.x, 1);
  EXPECT_EQ(next.y, 1);
}

TEST(Letterbox, TheWindowOpensAtTheSizeThatFitsTheDesktop) {
  struct Case {
    int desktopW, desktopH, width, height;
  } cases[] = {
      {1366, 768, 921, 691},    // 1x would be small: the smooth size within 90% of the desktop
      {1920, 1080, 1280, 960},  // 2x fits
      {3840, 2160, 2560, 1920}, // 4x fits, 5x does not
      {1280, 1024, 1152, 864},  // 2x does not fit with its frame
      {2560, 1440, 1728, 1296}, // 2x would leave too much of the room unused
      {800, 600, 640, 480},     // 1x is good enough
      {600, 400, 640, 480},     // a desktop smaller than the screen: 1x, the smallest window
      {0, 0, 640, 480},         // size unknown
  };
  for (const auto& c : cases) {
    const auto s = platform::sdl::initialWindowSize(c.desktopW, c.desktopH);
    EXPECT_EQ(s.width, c.width) << c.desktopW << "x" << c.desktopH;
    EXPECT_EQ(s.height, c.height) << c.desktopW << "x" << c.desktopH;
    if (c.desktopW >= 640) {
      EXPECT_LE(s.width, c.desktopW * 9 / 10 + 1);
      EXPECT_LE(s.height, c.desktopH * 9 / 10 + 1);
    }
  }
}

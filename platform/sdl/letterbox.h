// Where the screen sits inside the window: its scale, its filtering, and pointer mapping both ways.
#pragma once
#include <algorithm>
#include <cmath>

namespace platform::sdl {

struct Letterbox {
  int screenWidth = 640, screenHeight = 480;  // screen pixels
  int x = 0, y = 0;                           // top-left of the picture in output pixels
  int width = 640, height = 480;              // picture size in output pixels
  double scale = 1.0;                         // output pixels per screen pixel
  // The screen is first enlarged by this whole factor with nearest filtering.  When `smooth` is
  // false that already is the picture; when true, the enlarged screen is then scaled down linearly
  // to width x height, so every screen pixel still covers an even block and only its edges blend.
  int wholeFactor = 1;
  bool smooth = false;
};

struct Point {
  int x, y;
};

struct Size {
  int width, height;
};

// The largest whole scale that fits is the sharpest: every screen pixel becomes the same square
// block and one-pixel lines stay crisp.  It is kept unless it would leave more than a quarter of
// the largest picture that fits with the aspect kept unused (a 1366x768 laptop would show the
// screen at 1x in a sea of black); then the picture fills that largest size, smoothly scaled.
// Bars that come only from the window's other shape are not counted: no scale can fill them.
inline Letterbox fitScreen(int outputWidth, int outputHeight, int screenWidth, int screenHeight) {
  Letterbox b;
  b.screenWidth = std::max(1, screenWidth);
  b.screenHeight = std::max(1, screenHeight);
  if (outputWidth <= 0 || outputHeight <= 0) {
    b.width = b.screenWidth;
    b.height = b.screenHeight;
    return b;
  }
  // The largest picture with the screen's aspect: full width or full height, the other rounded.
  int fullWidth = outputWidth, fullHeight = outputHeight;
  if (static_cast<long long>(outputWidth) * b.screenHeight <= static_cast<long long>(outputHeight) * b.screenWidth)
    fullHeight = std::clamp(static_cast<int>(std::lround(static_cast<double>(outputWidth) * b.screenHeight / b.screenWidth)),
                            1, outputHeight);
  else
    fullWidth = std::clamp(static_cast<int>(std::lround(static_cast<double>(outputHeight) * b.screenWidth / b.screenHeight)),
                           1, outputWidth);

  const int whole = std::min(outputWidth / b.screenWidth, outputHeight / b.screenHeight);
  const bool wholeIsEnough = whole >= 1 && 4LL * whole * b.screenWidth >= 3LL * fullWidth &&
                             4LL * whole * b.screenHeight >= 3LL * fullHeight;
  if (wholeIsEnough) {
    b.wholeFactor = whole;
    b.scale = whole;
    b.width = whole * b.screenWidth;
    b.height = whole * b.screenHeight;
  } else {
    b.wholeFactor = whole + 1;
    b.smooth = true;
    b.width = fullWidth;
    b.height = fullHeight;
    b.scale = std::min(static_cast<double>(fullWidth) / b.screenWidth, static_cast<double>(fullHeight) / b.screenHeight);
  }
  b.x = (outputWidth - b.width) / 2;
  b.y = (outputHeight - b.height) / 2;
  return b;
}

inline bool insidePicture(const Letterbox& b, double outputX, double outputY) {
  return outputX >= b.x && outputX < b.x + b.width && outputY >= b.y && outputY < b.y + b.height;
}

// An output position to the screen pixel under it; the black border maps to the nearest edge pixel,
// as a DOS mouse driver pins the pointer at the screen edge.  Each axis uses the picture's own
// extent, so the last output pixel of a rounded smooth size still lands on the last screen pixel.
inline Point outputToScreen(const Letterbox& b, double outputX, double outputY) {
  const int sx = static_cast<int>(std::floor((outputX - b.x) * b.screenWidth / b.width));
  const int sy = static_cast<int>(std::floor((outputY - b.y) * b.screenHeight / b.height));
  return {std::clamp(sx, 0, b.screenWidth - 1), std::clamp(sy, 0, b.screenHeight - 1)};
}

// The output pixel whose centre lies nearest the centre of a screen pixel: mapping that pixel's
// centre back lands on the same screen pixel whenever the picture is at least as large as the screen.
inline Point screenToOutput(const Letterbox& b, int screenX, int screenY) {
  const double cx = b.x + (screenX + 0.5) * b.width / b.screenWidth;
  const double cy = b.y + (screenY + 0.5) * b.height / b.screenHeight;
  return {static_cast<int>(std::floor(cx)), static_cast<int>(std::floor(cy))};
}

// The share of the desktop a new window may take, leaving room for its frame and a panel or two.
constexpr int kDesktopSharePercent = 90;

// The window's first size: the picture fitScreen would choose inside that share of the usable
// desktop, so it opens at the largest whole factor that fits or, where that is 1x on a small
// laptop, at the smoothly scaled size that fills it.  Never smaller than the screen itself.
inline Size initialWindowSize(int desktopWidth, int desktopHeight, int screenWidth = 640, int screenHeight = 480) {
  const int roomWidth = static_cast<int>(static_cast<long long>(desktopWidth) * kDesktopSharePercent / 100);
  const int roomHeight = static_cast<int>(static_cast<long long>(desktopHeight) * kDesktopSharePercent / 100);
  if (roomWidth < screenWidth || roomHeight < screenHeight) return {screenWidth, screenHeight};
  const Letterbox b = fitScreen(roomWidth, roomHeight, screenWidth, screenHeight);
  return {b.width, b.height};
}

}  // namespace platform::sdl

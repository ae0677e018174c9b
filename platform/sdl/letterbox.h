// Where the screen sits inside the window: whole-number scale, centred, and pointer mapping both ways.
#pragma once
#include <algorithm>
#include <cmath>

namespace platform::sdl {

struct Letterbox {
  int screenWidth = 640, screenHeight = 480;  // screen pixels
  int x = 0, y = 0;                           // top-left of the picture in output pixels
  int width = 640, height = 480;              // picture size in output pixels
  double scale = 1.0;                         // output pixels per screen pixel
};

struct Point {
  int x, y;
};

// The largest whole scale that fits, so every screen pixel becomes the same square block and
// one-pixel lines stay crisp.  Only a window smaller than the screen itself gets a fractional
// scale: shrinking beats cutting off the command line at the bottom.
inline Letterbox fitScreen(int outputWidth, int outputHeight, int screenWidth, int screenHeight) {
  Letterbox b;
  b.screenWidth = std::max(1, screenWidth);
  b.screenHeight = std::max(1, screenHeight);
  if (outputWidth <= 0 || outputHeight <= 0) {
    b.width = b.screenWidth;
    b.height = b.screenHeight;
    return b;
  }
  const int whole = std::min(outputWidth / b.screenWidth, outputHeight / b.screenHeight);
  b.scale = whole >= 1 ? whole
                       : std::min(static_cast<double>(outputWidth) / b.screenWidth,
                                  static_cast<double>(outputHeight) / b.screenHeight);
  b.width = std::max(1, static_cast<int>(b.screenWidth * b.scale));
  b.height = std::max(1, static_cast<int>(b.screenHeight * b.scale));
  b.x = (outputWidth - b.width) / 2;
  b.y = (outputHeight - b.height) / 2;
  return b;
}

inline bool insidePicture(const Letterbox& b, double outputX, double outputY) {
  return outputX >= b.x && outputX < b.x + b.width && outputY >= b.y && outputY < b.y + b.height;
}

// An output position to the screen pixel under it; the black border maps to the nearest edge pixel,
// as a DOS mouse driver pins the pointer at the screen edge.
inline Point outputToScreen(const Letterbox& b, double outputX, double outputY) {
  const int sx = static_cast<int>(std::floor((outputX - b.x) / b.scale));
  const int sy = static_cast<int>(std::floor((outputY - b.y) / b.scale));
  return {std::clamp(sx, 0, b.screenWidth - 1), std::clamp(sy, 0, b.screenHeight - 1)};
}

// The centre of a screen pixel in output coordinates, so that mapping it back lands on the same pixel.
inline Point screenToOutput(const Letterbox& b, int screenX, int screenY) {
  return {static_cast<int>(std::floor(b.x + (screenX + 0.5) * b.scale)),
          static_cast<int>(std::floor(b.y + (screenY + 0.5) * b.scale))};
}

// Room left on the desktop for the window frame and a panel or two.
constexpr int kFrameAllowanceWidth = 32;
constexpr int kFrameAllowanceHeight = 64;

// The largest whole multiple of the screen that fits on the desktop with its frame, at least 1.
inline int initialWindowScale(int desktopWidth, int desktopHeight, int screenWidth = 640, int screenHeight = 480) {
  const int byWidth = (desktopWidth - kFrameAllowanceWidth) / screenWidth;
  const int byHeight = (desktopHeight - kFrameAllowanceHeight) / screenHeight;
  return std::max(1, std::min(byWidth, byHeight));
}

}  // namespace platform::sdl

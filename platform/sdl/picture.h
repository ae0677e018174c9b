// The window's picture of the screen: which parts of a frame changed, and those parts scaled, pixel for pixel as a whole frame.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/sdl/letterbox.h"

namespace platform::sdl {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

// The columns first..last of one screen row; none when last < first.
struct RowSpan {
  int first = 1 << 30, last = -1;
};

// Rectangles that together cover every pixel differing between two frames (rows `pitch` bytes
// apart): a few for a moved crosshair and read-out, none for an unchanged frame.  With `rows`,
// one span a row, only those columns are compared: the frames are known to agree elsewhere.
std::vector<Rect> changedRects(const std::uint8_t* now, const std::uint8_t* before, int width, int height, int pitch,
                               const RowSpan* rows = nullptr);

// How one axis of the picture takes its pixels from the screen: output pixel j mixes screen pixels
// from[j] and to[j], the second with weight toWeight[j] of 256.  At a whole factor every output
// pixel is one screen pixel; scaled smoothly it is the screen enlarged by the whole factor and then
// filtered linearly down to the picture's size, so only the edges of a screen pixel's block blend.
struct Axis {
  std::vector<int> from, to, toWeight;
  bool blends = false;  // some output pixel mixes two screen pixels
};
Axis scaleAxis(int screenSize, int pictureSize, int wholeFactor, bool smooth);

struct Picture {
  int width = 0, height = 0;
  Axis x, y;
};
Picture makePicture(const Letterbox& box);

// The picture pixels that depend on a screen rectangle (empty when it touches none).
Rect pictureRect(const Picture& picture, const Rect& screen);

// Writes the picture pixels of `area` into `out` (`outPitch` pixels a row) from the frame of
// colour indices; `colours` are the 16 colours in the window's 32-bit pixel format.
void scale(const Picture& picture, const std::uint8_t* frame, int framePitch, const std::uint32_t colours[16],
           const Rect& area, std::uint32_t* out, int outPitch);

}  // namespace platform::sdl

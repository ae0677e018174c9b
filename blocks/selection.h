// Which lines, strokes and circles a block window takes: the strict rule of the window commands.
#pragma once

namespace blocks {

// A window in world units, its corners sorted: xMin < xMax, yMin < yMax (y grows downward).
struct Window {
  float xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};

// A line or text stroke lies strictly inside: x1 above xMin and x2 below xMax as stored (which is
// exactly "inside" for lines stored with x1 <= x2; others are tested the same way), both y values
// strictly between yMin and yMax, on a shown layer (layer > 0).  Touching the border is outside.
bool lineInside(const Window& w, float x1, float y1, float x2, float y2, float layer);
// A circle's centre strictly inside, on a layer of 1 or more.
bool circleInside(const Window& w, float cx, float cy, int layer);

}  // namespace blocks

// The strict window rule the block window uses.
#include "blocks/selection.h"

#include <algorithm>

namespace blocks {

bool lineInside(const Window& w, float x1, float y1, float x2, float y2, float layer) {
  return w.xMin < x1 && x2 < w.xMax && w.yMin < std::min(y1, y2) && std::max(y1, y2) < w.yMax && layer > 0;
}

bool circleInside(const Window& w, float cx, float cy, int layer) {
  return w.xMin < cx && cx < w.xMax && w.yMin < cy && cy < w.yMax && layer >= 1;
}

}  // namespace blocks

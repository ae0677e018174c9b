// The rectangle tests of the window commands, shared with block creation.
#include "edit/windowselect.h"

#include <algorithm>
#include <cmath>

#include "core/view.h"

namespace edit {

Window windowFromCorners(int x1, int y1, int x2, int y2) {
  Window w;
  // Sorting the pixels first is enough, because world x and y grow the same way as on the screen:
  // corners (300, 50) and (100, 200) take xMin from 100 and yMin from 50.
  w.xMin = view::screenToWorldX(static_cast<float>(std::min(x1, x2)));
  w.xMax = view::screenToWorldX(static_cast<float>(std::max(x1, x2)));
  w.yMin = view::screenToWorldY(static_cast<float>(std::min(y1, y2)));
  w.yMax = view::screenToWorldY(static_cast<float>(std::max(y1, y2)));
  return w;
}

Rule ruleFor(const std::string& code) {
  if (code == "WO") return Rule::Inclusive;
  if (code == "WS") return Rule::PerEnd;
  return Rule::Strict;
}

bool endInside(const Window& w, float x, float y) { return w.xMin < x && x < w.xMax && w.yMin < y && y < w.yMax; }

bool lineSelected(const Window& w, Rule rule, float x1, float y1, float x2, float y2, float layer) {
  // Written as a negation so that a NaN layer is refused too.
  if (!(layer > 0)) return false;
  const float top = std::min(y1, y2), bottom = std::max(y1, y2);
  switch (rule) {
    case Rule::Strict:
      // A line stored from x1 = 12 to x2 = 5 passes the x test of a window from 0 to 10, since 0 <
      // 12 and 5 < 10.
      return w.xMin < x1 && x2 < w.xMax && w.yMin < top && bottom < w.yMax;
    case Rule::Inclusive:
      return w.xMin <= x1 && x2 <= w.xMax && w.yMin <= top && bottom <= w.yMax;
    case Rule::PerEnd:
      return endInside(w, x1, y1) || endInside(w, x2, y2);
  }
  return false;
}

// The radius plays no part, so a circle whose rim crosses the border is still taken.
bool circleSelected(const Window& w, Rule rule, float cx, float cy, int layer) {
  if (layer <= 0) return false;
  if (rule == Rule::Inclusive) return w.xMin <= cx && cx <= w.xMax && w.yMin <= cy && cy <= w.yMax;
  return endInside(w, cx, cy);
}

}  // namespace edit

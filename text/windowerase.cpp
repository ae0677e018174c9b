// TE, WE and EW: the window is asked for once and every kind the command names is erased inside it.
#include "text/windowerase.h"

#include <algorithm>
#include <cmath>

#include "core/database.h"
#include "core/numbertext.h"
#include "core/view.h"
#include "edit/windowselect.h"
#include "input/drawscope.h"
#include "input/locate.h"
#include "input/pointer.h"
#include "platform/display.h"
#include "ui/statusfields.h"

namespace text {

bool liesInWindow(float x1, float y1, float x2, float y2, float layer, const EraseWindow& w) {
  // Both ends are compared whatever their stored order: arcs, polygons and placed blocks are stored as
  // generated, and such a line with an end outside the window is not in it.
  return std::min(x1, x2) > w.xMin && std::max(x1, x2) < w.xMax && std::min(y1, y2) > w.yMin &&
         std::max(y1, y2) < w.yMax && layer > 0;
}

bool centreInWindow(float cx, float cy, int layer, const EraseWindow& w) {
  return cx > w.xMin && cx < w.xMax && cy > w.yMin && cy < w.yMax && layer >= 1;
}

namespace {
namespace d = platform::display;
using db::settings;

void wipe(float x1, float y1, float x2, float y2) {
  d::line(view::pixelX(x1), view::pixelY(y1), view::pixelX(x2), view::pixelY(y2), 0);
}

void eraseLines(const EraseWindow& w) {
  auto& s = settings;
  const auto& l = db::lines;
  for (int i = 1; i <= s.lineCount;) {
    if (!liesInWindow(l.x1[i], l.y1[i], l.x2[i], l.y2[i], l.layer[i], w)) {
      ++i;
      continue;
    }
    wipe(l.x1[i], l.y1[i], l.x2[i], l.y2[i]);
    // The last line takes the slot, which is tested again; the erased one stays above the count, where
    // UE finds it as it finds any erased line.
    db::eraseLine(i);
  }
}

void eraseStrokes(const EraseWindow& w) {
  auto& s = settings;
  if (s.textStrokeCount == 0) return;
  db::StrokeColumns t;
  for (int i = 1; i <= s.textStrokeCount;) {
    if (!liesInWindow(t.x1[i], t.y1[i], t.x2[i], t.y2[i], t.layer[i], w)) {
      ++i;
      continue;
    }
    wipe(t.x1[i], t.y1[i], t.x2[i], t.y2[i]);
    const int last = s.textStrokeCount;
    for (auto* c : {&t.x1, &t.y1, &t.x2, &t.y2, &t.layer}) std::swap((*c)[static_cast<std::size_t>(i)], (*c)[static_cast<std::size_t>(last)]);
    --s.textStrokeCount;
  }
}

void eraseCircles(const EraseWindow& w) {
  auto& s = settings;
  auto& c = db::circles;
  for (int i = 1; i <= s.circleCount;) {
    if (!centreInWindow(c.cx[i], c.cy[i], c.layer[i], w)) {
      ++i;
      continue;
    }
    const double r = std::clamp(static_cast<double>(c.radius[i] * s.zoom), 0.0, 1.0e6);
    d::circle(view::pixelX(c.cx[i]), view::pixelY(c.cy[i]), numbertext::roundEven(r), 0);
    for (int k = i; k < s.circleCount; ++k) {
      c.cx[k] = c.cx[k + 1];
      c.cy[k] = c.cy[k + 1];
      c.radius[k] = c.radius[k + 1];
      c.layer[k] = c.layer[k + 1];
    }
    --s.circleCount;
  }
}

}  // namespace

void eraseInWindow(const std::string& code) {
  auto& s = settings;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (!input::locateBox(x1, y1, x2, y2)) return;
  const EraseWindow w = edit::windowFromCorners(x1, y1, x2, y2);
  s.drawingChanged = db::kTrue;
  // The rubber box goes first: a wiped line or circle that touches its pixels would otherwise leave them
  // lit when the box is drawn over again in exclusive-or.
  input::rubberBox(x1, y1, x2, y2);
  {
    const input::DrawingScope scope;
    if (code != "TE") {
      eraseLines(w);
      eraseCircles(w);
    }
    if (code != "WE") eraseStrokes(w);
  }
  s.buttonState = 0;
  s.clickKind = 0;
  input::pointer.typedPointPending = db::kFalse;
  input::clearSnap();
  menus::drawUsageText();
}

}  // namespace text

// pickObject, the nearest-end snap and the snap commands.
#include "input/pick.h"

#include <cmath>
#include <optional>
#include <utility>

#include "core/numbertext.h"
#include "core/view.h"
#include "core/crossing.h"
#include "input/pointer.h"
#include "platform/keyboard.h"

namespace input {
namespace {
using db::settings;

using view::screenToWorldX;
using view::screenToWorldY;
using view::worldToScreenX;
using view::worldToScreenY;

// Polls pointer, read-out and keyboard until a press; false on Escape.
bool waitForClick() {
  auto& s = settings;
  s.buttonState = 0;
  for (;;) {
    readPointer();
    updateReadout();
    // Escape is looked at before the buttons, so it wins when both come in the same round. Other
    // keys are read and dropped.
    if (readKey() == "\x1b") return false;
    if (s.buttonState != 0) return true;
  }
}

// The exact point goes to the snap fields and the rounded one to the cursor. Neither the mouse nor
// buttonState is touched; callers that want a click or a moved pointer see to that themselves.
void setSnap(float sx, float sy) {
  auto& s = settings;
  pointer.snapPointX = sx;
  pointer.snapPointY = sy;
  s.cursorX = numbertext::roundEven(sx);
  s.cursorY = numbertext::roundEven(sy);
}

void cancelSnapPrompt(const std::string& prompt) {
  wipePrompt(prompt);
  pointer.typedPointPending = db::kFalse;
  clearMessageArea();
}

// Shared by S= and S+: the point on a line through the anchor parallel or perpendicular to a picked line.
void snapAlong(bool perpendicular) {
  auto& s = settings;
  s.drawingChanged = db::kTrue;
  int index = 0;
  float px = 0, py = 0;
  db::Flag cancelled = db::kFalse;
  std::string prompt = perpendicular ? "Snap perpendicular to what object" : "Snap parallel to what object";
  limitPointerToDrawingArea();
  pickObject(index, px, py, prompt, 0, cancelled);
  // pickObject leaves index alone when it finds no line, so the 0 it started with means nothing
  // was picked.
  if (cancelled == db::kTrue || index == 0) {
    cancelSnapPrompt(prompt);
    return;
  }
  const std::string endPrompt = "Locate end point";
  showPrompt(endPrompt);
  if (!waitForClick()) {
    cancelSnapPrompt(endPrompt);
    return;
  }
  waitRelease();
  wipePrompt(endPrompt);
  const float ax = pointer.anchorX, ay = pointer.anchorY;
  const float cx = static_cast<float>(s.cursorX), cy = static_cast<float>(s.cursorY);
  const auto& L = db::lines;
  const float x1 = L.x1[index], y1 = L.y1[index], x2 = L.x2[index], y2 = L.y2[index];
  float sx, sy;
  if (x1 != x2) {
    // The slope is counted with its sign turned, which the minus in the formula for sy turns back.
    // A line (0, 0) to (10, 5) gives -0.5; with the anchor at (100, 100) and a click at x 140, the
    // parallel point is (140, 120). The perpendicular slope is 2, which gives (140, 20).
    float slope = (y1 - y2) / (x2 - x1);
    // The perpendicular to a level line is upright and has no finite slope: x stays at the anchor
    // and the click supplies y.
    if (perpendicular && slope == 0) {
      sx = ax;
      sy = cy;
    } else {
      if (perpendicular) slope = -1.0f / slope;
      sx = cx;
      sy = ay - (cx - ax) * slope;
    }
  } else if (!perpendicular) {
    sx = ax;
    sy = cy;
  } else {
    sx = cx;
    sy = ay;
  }
  setSnap(sx, sy);
  // Leaves a made-up left click, so that the snapped point is taken as if it had been clicked.
  s.buttonState = 1;
}

// The crossing of two lines taken as infinite lines, each ordered as the crossing rules expect.
std::optional<crossing::Point> lineCrossing(int a, int b) {
  auto ordered = [](int i) {
    const auto& L = db::lines;
    crossing::Segment g{L.x1[i], L.y1[i], L.x2[i], L.y2[i]};
    // The left end goes first, and for an upright line the end with the smaller y: (9, 2) to (3,
    // 5) becomes (3, 5) to (9, 2).
    if (g.x1 > g.x2 || (g.x1 == g.x2 && g.y1 > g.y2)) {
      std::swap(g.x1, g.x2);
      std::swap(g.y1, g.y2);
    }
    return g;
  };
  return crossing::crossingPoint(ordered(a), ordered(b));
}

}  // namespace

int nearestLine(float px, float py, int exclude) {
  const auto& L = db::lines;
  float best = 32000.0f;
  int index = 0;
  for (int i = 1; i <= settings.lineCount; ++i) {
    if (i == exclude) continue;
    const float ax = L.x1[i] - px, ay = L.y1[i] - py, bx = L.x2[i] - px, by = L.y2[i] - py;
    const float lx = L.x2[i] - L.x1[i], ly = L.y2[i] - L.y1[i];
    // The two distances to the ends less the length: 0 on the line itself, growing away from it.
    // For a line (0, 0) to (10, 0), the point (5, 0) gives 0, (13, 0) gives 13 + 3 - 10 = 6 and
    // (5, 12) gives 13 + 13 - 10 = 16. So a point beyond an end is not taken as lying on the line.
    const float e = std::sqrt(ax * ax + ay * ay) + std::sqrt(bx * bx + by * by) - std::sqrt(lx * lx + ly * ly);
    // Lines on a layer of 0 or below are passed over. On a tie the lower slot stays.
    if (e < best && L.layer[i] > 0) {
      best = e;
      index = i;
    }
  }
  return index;
}

void pickObject(int& index, float& pickX, float& pickY, std::string& prompt, int exclude, db::Flag& cancelled) {
  auto& s = settings;
  s.buttonState = 0;
  if (!prompt.empty()) showPrompt(prompt);
  cancelled = db::kFalse;
  if (exclude == 0) {
    if (!waitForClick()) {
      wipePrompt(prompt);
      // The caller's prompt string is overwritten here, so after Escape it no longer holds the
      // text that was shown.
      prompt = "exit";
      cancelled = db::kTrue;
      return;
    }
    waitRelease();
  }
  wipePrompt(prompt);
  pickX = screenToWorldX(static_cast<float>(s.cursorX));
  pickY = screenToWorldY(static_cast<float>(s.cursorY));
  const int found = nearestLine(pickX, pickY, exclude);
  if (found) index = found;
  s.buttonState = 0;
}

bool snapNearestEnd(float& distance, db::Flag quiet, float& x, float& y, bool rightClick) {
  auto& s = settings;
  // Leaves before anything is touched: the outputs, the snap and buttonState keep their values.
  if (s.lineCount == 0) return false;
  const std::string prompt = "Locate nearest point";
  if (quiet == db::kFalse) {
    limitPointerToDrawingArea();
    if (!rightClick) showPrompt(prompt);
  }
  if (!rightClick) {
    if (!waitForClick()) {
      wipePrompt(prompt);
      return false;
    }
    wipePrompt(prompt);
  }
  waitRelease();
  s.buttonState = 0;
  const float px = screenToWorldX(static_cast<float>(s.cursorX)), py = screenToWorldY(static_cast<float>(s.cursorY));
  s.buttonState = 1;
  const auto& L = db::lines;
  float best = 32000.0f;
  float ex = 0, ey = 0;
  bool found = false;
  for (int i = 1; i <= s.lineCount; ++i) {
    if (!(L.layer[i] > 0)) continue;
    // The sum of the x and y distances, not the straight one: an end 3 across and 4 up counts as 7
    // and loses to one 6 straight across.
    const float d1 = std::fabs(px - L.x1[i]) + std::fabs(py - L.y1[i]);
    if (d1 < best) {
      best = d1;
      ex = L.x1[i];
      ey = L.y1[i];
      found = true;
    }
    const float d2 = std::fabs(px - L.x2[i]) + std::fabs(py - L.y2[i]);
    if (d2 < best) {
      best = d2;
      ex = L.x2[i];
      ey = L.y2[i];
      found = true;
    }
  }
  distance = best;
  if (!found) {
    // Every line is on a hidden layer: as with no lines at all, the press gives no point.
    s.buttonState = 0;
    return false;
  }
  x = ex;
  y = ey;
  setSnap(worldToScreenX(ex), worldToScreenY(ey));
  s.referencePointX = ex;
  s.referencePointY = ey;
  // Past the right edge the mouse alone is set back, 15 pixels inside; cursorX and the snap point
  // keep the true end.
  if (s.cursorX > s.drawRight) setPointer(s.drawRight - 15, s.cursorY);
  else setPointer(s.cursorX, s.cursorY);
  return true;
}

void nearestPointCommand() {
  float distance = 0, x = 0, y = 0;
  // A right press that started the command already marks the place, so no second click is awaited.
  const bool rightClick = settings.clickKind == 3;
  snapNearestEnd(distance, db::kFalse, x, y, rightClick);
}

void snapMidpoint() {
  auto& s = settings;
  s.clickKind = 0;
  limitPointerToDrawingArea();
  int index = 0;
  float px = 0, py = 0;
  db::Flag cancelled = db::kFalse;
  std::string prompt = "Snap Midpoint, locate object";
  pickObject(index, px, py, prompt, 0, cancelled);
  if (cancelled == db::kTrue || index == 0) {
    wipePrompt(prompt);
    pointer.typedPointPending = db::kFalse;
    clearMessageArea();
    return;
  }
  const auto& L = db::lines;
  // Halved in world units and converted afterwards, so the rounding to pixels comes last and
  // touches the cursor alone.
  setSnap(worldToScreenX((L.x1[index] + L.x2[index]) / 2), worldToScreenY((L.y1[index] + L.y2[index]) / 2));
  updateReadout();
  s.buttonState = 1;
  clearMessageArea();
}

void snapCenter() {
  auto& s = settings;
  if (s.circleCount < 1) return;
  limitPointerToDrawingArea();
  s.buttonState = 0;
  const std::string prompt = "Locate nearest center point";
  showPrompt(prompt);
  if (!waitForClick()) {
    wipePrompt(prompt);
    return;
  }
  waitRelease();
  s.buttonState = 1;
  int best = 32000, chosen = 0;
  for (int c = 1; c <= s.circleCount; ++c) {
    // Measured in screen pixels, unlike the line picks, which measure in world units.
    const float dx = worldToScreenX(db::circles.cx[c]) - static_cast<float>(s.cursorX);
    const float dy = worldToScreenY(db::circles.cy[c]) - static_cast<float>(s.cursorY);
    const int dist = numbertext::roundEven(std::sqrt(dx * dx + dy * dy));
    if (dist < best) {
      best = dist;
      chosen = c;
    }
  }
  if (chosen) {
    setSnap(worldToScreenX(db::circles.cx[chosen]), worldToScreenY(db::circles.cy[chosen]));
    setPointer(s.cursorX, s.cursorY);
  }
  wipePrompt(prompt);
  clearMessageArea();
}

void snapIntersection() {
  auto& s = settings;
  limitPointerToDrawingArea();
  int first = 0, second = 0;
  float px = 0, py = 0;
  db::Flag cancelled = db::kFalse;
  std::string prompt = "Locate Intersection Point";
  pickObject(first, px, py, prompt, 0, cancelled);
  if (cancelled == db::kTrue) {
    wipePrompt(prompt);
    pointer.typedPointPending = db::kFalse;
    clearMessageArea();
    return;
  }
  std::string none;
  // The second line is picked at the same cursor without another click. If the first pick found
  // nothing, -1 is passed: it matches no slot, while 0 would wait for a new press.
  pickObject(second, px, py, none, first == 0 ? -1 : first, cancelled);
  std::optional<crossing::Point> p;
  if (first && second && first != second) p = lineCrossing(first, second);
  if (p && crossing::withinScreenRange(*p)) {
    setSnap(worldToScreenX(p->x), worldToScreenY(p->y));
    s.buttonState = 1;
  } else {
    beepLong();
    // An older snap point must not be taken for the crossing that was not found.
    clearSnap();
  }
}

void snapParallel() { snapAlong(false); }
void snapPerpendicular() { snapAlong(true); }

}  // namespace input

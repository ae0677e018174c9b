// locateBox: the first corner by the locate loop, then a rubber box to the second corner.
#include "draw/box.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/database.h"
#include "core/numbertext.h"
#include "draw/linetool.h"
#include "input/pick.h"
#include "input/pointer.h"
#include "input/typedentry.h"
#include "platform/display.h"
#include "platform/keyboard.h"

namespace box {
namespace {
namespace d = platform::display;
using db::settings;
using input::pointer;

void cancelBox(const std::string& prompt) {
  input::wipePrompt(prompt);
  pointer.typedPointPending = db::kFalse;
  input::clearMessageArea();
}

// Locate loop of one corner; the rubber box from (fx, fy) follows when `withBox`.
bool corner(const std::string& prompt, bool withBox, int fx, int fy, float& cx, float& cy, bool& boxShown,
            int& bx, int& by) {
  auto& s = settings;
  input::showPrompt(prompt);
  s.buttonState = 0;
  pointer.typedPointPending = db::kFalse;
  while (s.buttonState == 0) {
    input::readPointer();
    input::updateReadout();
    if (withBox && (!boxShown || bx != s.cursorX || by != s.cursorY)) {
      if (boxShown) rubberBox(fx, fy, bx, by);
      bx = s.cursorX;
      by = s.cursorY;
      rubberBox(fx, fy, bx, by);
      boxShown = true;
    }
    const std::string key = platform::keyboard::readKey();
    if (key.empty()) continue;
    if (key == "\x1b") return false;
    std::string buffer, code = "  ";
    float x = 0, y = 0;
    db::Flag cancelled = db::kFalse;
    input::wipePrompt(prompt);
    input::editTypedEntry(key, buffer, prompt + " " + key, code, input::EntryFlags{}, x, y, cancelled);
    if (cancelled == db::kTrue) return false;
    input::showPrompt(prompt);
  }
  input::waitRelease();
  if (s.buttonState & 2) {
    float distance = 0, ex = 0, ey = 0;
    if (input::snapNearestEnd(distance, db::kTrue, ex, ey, true)) {
      cx = pointer.snapPointX;
      cy = pointer.snapPointY;
      input::clearSnap();
      return true;
    }
  } else if ((s.buttonState & 4) && withBox) {
    s.clickKind = 0;
  }
  if (pointer.typedPointPending == db::kTrue) {
    cx = pointer.nextX;
    cy = pointer.nextY;
    pointer.typedPointPending = db::kFalse;
  } else {
    cx = static_cast<float>(s.cursorX);
    cy = static_cast<float>(s.cursorY);
  }
  return true;
}

}  // namespace

void rubberBox(int x1, int y1, int x2, int y2) {
  const auto& s = settings;
  const auto mode = d::writeMode();
  d::setWriteMode(d::WriteMode::Xor);
  d::setClipKeepOrigin(0, 14, s.drawRight, s.drawBottom);
  d::box(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), 7);
  d::resetClip();
  d::setWriteMode(mode);
}

bool locateBox(bool windowMode, int& x1, int& y1, int& x2, int& y2) {
  auto& s = settings;
  linetool::breakChain(false);
  s.buttonState = 0;
  s.clickKind = 0;
  input::limitPointerToDrawingArea();
  const std::string first = "Locate first corner", second = "Locate 2nd corner";
  float fx = 0, fy = 0;
  bool shown = false;
  int bx = 0, by = 0;
  if (!corner(first, false, 0, 0, fx, fy, shown, bx, by)) {
    cancelBox(first);
    return false;
  }
  pointer.anchorX = fx;
  pointer.anchorY = fy;
  x1 = numbertext::roundEven(fx);
  y1 = numbertext::roundEven(fy);
  input::setPointer(x1, std::min(y1, s.drawBottom));
  input::wipePrompt(first);
  float sx = 0, sy = 0;
  if (!corner(second, true, x1, y1, sx, sy, shown, bx, by)) {
    if (shown) rubberBox(x1, y1, bx, by);
    cancelBox(second);
    return false;
  }
  x2 = numbertext::roundEven(sx);
  y2 = numbertext::roundEven(sy);
  // The rubber box ends on the final corner (a typed or snapped corner moves it there).
  if (shown && (bx != x2 || by != y2)) {
    rubberBox(x1, y1, bx, by);
    rubberBox(x1, y1, x2, y2);
  } else if (!shown) {
    rubberBox(x1, y1, x2, y2);
  }
  input::wipePrompt(second);
  input::releasePointerLimit();
  s.buttonState = 0;
  if (windowMode) return true;
  // Rectangle: the four sides, each drawn once in colour 0 over the rubber box, then in its colour.
  db::settings.drawingChanged = db::kTrue;
  d::fillBox(284, s.drawBottom + 21, 500, s.drawBottom + 27, 0);
  input::hideCrosshair();
  d::setWriteMode(d::WriteMode::Replace);
  // Cut to the drawing area like the rubber box they replace: a typed corner may lie past its edge,
  // and the sides must not be drawn over the frames, the status fields or the side menu.
  d::setClipKeepOrigin(0, 14, s.drawRight, s.drawBottom);
  int sides[4][4] = {{x1, y1, x1, y2}, {x1, y2, x2, y2}, {x2, y2, x2, y1}, {x2, y1, x1, y1}};
  for (auto& side : sides) {
    // Normalised before it is stored and drawn, so a dashed side shows the same dashes as after a
    // repaint, which draws every line from its stored first end.
    if (side[0] > side[2]) {
      std::swap(side[0], side[2]);
      std::swap(side[1], side[3]);
    }
    auto wx = [&](int v) { return static_cast<float>(v) / s.zoom - s.offsetX; };
    auto wy = [&](int v) { return static_cast<float>(v) / s.zoom - s.offsetY; };
    const int slot = db::appendLine(wx(side[0]), wy(side[1]), wx(side[2]), wy(side[3]),
                                    db::makeAttr(s.currentColour, s.currentLineType),
                                    static_cast<float>(s.currentLayer));
    d::line(side[0], side[1], side[2], side[3], 0);
    if (slot) d::line(side[0], side[1], side[2], side[3], s.currentColour, s.currentLineType);
  }
  d::resetClip();
  input::showCrosshair();
  db::drawUsageText();
  return true;
}

void rectangleCommand() {
  int x1, y1, x2, y2;
  locateBox(false, x1, y1, x2, y2);
}

}  // namespace box

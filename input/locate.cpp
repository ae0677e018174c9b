// The locate loop shared by the commands that ask for a point.
#include "input/locate.h"

#include <algorithm>
#include <utility>

#include "core/database.h"
#include "core/numbertext.h"
#include "core/view.h"

#include "input/pick.h"
#include "input/pointer.h"
#include "input/typedentry.h"
#include "platform/display.h"

namespace input {

// Polls pointer and keyboard until buttonState is non-zero. A typed entry that places a point sets
// buttonState to 1 itself, so it ends the loop just as a click does. On Escape the caller's result
// is left untouched, because it is reset after the loop.
bool locatePoint(const std::string& prompt, LocatedPoint& result, bool setReference) {
  auto& s = db::settings;
  showPrompt(prompt);
  limitPointerToDrawingArea();
  // A press left over from before would skip the loop and be taken as the answer.
  s.buttonState = 0;
  pointer.typedPointPending = db::kFalse;
  while (s.buttonState == 0) {
    readPointer();
    updateReadout();
    const std::string key = readKey();
    if (key.empty()) continue;
    if (key == "\x1b") {
      wipePrompt(prompt);
      return false;
    }
    std::string buffer, code = "  ";
    float x = 0, y = 0;
    db::Flag cancelled = db::kFalse;
    wipePrompt(prompt);
    // An "=" typed first ends up last in prompt + key, which the editor takes as a request for the
    // calculator's display.
    editTypedEntry(key, buffer, prompt + key, code, EntryFlags{}, x, y, cancelled);
    if (cancelled == db::kTrue) return false;
    showPrompt(prompt);
  }
  // buttonState still holds the pressed buttons after the wait, and the branches below depend on
  // that.
  waitRelease();
  result = LocatedPoint{};
  if (s.buttonState & 2) {
    float distance = 0, ex = 0, ey = 0;
    result.rightClick = true;
    // Fails when there is no line end to snap to; the right click then counts as a plain one at
    // the cursor.
    if (snapNearestEnd(distance, db::kTrue, ex, ey, true)) {
      result.worldX = ex;
      result.worldY = ey;
      result.screenX = pointer.snapPointX;
      result.screenY = pointer.snapPointY;
      clearSnap();
    } else {
      result.screenX = static_cast<float>(s.cursorX);
      result.screenY = static_cast<float>(s.cursorY);
      result.worldX = view::screenToWorldX(result.screenX);
      result.worldY = view::screenToWorldY(result.screenY);
    }
  } else if (pointer.typedPointPending == db::kTrue) {
    result.typed = true;
    // nextX and nextY are taken instead of the cursor, which holds the same point rounded to whole
    // pixels.
    result.screenX = pointer.nextX;
    result.screenY = pointer.nextY;
    result.worldX = view::screenToWorldX(result.screenX);
    result.worldY = view::screenToWorldY(result.screenY);
    pointer.typedPointPending = db::kFalse;
  } else {
    result.screenX = static_cast<float>(s.cursorX);
    result.screenY = static_cast<float>(s.cursorY);
    result.worldX = view::screenToWorldX(result.screenX);
    result.worldY = view::screenToWorldY(result.screenY);
  }
  if (setReference) {
    s.referencePointX = result.worldX;
    s.referencePointY = result.worldY;
  }
  wipePrompt(prompt);
  // The snap and the typed entry leave a made-up click of 1 here; uncleared, it could pass for a
  // fresh press.
  s.buttonState = 0;
  return true;
}

// ---- The two-corner box ----

namespace {
namespace d = platform::display;
using db::settings;

// Clearing the message area also lifts the pointer limit set by locateBox, unless double-line mode
// is on.
void cancelBox(const std::string& prompt) {
  wipePrompt(prompt);
  pointer.typedPointPending = db::kFalse;
  clearMessageArea();
}

// Locate loop of one corner; the rubber box from (fx, fy) follows when `withBox`.
bool corner(const std::string& prompt, bool withBox, int fx, int fy, float& cx, float& cy, bool& boxShown,
            int& bx, int& by) {
  auto& s = settings;
  showPrompt(prompt);
  s.buttonState = 0;
  pointer.typedPointPending = db::kFalse;
  while (s.buttonState == 0) {
    readPointer();
    updateReadout();
    if (withBox && (!boxShown || bx != s.cursorX || by != s.cursorY)) {
      // Exclusive-or needs the old box drawn again at exactly its old corner before the new one
      // goes up. bx and by belong to the caller, which needs the last drawn corner to remove the
      // box after Escape.
      if (boxShown) rubberBox(fx, fy, bx, by);
      bx = s.cursorX;
      by = s.cursorY;
      rubberBox(fx, fy, bx, by);
      boxShown = true;
    }
    const std::string key = readKey();
    if (key.empty()) continue;
    if (key == "\x1b") return false;
    std::string buffer, code = "  ";
    float x = 0, y = 0;
    db::Flag cancelled = db::kFalse;
    wipePrompt(prompt);
    editTypedEntry(key, buffer, prompt + " " + key, code, EntryFlags{}, x, y, cancelled);
    if (cancelled == db::kTrue) return false;
    showPrompt(prompt);
  }
  waitRelease();
  if (s.buttonState & 2) {
    float distance = 0, ex = 0, ey = 0;
    if (snapNearestEnd(distance, db::kTrue, ex, ey, true)) {
      cx = pointer.snapPointX;
      cy = pointer.snapPointY;
      clearSnap();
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
  const auto mode = d::writeMode();
  d::setWriteMode(d::WriteMode::Xor);
  view::clipToDrawingArea();
  // The corners are put in order first, so the box may be pulled in any direction: (80, 60) and
  // (20, 90) become (20, 60) to (80, 90).
  d::box(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), 7);
  d::resetClip();
  d::setWriteMode(mode);
}

bool locateBox(int& x1, int& y1, int& x2, int& y2) {
  auto& s = settings;
  s.buttonState = 0;
  s.clickKind = 0;
  limitPointerToDrawingArea();
  const std::string first = "Locate first corner", second = "Locate 2nd corner";
  float fx = 0, fy = 0;
  bool shown = false;
  int bx = 0, by = 0;
  if (!corner(first, false, 0, 0, fx, fy, shown, bx, by)) {
    cancelBox(first);
    return false;
  }
  // A typed second corner counts from the first, so the anchor must move before the next prompt.
  // With the anchor at (100, 200) and zoom 2, typing 10,5 gives (120, 190).
  pointer.anchorX = fx;
  pointer.anchorY = fy;
  x1 = numbertext::roundEven(fx);
  y1 = numbertext::roundEven(fy);
  // Brings the mouse to a snapped or typed corner, since the next readPointer takes the cursor
  // from the device. The height is held to the drawing area; y1 itself is not changed.
  setPointer(x1, std::min(y1, s.drawBottom));
  wipePrompt(first);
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
  wipePrompt(second);
  releasePointerLimit();
  s.buttonState = 0;
  return true;
}

}  // namespace input

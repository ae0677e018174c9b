// The locate loop shared by the commands that ask for a point.
#include "input/locate.h"

#include "input/pick.h"
#include "input/pointer.h"
#include "input/typedentry.h"
#include "platform/keyboard.h"

namespace input {

bool locatePoint(const std::string& prompt, LocatedPoint& result, bool setReference) {
  auto& s = db::settings;
  showPrompt(prompt);
  limitPointerToDrawingArea();
  s.buttonState = 0;
  pointer.typedPointPending = db::kFalse;
  while (s.buttonState == 0) {
    readPointer();
    updateReadout();
    const std::string key = platform::keyboard::readKey();
    if (key.empty()) continue;
    if (key == "\x1b") {
      wipePrompt(prompt);
      return false;
    }
    std::string buffer, code = "  ";
    float x = 0, y = 0;
    db::Flag cancelled = db::kFalse;
    wipePrompt(prompt);
    editTypedEntry(key, buffer, prompt + key, code, EntryFlags{}, x, y, cancelled);
    if (cancelled == db::kTrue) return false;
    showPrompt(prompt);
  }
  waitRelease();
  result = LocatedPoint{};
  if (s.buttonState & 2) {
    float distance = 0, ex = 0, ey = 0;
    result.rightClick = true;
    if (snapNearestEnd(distance, db::kTrue, ex, ey, true)) {
      result.worldX = ex;
      result.worldY = ey;
      result.screenX = pointer.snapPointX;
      result.screenY = pointer.snapPointY;
      clearSnap();
    } else {
      result.screenX = static_cast<float>(s.cursorX);
      result.screenY = static_cast<float>(s.cursorY);
      result.worldX = result.screenX / s.zoom - s.offsetX;
      result.worldY = result.screenY / s.zoom - s.offsetY;
    }
  } else if (pointer.typedPointPending == db::kTrue) {
    result.typed = true;
    result.screenX = pointer.nextX;
    result.screenY = pointer.nextY;
    result.worldX = result.screenX / s.zoom - s.offsetX;
    result.worldY = result.screenY / s.zoom - s.offsetY;
    pointer.typedPointPending = db::kFalse;
  } else {
    result.screenX = static_cast<float>(s.cursorX);
    result.screenY = static_cast<float>(s.cursorY);
    result.worldX = result.screenX / s.zoom - s.offsetX;
    result.worldY = result.screenY / s.zoom - s.offsetY;
  }
  if (setReference) {
    s.referencePointX = result.worldX;
    s.referencePointY = result.worldY;
  }
  wipePrompt(prompt);
  s.buttonState = 0;
  return true;
}

}  // namespace input

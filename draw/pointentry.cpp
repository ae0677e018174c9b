// The locate loop of the shape, editing and measuring commands.
#include "draw/pointentry.h"

#include "core/database.h"
#include "core/view.h"
#include "input/commandline.h"
#include "input/pick.h"
#include "input/pointer.h"
#include "input/typedentry.h"
#include "ui/commands.h"

namespace draw {
namespace {
using db::settings;
using input::pointer;

// A key handed to the dispatcher as if it had been typed at the command line: the command line and the
// prompt make way for what it runs, and come back after it.
void dispatchKey(const PointRequest& r, const std::string& key) {
  input::eraseCommandLine();
  input::wipePrompt(r.prompt);
  // The main loop empties a finished code before the next key; so must this loop, or a digit after
  // "DZ" would be parsed as DZ's number.
  if (commands::commandBuffer.size() >= 2) commands::commandBuffer.clear();
  commands::dispatch(key);
  // A half-typed code stays on the command line until its second letter comes.
  if (commands::commandBuffer.size() != 1 && r.code.size() == 2) {
    const commands::Command* c = commands::findCommand(r.code);
    input::showCommandLine(r.code + (c ? c->title : ""));
  }
  input::showPrompt(r.prompt);
  // What the key ran may have given the pointer the whole width back.
  input::limitPointerToDrawingArea();
  if (r.anchored && pointer.typedPointPending != db::kTrue) {
    pointer.anchorX = view::worldToScreenX(r.anchorWorldX);
    pointer.anchorY = view::worldToScreenY(r.anchorWorldY);
  }
}

}  // namespace

bool takePoint(const PointRequest& r, TakenPoint& out) {
  auto& s = settings;
  input::showPrompt(r.prompt);
  if (r.anchored) {
    pointer.anchorX = view::worldToScreenX(r.anchorWorldX);
    pointer.anchorY = view::worldToScreenY(r.anchorWorldY);
  }
  s.buttonState = 0;
  pointer.typedPointPending = db::kFalse;
  if (r.keys == KeyUse::Dispatch) input::clearSnap();
  TakenPoint result;
  int keptX = 0, keptY = 0;
  for (;;) {
    input::readPointer();
    input::updateReadout();
    if (r.follow) r.follow();
    if (s.buttonState != 0) break;
    const std::string key = input::readKey();
    if (key.empty()) continue;
    if (key == "\x1b") {
      input::wipePrompt(r.prompt);
      pointer.typedPointPending = db::kFalse;
      return false;
    }
    if (r.keys == KeyUse::Ignore) continue;
    if (r.keys == KeyUse::Dispatch) {
      dispatchKey(r, key);
      if (s.buttonState != 0) break;  // a typed point, or a snap that left its click pending
      continue;
    }
    std::string buffer, code = "  ";
    float x = 0, y = 0;
    db::Flag cancelled = db::kFalse;
    input::EntryFlags flags;
    flags.keepPointer = r.keepPointer ? db::kTrue : db::kFalse;
    keptX = s.cursorX;
    keptY = s.cursorY;
    input::wipePrompt(r.prompt);
    const bool placed = input::editTypedEntry(key, buffer, r.entryPrompt + key, code, flags, x, y, cancelled);
    if (cancelled == db::kTrue) return false;
    if (placed) {
      result.typed = true;
      result.offsetX = x;
      result.offsetY = y;
      break;
    }
    if (r.keepPointer) {
      s.cursorX = keptX;
      s.cursorY = keptY;
    }
    input::showPrompt(r.prompt);
  }
  input::waitRelease();
  if (!result.typed && (s.buttonState & 2)) {
    float distance = 0, ex = 0, ey = 0;
    if (input::snapNearestEnd(distance, db::kTrue, ex, ey, true)) {
      result.rightClick = true;
      result.worldX = ex;
      result.worldY = ey;
      result.screenX = pointer.snapPointX;
      result.screenY = pointer.snapPointY;
      input::clearSnap();
    } else {
      result.screenX = static_cast<float>(s.cursorX);
      result.screenY = static_cast<float>(s.cursorY);
    }
  } else if (pointer.typedPointPending == db::kTrue) {
    result.typed = true;
    result.screenX = pointer.nextX;
    result.screenY = pointer.nextY;
    pointer.typedPointPending = db::kFalse;
  } else if (r.keys == KeyUse::Dispatch && input::hasSnap()) {
    result.screenX = pointer.snapPointX;
    result.screenY = pointer.snapPointY;
    input::clearSnap();
  } else {
    result.screenX = static_cast<float>(s.cursorX);
    result.screenY = static_cast<float>(s.cursorY);
  }
  if (!result.rightClick) {
    result.worldX = view::screenToWorldX(result.screenX);
    result.worldY = view::screenToWorldY(result.screenY);
  }
  if (result.typed && r.keepPointer) {
    // The entry's point is the result; the crosshair stays where the mouse is.
    s.cursorX = keptX;
    s.cursorY = keptY;
  }
  input::wipePrompt(r.prompt);
  s.buttonState = 0;
  out = result;
  return true;
}

}  // namespace draw

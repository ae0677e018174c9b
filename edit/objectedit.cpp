// Editing one line at a time: object erase, change, move and copy, erase last, unerase, erase drawing.
#include "edit/objectedit.h"

#include <algorithm>
#include <cmath>

#include "core/database.h"
#include "core/numbertext.h"
#include "core/view.h"
#include "draw/linetool.h"
#include "draw/pointentry.h"
#include "input/drawscope.h"
#include "input/pick.h"
#include "input/pointer.h"
#include "platform/display.h"
#include "tools/lineattributes.h"
#include "ui/statusfields.h"

namespace edit {
namespace {
namespace d = platform::display;
using db::settings;

// Every line these commands draw is drawn in replace mode, cut to the drawing area (a line may reach past
// it), with the crosshair lifted around it.
using input::drawSlot;

void highlight(int slot) { drawSlot(slot, 15, 0); }

// The line in its own colour and line type again; the gaps of a dashed line still hold the solid
// highlight, so they are wiped first.
void unhighlight(int slot) {
  const float attr = db::lines.attr[slot];
  if (db::attrLineType(attr) != 0) drawSlot(slot, 0, 0);
  drawSlot(slot, db::attrColour(attr), db::attrLineType(attr));
}

// Picks a line under a prompt; 0 when Escape ended the pick or no visible line was there to pick.
int pickLine(const std::string& text) {
  std::string prompt = text;
  int index = 0;
  float x = 0, y = 0;
  db::Flag cancelled = db::kFalse;
  input::pickObject(index, x, y, prompt, 0, cancelled);
  if (cancelled == db::kTrue) {
    input::wipePrompt(text);
    input::pointer.typedPointPending = db::kFalse;
    return 0;
  }
  return index;
}

// What the dispatcher clears after these commands.
void clearClickState() {
  auto& s = settings;
  s.buttonState = 0;
  s.clickKind = 0;
  input::clearSnap();
}

// A typed entry's figures are offsets or a count, never a place for the mouse pointer.
draw::PointRequest request(const std::string& prompt, draw::KeyUse keys, const std::string& entryPrompt = "") {
  draw::PointRequest r;
  r.prompt = prompt;
  r.entryPrompt = entryPrompt.empty() ? prompt : entryPrompt;
  r.keys = keys;
  r.keepPointer = true;
  return r;
}

// ER and UE end a chain first; the crosshair is lifted around the line they draw in replace mode,
// or taking the crosshair away later would leave its colour on the line.
void eraseLast(const std::string&) {
  auto& s = settings;
  if (s.lineCount <= 0) return;
  s.drawingChanged = db::kTrue;
  linetool::breakChain(false);
  if (db::eraseLast()) {
    menus::drawUsageText();
    drawSlot(s.lineCount + 1, 0, 0);
  }
}

void unerase(const std::string&) {
  linetool::breakChain(false);
  if (db::unerase()) {
    menus::drawUsageText();
    drawSlot(settings.lineCount, 13, 0);
  }
}

void objectErase(const std::string&) {
  auto& s = settings;
  if (s.lineCount <= 0) return;
  const int slot = pickLine("Locate object to erase");
  if (slot != 0) {
    s.drawingChanged = db::kTrue;
    s.buttonState = 0;
    s.clickKind = 0;
    drawSlot(slot, 0, 0);
    db::eraseLine(slot);
    menus::drawUsageText();
  }
  clearClickState();
}

void objectChange(const std::string& code) {
  auto& s = settings;
  if (s.lineCount <= 0) return;
  const int slot = pickLine("Locate object to change");
  if (slot != 0) {
    s.drawingChanged = db::kTrue;
    tools::changeLineAttributes(slot, code);
  }
  clearClickState();
}

// The reference point of OM and OC: a click, or the nearest line end; keys other than Escape do nothing.
bool referencePoint(draw::TakenPoint& p) {
  return draw::takePoint(request("Locate reference point", draw::KeyUse::Ignore), p);
}

void objectMove(const std::string&) {
  auto& s = settings;
  s.drawingChanged = db::kTrue;
  input::limitPointerToDrawingArea();
  const int slot = pickLine("Locate object to move");
  if (slot == 0) {
    clearClickState();
    input::releasePointerLimit();
    return;
  }
  highlight(slot);
  draw::TakenPoint ref, to;
  if (referencePoint(ref) &&
      draw::takePoint(request("Locate new location", draw::KeyUse::TypedEntry, "Locate new location "), to)) {
    // A typed entry is an offset from the reference point, y counted upward.
    const float newX = to.typed ? ref.worldX + to.offsetX : to.worldX;
    const float newY = to.typed ? ref.worldY - to.offsetY : to.worldY;
    const float dx = newX - ref.worldX, dy = newY - ref.worldY;
    input::pointer.typedPointPending = db::kFalse;
    auto& L = db::lines;
    // A move beyond the float range would leave the line nowhere: it is refused.
    if (db::finite({L.x1[slot] + dx, L.x2[slot] + dx, L.y1[slot] + dy, L.y2[slot] + dy})) {
      drawSlot(slot, 0, 0);
      L.x1[slot] += dx;
      L.x2[slot] += dx;
      L.y1[slot] += dy;
      L.y2[slot] += dy;
    } else {
      input::beepLong();
    }
  }
  unhighlight(slot);
  clearClickState();
  input::releasePointerLimit();
}

// The rubber band from the reference point to the crosshair.
using input::rubberBand;

// The number of copies a click at (px, py) asks for: as many whole steps from the line's first end as fit
// before it, counting a half step as none.
float copiesToPoint(float px, float py, float x1, float y1, float stepX, float stepY) {
  if (stepX != 0) return (px - x1) / stepX - 0.5001f;
  if (stepY != 0) return (py - y1) / stepY - 0.5001f;
  return 0;
}

// The count was a 16-bit integer: more copies than that were never asked for.
int copyCount(float n) { return numbertext::roundEven(std::clamp(static_cast<double>(n), -32768.0, 32767.0)); }

void objectCopy(const std::string&) {
  auto& s = settings;
  s.drawingChanged = db::kTrue;
  input::limitPointerToDrawingArea();
  const int slot = pickLine("Locate object to copy");
  if (slot == 0) {
    clearClickState();
    input::releasePointerLimit();
    return;
  }
  highlight(slot);
  draw::TakenPoint ref;
  bool go = referencePoint(ref);
  float stepX = 0, stepY = 0;
  if (go) {
    const int rx = numbertext::roundEven(ref.screenX), ry = numbertext::roundEven(ref.screenY);
    bool shown = false;
    int bx = 0, by = 0;
    auto erase = [&] {
      if (shown) rubberBand(rx, ry, bx, by);
      shown = false;
    };
    auto offset = request("x and y offset for copy ", draw::KeyUse::TypedEntry);
    offset.follow = [&] {
      if (shown && bx == s.cursorX && by == s.cursorY) return;
      erase();
      bx = s.cursorX;
      by = s.cursorY;
      rubberBand(rx, ry, bx, by);
      shown = true;
    };
    input::pointer.anchorX = ref.screenX;
    input::pointer.anchorY = ref.screenY;
    draw::TakenPoint step;
    go = draw::takePoint(offset, step);
    erase();
    if (go) {
      stepX = step.typed ? step.offsetX : step.worldX - ref.worldX;
      stepY = step.typed ? -step.offsetY : step.worldY - ref.worldY;
    }
  }
  int n = 0;
  if (go) {
    draw::TakenPoint loc;
    go = draw::takePoint(request("Enter Number of copies or loc ", draw::KeyUse::TypedEntry), loc);
    if (go) {
      const auto& L = db::lines;
      n = loc.typed ? copyCount(loc.offsetX)
                    : copyCount(copiesToPoint(loc.worldX, loc.worldY, L.x1[slot], L.y1[slot], stepX, stepY));
    }
  }
  if (go && n > 0) {
    menus::drawUsageText();
    auto& L = db::lines;
    const float x1 = L.x1[slot], y1 = L.y1[slot], x2 = L.x2[slot], y2 = L.y2[slot];
    const float attr = L.attr[slot], layer = L.layer[slot];
    for (int k = 1; k <= n; ++k) {
      const float kx = static_cast<float>(k) * stepX, ky = static_cast<float>(k) * stepY;
      const int copy = db::appendLine(x1 + kx, y1 + ky, x2 + kx, y2 + ky, attr, layer, false);
      if (copy != 0) drawSlot(copy, db::attrColour(attr), db::attrLineType(attr));
    }
    menus::drawUsageText();
  }
  unhighlight(slot);
  clearClickState();
  input::setPointer(s.cursorX, s.cursorY);
  input::limitPointerToDrawingArea();
}

void eraseDrawing(const std::string&) {
  auto& s = settings;
  s.drawingChanged = db::kTrue;
  const std::string prompt = "Erase drawing!! Are you sure?";
  input::showPrompt(prompt);
  std::string key;
  while (key.empty()) key = input::readKey();
  input::wipePrompt(prompt);
  if (key == "Y" || key == "y") {
    db::clearDrawing();
    input::hideCrosshair();
    const auto mode = d::writeMode();
    d::setWriteMode(d::WriteMode::Replace);
    d::fillBox(1, 15, s.drawRight - 1, s.drawBottom, 0);
    d::setWriteMode(mode);
    linetool::startAfresh();
    menus::drawUsageText();
    // The new drawing's lines are solid again: the field must not go on saying dashed.
    menus::drawLineTypeField();
  }
  clearClickState();
  input::clearMessageArea();
  input::showCrosshair();
}

}  // namespace

std::vector<commands::Command> objectEditRows() {
  return {
      {.code = "ER", .title = "-Erase Last", .run = eraseLast, .clearAfter = true, .titleOnlyWithLines = true},
      {.code = "UE", .title = "-Unerase", .run = unerase, .clearAfter = true},
      {.code = "ED", .title = "-Erase Drawing", .run = eraseDrawing, .clearAfter = true, .endsChain = true},
      {.code = "OE",
       .title = "-Object Erase",
       .run = objectErase,
       .clearAfter = true,
       .titleOnlyWithLines = true,
       .endsChain = true},
      {.code = "OG",
       .title = "-Object Change",
       .run = objectChange,
       .clearAfter = true,
       .titleOnlyWithLines = true,
       .endsChain = true},
      {.code = "OC", .title = "-Object Copy", .run = objectCopy, .clearAfter = true, .endsChain = true},
      {.code = "OM", .title = "-Object Move", .run = objectMove, .clearAfter = true, .endsChain = true},
  };
}

}  // namespace edit

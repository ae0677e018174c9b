// The interactive line tool: rubber band, Ctrl for square lines, double lines and their corners.
#include "draw/linetool.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "core/numbertext.h"
#include "core/view.h"
#include "draw/arrow.h"
#include "core/crossing.h"
#include "input/commandline.h"
#include "input/pick.h"
#include "input/pointer.h"
#include "input/typedentry.h"
#include "platform/display.h"
#include "ui/commands.h"
#include "ui/pointertool.h"
#include "ui/statusfields.h"

namespace linetool {

LineToolState tool;

namespace {
namespace d = platform::display;
using db::settings;
using input::pointer;
using numbertext::roundEven;

void band(int x, int y) {
  const auto mode = d::writeMode();
  d::setWriteMode(d::WriteMode::Xor);
  d::setPenSize(1);
  view::clipToDrawingArea();
  d::line(roundEven(pointer.anchorX), roundEven(pointer.anchorY), x, y, 7);
  d::resetClip();
  d::setWriteMode(mode);
}

void eraseBand() {
  if (tool.bandShown != db::kTrue) return;
  band(tool.lastCursorX, tool.lastCursorY);
  tool.bandShown = db::kFalse;
}

void clearUsageBox() {
  const auto& s = settings;
  d::setWriteMode(d::WriteMode::Replace);
  d::fillBox(284, s.drawBottom + 21, 500, s.drawBottom + 27, 0);
}

// Stores one segment in screen pixels (not normalised) and draws it; returns the slot or 0.
int storeSegment(float ax, float ay, float nx, float ny) {
  const auto& s = settings;
  const int slot = db::appendLine(view::screenToWorldX(ax), view::screenToWorldY(ay), view::screenToWorldX(nx), view::screenToWorldY(ny),
                                  db::makeAttr(s.currentColour, s.currentLineType),
                                  static_cast<float>(s.currentLayer), false);
  return slot;
}

void drawSegment(float ax, float ay, float nx, float ny) {
  const auto& s = settings;
  d::setWriteMode(d::WriteMode::Replace);
  view::clipToDrawingArea();
  d::line(roundEven(ax), roundEven(ay), roundEven(nx), roundEven(ny), s.currentColour, s.currentLineType);
  d::resetClip();
}

// The point being placed: the typed point, or the cursor, replaced by a snap (Ctrl keeps the
// constrained coordinate of the anchor).
void takeNextPoint() {
  auto& s = settings;
  if (pointer.typedPointPending != db::kTrue) {
    pointer.nextX = static_cast<float>(s.cursorX);
    pointer.nextY = static_cast<float>(s.cursorY);
  }
  const bool typed = pointer.typedPointPending == db::kTrue;
  pointer.typedPointPending = db::kFalse;
  const bool ortho = tool.orthoActive == db::kTrue;
  if (input::hasSnap()) {
    if (!ortho) {
      pointer.nextX = pointer.snapPointX;
      pointer.nextY = pointer.snapPointY;
    } else if (tool.orthoHorizontal == db::kTrue) {
      pointer.nextX = pointer.snapPointX;
    } else {
      pointer.nextY = pointer.snapPointY;
    }
  }
  input::clearSnap();
  if (ortho && !typed) {
    if (tool.orthoHorizontal == db::kTrue) pointer.nextY = pointer.anchorY;
    else pointer.nextX = pointer.anchorX;
  }
}

void singleSegment() {
  auto& s = settings;
  takeNextPoint();
  clearUsageBox();
  eraseBand();
  input::hideCrosshair();
  const int slot = storeSegment(pointer.anchorX, pointer.anchorY, pointer.nextX, pointer.nextY);
  if (slot) {
    menus::drawUsageText();
    s.drawingChanged = db::kTrue;
    if (tool.arrowPending == db::kTrue) {
      // The arms are the chain's own drawing and stay inside the drawing area like its segments; the
      // usage text the arrowhead rewrites lies outside, so it is written again once the clip is lifted.
      const auto& L = db::lines;
      view::clipToDrawingArea();
      arrow::addArrowhead(L.x1[slot], L.y1[slot], L.x2[slot], L.y2[slot], "LN");
      d::resetClip();
      menus::drawUsageText();
      tool.arrowPending = db::kFalse;
    }
    // A segment the full table refused is not drawn either: the screen would show a line that is not
    // in the drawing.
    drawSegment(pointer.anchorX, pointer.anchorY, pointer.nextX, pointer.nextY);
  }
  d::setWriteMode(d::WriteMode::Xor);
  input::showCrosshair();
  tool.pointState = 1;
  pointer.anchorX = pointer.nextX;
  pointer.anchorY = pointer.nextY;
  if (slot) db::normaliseLine(slot);
  tool.previousDoubleStored = false;  // a corner joins two double segments in a row only
}

void doubleSegment() {
  auto& s = settings;
  takeNextPoint();
  eraseBand();
  input::hideCrosshair();
  const float ax = pointer.anchorX, ay = pointer.anchorY, nx = pointer.nextX, ny = pointer.nextY;
  const float z = s.zoom;
  int stored = 0;
  for (int side = 1; side <= 2; ++side) {
    float dd = side == 1 ? -z * s.doubleLineOffset1 : z * s.doubleLineOffset2;
    double theta = 0;
    if (nx != ax) theta = 90.0 - std::atan((ay - ny) / (nx - ax)) * 180.0 / M_PI;
    if (nx < ax) dd = -dd;
    if (theta == 0 && ny > ay) dd = -dd;
    const float ox = static_cast<float>(dd * std::cos(theta * M_PI / 180.0));
    const float oy = static_cast<float>(dd * std::sin(theta * M_PI / 180.0));
    if (storeSegment(ax + ox, ay + oy, nx + ox, ny + oy)) {
      s.drawingChanged = db::kTrue;
      drawSegment(ax + ox, ay + oy, nx + ox, ny + oy);
      ++stored;
    }
  }
  tool.bandShown = db::kFalse;
  menus::drawUsageText();
  tool.pointState = 1;
  pointer.anchorX = nx;
  pointer.anchorY = ny;
  // Only segments stored whole are counted and joined: the corner and the normalisation at the chain's
  // end work on the last slots, which after a refused segment hold older lines of the drawing.
  const bool whole = stored == 2;
  if (whole) ++tool.doubleSegmentCount;
  if (whole && tool.previousDoubleStored) {
    tool.cornerPending = true;
    commands::dispatch("FL");
    tool.cornerPending = false;
  }
  tool.previousDoubleStored = whole;
  d::setWriteMode(d::WriteMode::Xor);
  input::showCrosshair();
}

void normaliseDoubleSegments() {
  auto& s = settings;
  if (tool.doubleSegmentCount > 0) {
    const int first = std::max(1, s.lineCount - 2 * tool.doubleSegmentCount + 1);
    for (int i = first; i <= s.lineCount; ++i) db::normaliseLine(i);
  }
  tool.doubleSegmentCount = 0;
  tool.previousDoubleStored = false;
}

}  // namespace

bool lineInProgress() { return tool.pointState == 1; }

void drawOffsets(int colour) {
  const auto& s = settings;
  d::setWriteMode(d::WriteMode::Replace);
  d::text(308, s.drawBottom + 13,
          numbertext::formatNumber(s.doubleLineOffset1) + numbertext::formatNumber(s.doubleLineOffset2), colour);
}

void trackPointer() {
  auto& s = settings;
  const bool ctrl = input::ctrlHeld();
  if (!ctrl) {
    tool.orthoActive = db::kFalse;
  } else {
    const db::Flag horizontal = std::fabs(s.cursorX - pointer.anchorX) >= std::fabs(s.cursorY - pointer.anchorY)
                                    ? db::kTrue
                                    : db::kFalse;
    if (tool.orthoActive != db::kTrue || horizontal != tool.orthoHorizontal) eraseBand();
    tool.orthoActive = db::kTrue;
    tool.orthoHorizontal = horizontal;
    if (tool.pointState == 1) {
      if (horizontal == db::kTrue) s.cursorY = roundEven(pointer.anchorY);
      else s.cursorX = roundEven(pointer.anchorX);
    }
  }
  if (s.cursorX == tool.lastCursorX && s.cursorY == tool.lastCursorY &&
      (tool.bandShown == db::kTrue || tool.pointState != 1))
    return;
  eraseBand();
  if (!ctrl && input::hasSnap()) {
    s.cursorX = roundEven(pointer.snapPointX);
    s.cursorY = roundEven(pointer.snapPointY);
  }
  tool.lastCursorX = s.cursorX;
  tool.lastCursorY = s.cursorY;
  if (tool.pointState == 1) {
    band(s.cursorX, s.cursorY);
    tool.bandShown = db::kTrue;
  }
}

void handleClick() {
  auto& s = settings;
  if (s.currentColour == 0) return;
  s.referencePointX = view::screenToWorldX(static_cast<float>(s.cursorX));
  s.referencePointY = view::screenToWorldY(static_cast<float>(s.cursorY));
  ++tool.pointState;
  if (tool.pointState == 1) {
    // The chain's drawing is clipped to the drawing area as it is drawn (the band and each
    // segment), so the messages and the read-out below stay visible while a chain is open.
    if (pointer.typedPointPending != db::kTrue) {
      pointer.anchorX = static_cast<float>(s.cursorX);
      pointer.anchorY = static_cast<float>(s.cursorY);
    } else {
      pointer.anchorX = pointer.nextX;
      pointer.anchorY = pointer.nextY;
    }
    pointer.typedPointPending = db::kFalse;
    if (input::hasSnap()) {
      pointer.anchorX = pointer.snapPointX;
      pointer.anchorY = pointer.snapPointY;
    }
    input::clearSnap();
    tool.lastCursorX = s.cursorX;
    tool.lastCursorY = s.cursorY;
    tool.bandShown = db::kFalse;
  } else if (s.doubleLineMode == db::kTrue) {
    doubleSegment();
  } else {
    singleSegment();
  }
  input::limitPointerToDrawingArea();
}

void breakChain(bool keepBand) {
  if (tool.pointState == 1 && settings.doubleLineMode != db::kTrue) {
    if (!keepBand) eraseBand();
    tool.pointState = 0;
    tool.bandShown = db::kFalse;
    tool.previousDoubleStored = false;
  }
}

void resetForCancel() {
  eraseBand();
  normaliseDoubleSegments();
  tool.pointState = 0;
  tool.bandShown = db::kFalse;
  tool.orthoActive = db::kFalse;
  tool.arrowPending = db::kFalse;
  settings.doubleLineMode = db::kFalse;
  d::resetClip();
}

void cancelChain() {
  tool.arrowPending = db::kFalse;
  drawOffsets(14);
  resetForCancel();
}

void startAfresh() {
  forgetChain();
  tool.doubleSegmentCount = 0;
  tool.previousDoubleStored = false;
}

void forgetChain() {
  tool.pointState = 0;
  tool.bandShown = db::kFalse;
}

commands::PointerTool asPointerTool() {
  commands::PointerTool t;
  t.inProgress = lineInProgress;
  t.handleClick = handleClick;
  t.track = trackPointer;
  t.breakChain = breakChain;
  t.endChain = endChain;
  t.cancel = cancelChain;
  t.resetForCancel = resetForCancel;
  t.forget = forgetChain;
  return t;
}

void endChain() {
  auto& s = settings;
  s.doubleLineMode = db::kFalse;
  drawOffsets(14);
  normaliseDoubleSegments();
  input::clearMessageArea();
  eraseBand();
  tool.pointState = 0;
  tool.bandShown = db::kFalse;
  tool.orthoActive = db::kFalse;
  s.clickKind = 0;
  s.buttonState = 0;
  input::clearSnap();
  pointer.typedPointPending = db::kFalse;
  tool.arrowPending = db::kFalse;
  input::releasePointerLimit();
  d::resetClip();
  input::showEnterCommand();
}

void joinDoubleCorner() {
  auto& s = settings;
  if (s.lineCount < 4) return;
  const int slots[4] = {s.lineCount - 3, s.lineCount - 2, s.lineCount - 1, s.lineCount};
  // The side lines were drawn cut to the drawing area, so they are taken away the same way: unclipped,
  // the colour-0 lines would cut the frames and the status area where a side runs past the edge.
  d::setWriteMode(d::WriteMode::Replace);
  view::clipToDrawingArea();
  for (int i : slots) view::drawLineSlot(i, 0, 0);
  const auto result = crossing::joinDoubleLineCorner();
  for (int i : slots) view::drawLineSlot(i, db::attrColour(db::lines.attr[i]), db::attrLineType(db::lines.attr[i]));
  d::resetClip();
  // The corner is the fillet command run by the line tool, so a pair it cannot join (parallel sides,
  // as on a straight run, or a point out of range) gives that command's refusal tone, once per corner.
  if (result.sideTwo != crossing::JoinResult::Joined || result.sideOne != crossing::JoinResult::Joined)
    input::beepLong();
}

void doubleDraw() {
  auto& s = settings;
  s.doubleLineMode = s.doubleLineMode == db::kTrue ? db::kFalse : db::kTrue;
  drawOffsets(s.doubleLineMode == db::kTrue ? s.currentColour : 14);
  input::clearMessageArea();
}

void thickness() {
  auto& s = settings;
  const float old1 = s.doubleLineOffset1, old2 = s.doubleLineOffset2;
  float v1 = 0, v2 = 0;
  if (!input::readNumber("Double line offset #1 ", v1) || !input::readNumber("Double line offset #2 ", v2)) {
    s.doubleLineOffset1 = old1;
    s.doubleLineOffset2 = old2;
    return;
  }
  s.doubleLineOffset1 = v1;
  s.doubleLineOffset2 = v2;
  menus::drawThicknessField();
  input::clearMessageArea();
  s.drawingChanged = db::kTrue;
}

void arrowPointer() {
  tool.arrowPending = db::kTrue;
}

void segmentLine() {
  auto& s = settings;
  s.drawingChanged = db::kTrue;
  int index = 0;
  float px = 0, py = 0;
  db::Flag cancelled = db::kFalse;
  std::string prompt = "Select line to segment ";
  input::pickObject(index, px, py, prompt, 0, cancelled);
  if (cancelled == db::kTrue || index == 0) {
    input::wipePrompt(prompt);
    pointer.typedPointPending = db::kFalse;
    input::clearMessageArea();
    return;
  }
  auto& L = db::lines;
  const float ax = L.x1[index], ay = L.y1[index], bx = L.x2[index], by = L.y2[index];
  const float attr = L.attr[index], layer = L.layer[index];
  input::hideCrosshair();
  d::setWriteMode(d::WriteMode::Replace);
  view::drawLineSlot(index, 15, 0);
  std::string text;
  if (input::readNumberText("Enter number of segments ", text) && numbertext::val(text) >= 1) {
    const int n = roundEven(std::fabs(numbertext::val(text)));
    d::fillBox(284, s.drawBottom + 21, 500, s.drawBottom + 27, 0);
    float prevX = ax, prevY = ay;
    for (int k = 1; k <= n - 1; ++k) {
      const float t = static_cast<float>(k) / static_cast<float>(n);
      const float kx = ax + (bx - ax) * t, ky = ay + (by - ay) * t;
      db::appendLine(prevX, prevY, kx, ky, attr, layer, false);
      prevX = kx;
      prevY = ky;
    }
    L.x1[index] = prevX;
    L.y1[index] = prevY;
    menus::drawUsageText();
  }
  // Wipe the highlight over the whole original line, then draw it again in its own style.
  d::setWriteMode(d::WriteMode::Replace);
  d::line(view::pixelX(ax), view::pixelY(ay), view::pixelX(bx), view::pixelY(by), 0);
  d::line(view::pixelX(ax), view::pixelY(ay), view::pixelX(bx), view::pixelY(by), db::attrColour(attr),
          db::attrLineType(attr));
  input::showCrosshair();
}

}  // namespace linetool

// Trim, extend, fillet and chamfer: corners between two picked lines.
#include "edit/corners.h"

#include <cmath>
#include <vector>

#include "core/crossing.h"
#include "core/database.h"
#include "core/numbertext.h"
#include "core/view.h"
#include "draw/linetool.h"
#include "draw/shapes.h"
#include "input/commandline.h"
#include "input/drawscope.h"
#include "input/pick.h"
#include "input/pointer.h"
#include "input/typedentry.h"
#include "platform/display.h"

namespace edit {

float cornerValue = 0.0f;

int filletSegmentCount(float value) {
  if (value < 0) return 1;
  const double whole = std::floor(static_cast<double>(value));
  if (whole <= 20) return 10;
  if (whole <= 40) return 20;
  if (whole <= 80) return 30;
  if (whole <= 110) return 40;
  if (whole <= 140) return 50;
  return 60;
}

CornerArc roundCorner(crossing::Segment vertical, crossing::Segment horizontal, crossing::Point corner,
                      bool keptAbove, bool keptLeft, float radius) {
  CornerArc arc;
  const float newY = corner.y + (keptAbove ? -radius : radius);
  const float newX = corner.x + (keptLeft ? -radius : radius);
  if (vertical.x2 == corner.x && vertical.y2 == corner.y) vertical.y2 = newY;
  else vertical.y1 = newY;
  if (horizontal.x2 == corner.x && horizontal.y2 == corner.y) horizontal.x2 = newX;
  else horizontal.x1 = newX;
  arc.vertical = vertical;
  arc.horizontal = horizontal;
  arc.centre = {newX, newY};
  arc.startAngle = keptLeft ? 0.0f : 180.0f;
  arc.sweep = keptAbove ? -90.0f : 90.0f;
  if (arc.startAngle == 180.0f) arc.sweep = -arc.sweep;
  return arc;
}

namespace {
namespace d = platform::display;
using db::settings;

crossing::Segment readSlot(int i) {
  const auto& l = db::lines;
  return {l.x1[i], l.y1[i], l.x2[i], l.y2[i]};
}

void writeSlot(int i, const crossing::Segment& g) {
  auto& l = db::lines;
  l.x1[i] = g.x1;
  l.y1[i] = g.y1;
  l.x2[i] = g.x2;
  l.y2[i] = g.y2;
}

// Every line these commands draw is cut to the drawing area, in replace mode, with the crosshair off.
using Drawing = input::DrawingScope;

void drawOwn(int slot) {
  const float attr = db::lines.attr[slot];
  view::drawLineSlot(slot, db::attrColour(attr), db::attrLineType(attr));
}

// The mark of a picked line (solid colour 15) taken back: a dashed line's gaps still hold the mark, so
// they are wiped before the line is drawn in its own colour and line type again.
void unmark(int slot) {
  if (db::attrLineType(db::lines.attr[slot]) != 0) view::drawLineSlot(slot, 0, 0);
  drawOwn(slot);
}

// Picks a line under a prompt; false on Escape or when the drawing has no line to pick.
bool pick(const std::string& text, int& slot, float& x, float& y) {
  std::string prompt = text;
  db::Flag cancelled = db::kFalse;
  slot = 0;
  input::pickObject(slot, x, y, prompt, 0, cancelled);
  return cancelled != db::kTrue && slot != 0;
}

bool endsWithinRange(int slot) {
  const auto g = readSlot(slot);
  return crossing::withinScreenRange({g.x1, g.y1}) && crossing::withinScreenRange({g.x2, g.y2});
}

// On which side of the corner the rest of a line lies, from the end that did not move there; a line that
// shrank to the corner itself keeps the side it was picked on.
bool restBefore(float end1, float end2, float corner, float picked) {
  if (end1 != corner) return end1 < corner;
  if (end2 != corner) return end2 < corner;
  return picked < corner;
}

// The arc (or the chamfer's single segment), stored and drawn by the shapes' arc generator in replace mode
// with the crosshair hidden (the caller holds both).  The generator takes screen pixels and leaves the
// whole screen as the clip, so the drawing area's clip is set again for the lines drawn after it.
void storeCornerArc(const CornerArc& arc, float radius) {
  const auto& s = settings;
  float centreWorldX = 0, centreWorldY = 0;
  draw::generateArcSegments(arc.sweep, filletSegmentCount(cornerValue), view::worldToScreenX(arc.centre.x),
                            view::worldToScreenY(arc.centre.y), radius * s.zoom, centreWorldX, centreWorldY, "FL",
                            arc.startAngle);
  view::clipToDrawingArea();
}

// The fillet or chamfer of FL between a vertical and a horizontal line that now meet at the corner.
// Returns false when a pulled-back end lies out of range.
bool cutCorner(int verticalSlot, float verticalPickY, int horizontalSlot, float horizontalPickX,
               crossing::Point corner) {
  const auto v = readSlot(verticalSlot), h = readSlot(horizontalSlot);
  const bool keptAbove = restBefore(v.y1, v.y2, corner.y, verticalPickY);
  const bool keptLeft = restBefore(h.x1, h.x2, corner.x, horizontalPickX);
  const float r = std::fabs(cornerValue);
  const CornerArc arc = roundCorner(v, h, corner, keptAbove, keptLeft, r);
  writeSlot(verticalSlot, arc.vertical);
  writeSlot(horizontalSlot, arc.horizontal);
  storeCornerArc(arc, r);
  return endsWithinRange(verticalSlot) && endsWithinRange(horizontalSlot);
}

// The text FL shows while a fillet or a chamfer is in force, "" for a sharp corner.
std::string cornerValueText() {
  if (cornerValue > 0) return "Fillet Radius =" + numbertext::formatNumber(cornerValue);
  if (cornerValue < 0) return "Chamfer distance =" + numbertext::formatNumber(-cornerValue);
  return "";
}

void showCornerValue(const std::string& text, int colour) {
  if (text.empty()) return;
  const auto mode = d::writeMode();
  d::setWriteMode(d::WriteMode::Replace);
  d::text(10, settings.commandLineY + 40, text, colour);
  d::setWriteMode(mode);
}

// FL and XT once both lines are picked: A moves, and B too for FL.
void joinPicked(bool isFillet, int a, float ax, float ay, int b, float bx, float by) {
  crossing::CrossingCase kind;
  const auto corner = crossing::crossingPoint(readSlot(a), readSlot(b), &kind);
  bool inRange = true;
  {
    Drawing drawing;
    view::drawLineSlot(a, 0, 0);
    if (isFillet) view::drawLineSlot(b, 0, 0);
    const auto result = crossing::joinLines(a, ax, ay, b, bx, by, isFillet, true);
    if (result == crossing::JoinResult::NoCrossing) {
      inRange = false;
    } else {
      if (result == crossing::JoinResult::EndOutOfRange) inRange = false;
      const bool square = kind == crossing::CrossingCase::VerticalHorizontal ||
                          kind == crossing::CrossingCase::HorizontalVertical;
      if (isFillet && cornerValue != 0 && square && corner) {
        const bool aVertical = kind == crossing::CrossingCase::VerticalHorizontal;
        const bool cutInRange = aVertical ? cutCorner(a, ay, b, bx, *corner) : cutCorner(b, by, a, ax, *corner);
        inRange = inRange && cutInRange;
      }
    }
    // B is drawn again for XT too: A was wiped in colour 0 where it crossed B.
    drawOwn(a);
    drawOwn(b);
  }
  if (!inRange) input::beepLong();
}

}  // namespace

void filletOrExtend(const std::string& code) {
  if (code == "FL" && linetool::tool.cornerPending) {
    // The line tool's corner between two double-line segments: no picking and no fillet.
    linetool::joinDoubleCorner();
    return;
  }
  auto& s = settings;
  const bool isFillet = code == "FL";
  // XT's row ends the chain through the dispatcher; FL's cannot, since the line tool runs FL inside one.
  if (isFillet) linetool::breakChain(false);
  const std::string valueText = isFillet ? cornerValueText() : "";
  showCornerValue(valueText, 15);
  input::limitPointerToDrawingArea();
  int a = 0, b = 0;
  float ax = 0, ay = 0, bx = 0, by = 0;
  if (pick("Locate first object", a, ax, ay)) {
    {
      Drawing drawing;
      view::drawLineSlot(a, 15, 0);
    }
    const bool second = pick("Locate second object", b, bx, by);
    if (second && b != a) {
      joinPicked(isFillet, a, ax, ay, b, bx, by);
    } else {
      Drawing drawing;
      unmark(a);
    }
  }
  showCornerValue(valueText, 0);
  s.clickKind = 0;
  s.buttonState = 0;
  input::clearSnap();
  input::pointer.typedPointPending = db::kFalse;
  if (isFillet) {
    input::clearMessageArea();
    input::forgetCommandLine();
  }
}

void trim() {
  auto& s = settings;
  input::limitPointerToDrawingArea();
  int edge = 0;
  float ex = 0, ey = 0;
  if (!pick("Locate trim to object", edge, ex, ey)) return;
  {
    Drawing drawing;
    view::drawLineSlot(edge, 15, 0);
  }
  std::vector<int> trimmed;
  for (;;) {
    int t = 0;
    float tx = 0, ty = 0;
    if (!pick("Object(s) to trim (esc% to exit)", t, tx, ty) || t == edge) break;
    crossing::JoinResult result;
    {
      Drawing drawing;
      view::drawLineSlot(t, 0, 0);
      result = crossing::joinLines(t, tx, ty, edge, ex, ey, false, false);
      // The trimmed line is drawn solid whatever its line type, as the DOS program did; a repaint
      // shows its dashes again.
      view::drawLineSlot(t, db::attrColour(db::lines.attr[t]), 0);
      // Wiping the old line cut the marked edge where the two crossed.
      view::drawLineSlot(edge, 15, 0);
    }
    trimmed.push_back(t);
    if (result == crossing::JoinResult::NoCrossing) {
      input::beepLong();
      break;
    }
  }
  {
    Drawing drawing;
    unmark(edge);
    // The edge drawn again covers the trimmed lines' ends that meet it.
    for (int t : trimmed) view::drawLineSlot(t, db::attrColour(db::lines.attr[t]), 0);
  }
  s.buttonState = 0;
  input::clearSnap();
}

void filletRadius() {
  float value = 0;
  if (input::readNumber("Enter Fillet Radius ", value)) cornerValue = value;
}

void chamfer() {
  float value = 0;
  if (input::readNumber("Enter Chamfer cut distance ", value)) cornerValue = -value;
}

std::vector<commands::Command> cornerRows() {
  using commands::plain;
  return {
      // FL clears the message area itself: run by the line tool inside a chain it must leave it alone.
      {.code = "FL", .title = "-Fillet", .run = filletOrExtend},
      {.code = "XT", .title = "-Extend", .run = filletOrExtend, .clearAfter = true, .endsChain = true},
      {.code = "TR", .title = "-Trim", .run = plain<trim>, .clearAfter = true, .endsChain = true},
      {.code = "FR", .title = "-Fillet Radius", .run = plain<filletRadius>, .clearAfter = true},
      {.code = "CH", .title = "-Chamfer", .run = plain<chamfer>, .clearAfter = true},
  };
}

}  // namespace edit

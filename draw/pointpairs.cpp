// The two- and three-point locates that measuring, the dimensions and the arc through an angle share.
#include "draw/pointpairs.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "core/database.h"
#include "core/view.h"
#include "draw/pointentry.h"
#include "input/pointer.h"
#include "input/typedentry.h"

namespace draw {
namespace {
using db::settings;

constexpr float kDegreesPerRadian = 57.29578f;

bool leftOf(float px, float cx) { return px < cx; }
bool above(float py, float cy) { return py < cy; }  // world y grows downward

void clearCommandState() {
  auto& s = settings;
  s.clickKind = 0;
  s.buttonState = 0;
  input::clearSnap();
  input::clearMessageArea();
}

// Keys go to the dispatcher; a typed point counts from the point given before, if any.
PointRequest pointRequest(const std::string& prompt, const std::string& code, const float* anchor = nullptr) {
  PointRequest r;
  r.prompt = prompt;
  r.keys = KeyUse::Dispatch;
  r.code = code;
  if (anchor) {
    r.anchored = true;
    r.anchorWorldX = anchor[0];
    r.anchorWorldY = anchor[1];
  }
  return r;
}

bool isOneOf(const std::string& code, std::initializer_list<const char*> codes) {
  for (const char* c : codes)
    if (code == c) return true;
  return false;
}

}  // namespace

bool locateTwoPoints(const std::string& code, bool reuseFirst, TwoPoints& points) {
  auto& s = settings;
  input::limitPointerToDrawingArea();
  TakenPoint p;
  if (!reuseFirst) {
    const bool firstPoint = isOneOf(code, {"MD", "MX", "MY", "DX", "DY", "DZ", "DA"});
    if (!takePoint(pointRequest(firstPoint ? "Locate first point" : "Locate center point", code), p)) {
      clearCommandState();
      return false;
    }
    points.x1 = p.worldX;
    points.y1 = p.worldY;
    s.referencePointX = p.worldX;
    s.referencePointY = p.worldY;
  }
  const float first[2] = {points.x1, points.y1};
  if (!takePoint(pointRequest("Locate second point", code, first), p)) {
    clearCommandState();
    return false;
  }
  points.x2 = p.worldX;
  points.y2 = p.worldY;
  const float dx = points.x1 - points.x2, dy = points.y1 - points.y2;
  if (isOneOf(code, {"MD", "DA", "DZ"}))
    points.distance = std::sqrt(dx * dx + dy * dy);
  else if (isOneOf(code, {"MX", "DX"}))
    points.distance = std::fabs(dx);
  else if (isOneOf(code, {"MY", "DY"}))
    points.distance = std::fabs(dy);
  else
    points.distance = 0;
  clearCommandState();
  return true;
}

float directionAngle(float cx, float cy, float px, float py) {
  float a;
  if (px != cx)
    a = -std::atan((cy - py) / (cx - px)) * kDegreesPerRadian;
  else
    a = above(py, cy) ? 90.0f : 270.0f;
  if (py == cy) a = leftOf(px, cx) ? 180.0f : 0.0f;
  if (leftOf(px, cx) && above(py, cy))
    a = 180.0f - std::fabs(a);
  else if (leftOf(px, cx) && py > cy)
    a = a + 180.0f;
  return a;
}

float secondLegAngle(float cx, float cy, float px, float py, float firstX, float firstY) {
  float a = directionAngle(cx, cy, px, py);
  if (px > cx && py > cy && leftOf(firstX, cx) && above(firstY, cy)) a = 360.0f - std::fabs(a);
  return a;
}

float angleBetween(float cx, float cy, float x1, float y1, float x2, float y2, int decimalPlaces) {
  float angle = secondLegAngle(cx, cy, x2, y2, x1, y1) - directionAngle(cx, cy, x1, y1);
  if (angle < 0) angle += 360.0f;
  // The rounding in double: in single precision the two small additions carry a right angle over to
  // 90.001 at three places.  The 0.0005 is at most half of the last place, or from four places on a right
  // angle would read 90.0005.
  const double p = std::pow(10.0, decimalPlaces);
  const double guard = std::min(0.0005, 0.5 / p);
  const double rounded = std::floor((static_cast<double>(angle) + 0.4999 / p + guard) * p) / p;
  return static_cast<float>(rounded);
}

bool locateThirdPoint(const std::string& code, Angle& angle) {
  const auto& s = settings;
  input::limitPointerToDrawingArea();
  const float vertex[2] = {angle.centreX, angle.centreY};
  TakenPoint p;
  if (!takePoint(pointRequest("Locate third point", code, vertex), p)) return false;
  if (p.rightClick) {
    angle.x2 = p.worldX;
    angle.y2 = p.worldY;
  } else {
    // The third point is the crosshair's pixel.
    angle.x2 = view::screenToWorldX(static_cast<float>(s.cursorX));
    angle.y2 = view::screenToWorldY(static_cast<float>(s.cursorY));
  }
  angle.degrees = angleBetween(angle.centreX, angle.centreY, angle.x1, angle.y1, angle.x2, angle.y2, s.decimalPlaces);
  return true;
}

bool locateAngle(const std::string& code, Angle& angle) {
  TwoPoints legs;
  if (!locateTwoPoints(code, false, legs)) return false;
  angle.centreX = legs.x1;
  angle.centreY = legs.y1;
  angle.x1 = legs.x2;
  angle.y1 = legs.y2;
  if (!locateThirdPoint(code, angle)) {
    clearCommandState();
    return false;
  }
  angle.startAngle = directionAngle(angle.centreX, angle.centreY, angle.x1, angle.y1);
  clearCommandState();
  return true;
}

}  // namespace draw

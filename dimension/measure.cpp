// Measuring distances and angles, and the drawing resize that a measured distance drives.
#include "dimension/measure.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "core/database.h"
#include "core/numbertext.h"
#include "core/units.h"
#include "core/view.h"
#include "draw/pointentry.h"
#include "input/pointer.h"
#include "input/typedentry.h"
#include "platform/display.h"
#include "ui/viewcommands.h"

namespace dimension {

// Running sum shared by the commands that measure while settings.cumulativeDims is on:
// locateTwoPoints adds distances for MD, MX and MY, measureAngle adds degrees for MA. Both go into
// this one variable, so the next result starts from whatever the last one left.
float cumulativeTotal = 0.0f;

namespace {
namespace d = platform::display;
using db::settings;
using numbertext::formatNumber;
using numbertext::formatNumberBare;

// From this value up, locateTwoPoints shows the command code and OVERFLOW in place of the number.
// The stored distance is not capped.
constexpr float kOverflow = 32000.0f;
constexpr float kDegreesPerRadian = 57.29578f;

// ---- formatDistance ----

using units::FeetInches;
using units::Units;
using units::splitWhole;
using units::toSixteenths;

// ---- the angle of a point seen from the vertex ----

bool leftOf(float px, float cx) { return px < cx; }
bool above(float py, float cy) { return py < cy; }  // world y grows downward

// ---- the status box ----

void clearCommandState() {
  // Run on the success path and on each cancelled pick, so a command leaves no click, button, snap
  // or message behind for the next one.
  auto& s = settings;
  s.clickKind = 0;
  s.buttonState = 0;
  input::clearSnap();
  input::clearMessageArea();
}

// Keys go to the dispatcher; a typed point counts from the point given before, if any.
draw::PointRequest pointRequest(const std::string& prompt, const std::string& code, const float* anchor = nullptr) {
  // The anchor is a pair, world x then y, and its values are copied into the request, so a caller
  // may pass a local array. With null the request stays unanchored.
  draw::PointRequest r;
  r.prompt = prompt;
  r.keys = draw::KeyUse::Dispatch;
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

std::string formatDistance(float distance) {
  const auto& s = settings;
  const double v = static_cast<double>(distance);
  switch (units::fromName(s.unitsName)) {
    case Units::FeetInchesSixteenths: {
      const FeetInches f = toSixteenths(v, true);
      return formatNumber(f.feet) + "-" + formatNumberBare(f.inches) + "-" + std::to_string(f.sixteenths);
    }
    case Units::FeetInchesFraction: {
      const FeetInches f = toSixteenths(v, true);
      return formatNumber(f.feet) + "'-" + formatNumberBare(f.inches) + units::withFraction(f.sixteenths) + "\"";
    }
    case Units::InchesFraction: {
      const FeetInches f = toSixteenths(v, false);
      // Below one inch a space takes the place of the whole number, so that no 0 stands before the
      // fraction.
      return (f.inches == 0 ? std::string(" ") : formatNumber(f.inches)) + units::withFraction(f.sixteenths) + "\"";
    }
    case Units::FeetInchesDecimal: {
      // Counted in whole units of the last decimal place, so that the sum stays exact: 40.5 at 0 places
      // reads 3'-5, never 3'-4.
      const double scale = std::pow(10.0, s.decimalPlaces);
      // Rounding comes before the split, so a carry reaches the feet: 47.96 at one place becomes
      // 480 tenths, and with 120 tenths to the foot that is 4 feet 0, not 3 feet 12.0.
      const double units = std::floor(v * scale + 0.5);
      double feet = 0, rest = 0;
      splitWhole(units, 12.0 * scale, feet, rest);
      return formatNumber(feet) + "'-" + formatNumberBare(rest / scale) + "\"";
    }
    case Units::Decimal:
      break;
  }
  const double scale = std::pow(10.0, s.decimalPlaces);
  // The unit name doubles as the suffix and is appended with no separator. 2.346 at two places
  // becomes 235 hundredths and reads 2.35.
  return formatNumber(std::floor(v * scale + 0.5) / scale) + s.unitsName;
}

void showResult(const std::string& text) {
  const auto& s = settings;
  // The write mode is saved here and put back at the end, so drawing that follows a result is
  // unaffected. The box is filled before the text is drawn, so a shorter result leaves no tail of
  // a longer one.
  const auto mode = d::writeMode();
  d::setWriteMode(d::WriteMode::Replace);
  d::fillBox(284, s.screenBottom - 10, 475, s.screenBottom - 1, 0);
  d::text(284, s.screenBottom - 8, text, 7);
  d::setWriteMode(mode);
}

bool locateTwoPoints(const std::string& code, LocateMode mode, TwoPoints& points) {
  auto& s = settings;
  input::limitPointerToDrawingArea();
  draw::TakenPoint p;
  // With ReuseFirst the caller must have filled x1 and y1 already; the first prompt is skipped and
  // the reference point in the settings stays as it was.
  if (mode != LocateMode::ReuseFirst) {
    const bool firstPoint = isOneOf(code, {"MD", "MX", "MY", "DX", "DY", "DZ", "DA"});
    if (!draw::takePoint(pointRequest(firstPoint ? "Locate first point" : "Locate center point", code), p)) {
      clearCommandState();
      return false;
    }
    points.x1 = p.worldX;
    points.y1 = p.worldY;
    s.referencePointX = p.worldX;
    s.referencePointY = p.worldY;
  }
  const float first[2] = {points.x1, points.y1};
  // A cancel here returns false although x1, y1 and the reference point may already hold the new
  // first point.
  if (!draw::takePoint(pointRequest("Locate second point", code, first), p)) {
    clearCommandState();
    return false;
  }
  points.x2 = p.worldX;
  points.y2 = p.worldY;
  const float dx = points.x1 - points.x2, dy = points.y1 - points.y2;
  // The code picks the measure: straight line, horizontal part or vertical part. For codes in none
  // of the lists, such as MA, the distance is 0 and only the two points count.
  if (isOneOf(code, {"MD", "DA", "DZ"}))
    points.distance = std::sqrt(dx * dx + dy * dy);
  else if (isOneOf(code, {"MX", "DX"}))
    points.distance = std::fabs(dx);
  else if (isOneOf(code, {"MY", "DY"}))
    points.distance = std::fabs(dy);
  else
    points.distance = 0;
  // The total replaces the distance: after 3, a measured 4 is returned as 7. The other codes are
  // kept out, since DZ divides by this value and needs the length of this one pair.
  if (isOneOf(code, {"MD", "MX", "MY"}) && s.cumulativeDims == db::kTrue) {
    cumulativeTotal += points.distance;
    points.distance = cumulativeTotal;
  }
  if (mode == LocateMode::Measure)
    showResult(points.distance >= kOverflow ? code + " OVERFLOW" : formatDistance(points.distance));
  clearCommandState();
  return true;
}

// Degrees run counterclockwise on the screen from 0 at the right. A point below and to the right
// gives a negative angle, so the result lies between -90 and 270, with 270 straight down.
float directionAngle(float cx, float cy, float px, float py) {
  float a;
  // Equal x values would divide by zero, so the vertical is handled apart.
  if (px != cx)
    a = -std::atan((cy - py) / (cx - px)) * kDegreesPerRadian;
  else
    a = above(py, cy) ? 90.0f : 270.0f;
  // Overrides the result for a level point. A point on the centre itself ends up here too and
  // gives 0.
  if (py == cy) a = leftOf(px, cx) ? 180.0f : 0.0f;
  // The arctangent covers only half a turn, so points on the left are moved over: one unit left
  // and one up gives -45, then 135; one left and one down gives 45, then 225.
  if (leftOf(px, cx) && above(py, cy))
    a = 180.0f - std::fabs(a);
  else if (leftOf(px, cx) && py > cy)
    a = a + 180.0f;
  return a;
}

float secondLegAngle(float cx, float cy, float px, float py, float firstX, float firstY) {
  float a = directionAngle(cx, cy, px, py);
  // With the first leg up left and the second down right, -45 is returned as 315, the same
  // direction one turn on.
  if (px > cx && py > cy && leftOf(firstX, cx) && above(firstY, cy)) a = 360.0f - std::fabs(a);
  return a;
}

float angleBetween(float cx, float cy, float x1, float y1, float x2, float y2, int decimalPlaces) {
  // The sweep goes counterclockwise from the first leg to the second, so swapping the legs gives
  // the rest of the circle. From 225 to 45 the difference is -180, which becomes 180. Both
  // directions lie within one turn, so a single 360 is enough.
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

bool measureAngle(const std::string& code, Angle& angle) {
  auto& s = settings;
  TwoPoints legs;
  // The first point is the vertex and the second ends the first leg. Quiet keeps the distance out
  // of the status box, which the angle will use.
  if (!locateTwoPoints(code, LocateMode::Quiet, legs)) return false;
  input::limitPointerToDrawingArea();
  const float vertex[2] = {legs.x1, legs.y1};
  draw::TakenPoint p;
  if (!draw::takePoint(pointRequest("Locate third point", code, vertex), p)) {
    clearCommandState();
    return false;
  }
  angle.centreX = legs.x1;
  angle.centreY = legs.y1;
  angle.x1 = legs.x2;
  angle.y1 = legs.y2;
  if (p.rightClick) {
    angle.x2 = p.worldX;
    angle.y2 = p.worldY;
  } else {
    // The third point is the crosshair's pixel.
    angle.x2 = view::screenToWorldX(static_cast<float>(s.cursorX));
    angle.y2 = view::screenToWorldY(static_cast<float>(s.cursorY));
  }
  // The start angle is stored as directionAngle gives it, so it can be negative.
  angle.startAngle = directionAngle(angle.centreX, angle.centreY, angle.x1, angle.y1);
  angle.degrees = angleBetween(angle.centreX, angle.centreY, angle.x1, angle.y1, angle.x2, angle.y2, s.decimalPlaces);
  // Only the displayed value accumulates; angle.degrees keeps this one angle for the caller.
  float shown = angle.degrees;
  if (code == "MA" && s.cumulativeDims == db::kTrue) {
    cumulativeTotal += angle.degrees;
    shown = cumulativeTotal;
  }
  showResult(formatNumber(shown) + " degrees");
  clearCommandState();
  return true;
}

void measure(const std::string& code) {
  // Both helpers show their own result and tidy up after a cancel, so their return values are not
  // needed here.
  if (code == "MA") {
    Angle angle;
    measureAngle(code, angle);
    return;
  }
  TwoPoints points;
  locateTwoPoints(code, LocateMode::Measure, points);
}

void drawingResize() {
  const auto& s = settings;
  TwoPoints points;
  // Cancelling either point leaves the drawing and the view alone.
  if (!locateTwoPoints("DZ", LocateMode::Quiet, points)) return;
  std::string buffer, code = "DZ";
  float actual = 0, unused = 0;
  db::Flag cancelled = db::kFalse;
  // The scale is the typed length over the measured one: 25 typed for a measured 10 enlarges the
  // drawing 2.5 times. After a cancelled or zero entry the scaling is skipped, but the view is
  // still fitted.
  input::editTypedEntry("", buffer, "Input actual distance", code, input::EntryFlags{}, actual, unused, cancelled);
  // Two points on the same spot measure nothing that could be scaled.
  if (cancelled != db::kTrue && actual > 0 && points.distance > 0) db::scaleDrawing(actual / points.distance);
  // An empty drawing has nothing to fit: its placeholder extents would give a view of no use.
  if (s.lineCount > 0 || s.textStrokeCount > 0 || s.circleCount > 0) view::zoomAllFit("DZ");
}

std::vector<commands::Command> measureRows() {
  using commands::plain;
  // The four measuring rows share one function, which tells them apart by the code it is passed.
  return {
      {.code = "MX", .title = "-Measure X", .run = measure, .clearAfter = true, .endsChain = true},
      {.code = "MY", .title = "-Measure Y", .run = measure, .clearAfter = true, .endsChain = true},
      {.code = "MD", .title = "-Measure Distance", .run = measure, .clearAfter = true, .endsChain = true},
      {.code = "MA", .title = "-Measure Angle", .run = measure, .clearAfter = true, .endsChain = true},
      {.code = "DZ", .title = "-Drawing Resize", .run = plain<drawingResize>, .clearAfter = true, .endsChain = true},
  };
}

}  // namespace dimension

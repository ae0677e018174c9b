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

constexpr float kOverflow = 32000.0f;

// ---- formatDistance ----

using units::FeetInches;
using units::Units;
using units::splitWhole;
using units::toSixteenths;

// ---- the angle of a point seen from the vertex ----

// ---- the status box ----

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


bool locateTwoPoints(const std::string& code, LocateMode mode, TwoPoints& points) {
  if (!draw::locateTwoPoints(code, mode == LocateMode::ReuseFirst, points)) return false;
  if (isOneOf(code, {"MD", "MX", "MY"}) && settings.cumulativeDims == db::kTrue) {
    cumulativeTotal += points.distance;
    points.distance = cumulativeTotal;
  }
  if (mode == LocateMode::Measure)
    showResult(points.distance >= kOverflow ? code + " OVERFLOW" : formatDistance(points.distance));
  return true;
}

bool measureAngle(const std::string& code, Angle& angle) {
  if (!draw::locateAngle(code, angle)) return false;
  float shown = angle.degrees;
  if (code == "MA" && settings.cumulativeDims == db::kTrue) {
    cumulativeTotal += angle.degrees;
    shown = cumulativeTotal;
  }
  showResult(formatNumber(shown) + " degrees");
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
  if (!locateTwoPoints("DZ", LocateMode::Quiet, points)) return;
  std::string buffer, code = "DZ";
  float actual = 0, unused = 0;
  db::Flag cancelled = db::kFalse;
  input::editTypedEntry("", buffer, "Input actual distance", code, input::EntryFlags{}, actual, unused, cancelled);
  // Two points on the same spot measure nothing that could be scaled.
  // A factor that would carry a coordinate beyond the float range resizes nothing.
  if (cancelled != db::kTrue && actual > 0 && points.distance > 0 && !db::scaleDrawing(actual / points.distance))
    input::beepLong();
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

// The coordinate read-out: axis texts in feet, inches and fractions or in decimals, and the read-out line.
#include "core/readout.h"

#include <cmath>

#include "core/database.h"
#include "core/numbertext.h"
#include "core/units.h"

namespace readout {

// ---------------------------------------------------------------------------------------------------------
// Axis formatting
// ---------------------------------------------------------------------------------------------------------
namespace {

constexpr double kOverflowUnits = 32000.0;
constexpr double kInchesPerFoot = 12.0;

using units::FeetInches;
using units::Units;
using units::splitWhole;
using units::toSixteenths;
using units::withFraction;

// The leading blank of the first number gives way to the value's sign.
std::string withSign(std::string text, char sign) {
  if (!text.empty()) text[0] = sign;
  return text;
}

}  // namespace

std::string formatCoordinate(char prefix, double d) {
  const auto& s = db::settings;
  const float value = static_cast<float>(d);  // the program keeps every distance as a 32-bit float
  const double v = std::fabs(static_cast<double>(value));
  const std::string p(1, prefix);
  if (!(v < kOverflowUnits)) return p + "-OVERFLOW";
  const char sign = numbertext::formatNumber(value)[0];

  switch (units::fromName(s.unitsName)) {
    case Units::FeetInchesSixteenths: {
      const FeetInches f = toSixteenths(v, true);
      const std::string text = numbertext::formatNumber(f.feet) + "-" + numbertext::formatNumberBare(f.inches);
      return p + withSign(text, sign) + "-" + std::to_string(f.sixteenths);
    }
    case Units::FeetInchesFraction: {
      const FeetInches f = toSixteenths(v, true);
      const std::string text = numbertext::formatNumber(f.feet) + "'-" + numbertext::formatNumberBare(f.inches);
      return p + withSign(text, sign) + withFraction(f.sixteenths) + "\"";
    }
    case Units::InchesFraction: {
      const FeetInches f = toSixteenths(v, false);
      const std::string text = f.inches == 0 ? std::string(" ") : numbertext::formatNumber(f.inches);
      return p + withSign(text, sign) + withFraction(f.sixteenths) + "\"";
    }
    case Units::FeetInchesDecimal: {
      // v' = v + 0.5 / 10^n, feet = INT(v' / 12), inches = INT(10^n * (v' - 12 * feet)) / 10^n, counted in
      // whole units of 10^-n so that the sum stays exact: 40.5 at 0 places reads 3'-5, never 3'-4.
      const double scale = std::pow(10.0, s.decimalPlaces);
      const double units = std::floor(v * scale + 0.5);
      double feet = 0, rest = 0;
      splitWhole(units, kInchesPerFoot * scale, feet, rest);
      const double inches = rest / scale;
      const std::string text = numbertext::formatNumber(feet) + "'-" + numbertext::formatNumberBare(inches);
      return p + withSign(text, sign) + "\"";
    }
    case Units::Decimal:
      break;
  }
  const double scale = std::pow(10.0, s.decimalPlaces);
  const double shown = std::floor(v * scale + 0.5) / scale;
  return p + sign + numbertext::formatNumber(shown) + s.unitsName;
}

// ---------------------------------------------------------------------------------------------------------
// The read-out line
// ---------------------------------------------------------------------------------------------------------

std::string readoutText(double worldX, double worldY) {
  const auto& s = db::settings;
  // World y grows downward; the read-out counts it upward from the reference point.
  const float dx = static_cast<float>(worldX) - s.referencePointX;
  const float dy = s.referencePointY - static_cast<float>(worldY);
  return formatCoordinate('x', dx) + "  " + formatCoordinate('y', dy);
}

}  // namespace readout

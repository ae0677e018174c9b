// The coordinate read-out: axis texts in feet, inches and fractions or in decimals, and the read-out line.
#include "core/readout.h"

#include <array>
#include <cctype>
#include <cmath>

#include "core/database.h"
#include "core/numbertext.h"

namespace readout {

// ---------------------------------------------------------------------------------------------------------
// Axis formatting
// ---------------------------------------------------------------------------------------------------------
namespace {

constexpr double kOverflowUnits = 32000.0;
constexpr double kInchesPerFoot = 12.0;
constexpr double kSixteenthsPerInch = 16.0;

enum class Units { FeetInchesSixteenths, FeetInchesFraction, FeetInchesDecimal, InchesFraction, Decimal };

Units unitsFromName(const std::string& name) {
  std::string upper = name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper == "FIS") return Units::FeetInchesSixteenths;
  if (upper == "FIF") return Units::FeetInchesFraction;
  if (upper == "FID") return Units::FeetInchesDecimal;
  if (upper == "IF") return Units::InchesFraction;
  return Units::Decimal;
}

// Sixteenths in lowest terms, as FIF and IF show them; none for 0.
const std::string& fractionText(int sixteenths) {
  static const std::array<std::string, 16> kFractions = {
      "",     "1/16", "1/8",   "3/16", "1/4",   "5/16", "3/8",   "7/16",
      "1/2",  "9/16", "5/8",   "11/16", "3/4",  "13/16", "7/8",  "15/16"};
  return kFractions[static_cast<std::size_t>(sixteenths)];
}

std::string withFraction(int sixteenths) {
  const std::string& f = fractionText(sixteenths);
  return f.empty() ? std::string() : " " + f;
}

// The leading blank of the first number gives way to the value's sign.
std::string withSign(std::string text, char sign) {
  if (!text.empty()) text[0] = sign;
  return text;
}

struct FeetInches {
  double feet = 0, inches = 0;
  int sixteenths = 0;
};

// whole = INT(v / per) and the rest v - whole * per, corrected so that an exact multiple never lands one short
// (or over) through the division's rounding.  Both callers pass values for which the rest is exact in double.
void splitWhole(double v, double per, double& whole, double& rest) {
  whole = std::floor(v / per);
  rest = v - per * whole;
  if (rest < 0) {
    whole -= 1;
    rest += per;
  } else if (rest >= per) {
    whole += 1;
    rest -= per;
  }
}

FeetInches toSixteenths(double v, bool carryIntoFeet) {
  FeetInches r;
  double rest = v;
  if (carryIntoFeet) splitWhole(v, kInchesPerFoot, r.feet, rest);
  r.inches = std::floor(rest);
  r.sixteenths = numbertext::roundEven((rest - r.inches) * kSixteenthsPerInch);
  if (r.sixteenths >= 16) {
    r.sixteenths = 0;
    r.inches += 1;
  }
  if (carryIntoFeet && r.inches >= kInchesPerFoot) {
    r.inches = 0;
    r.feet += 1;
  }
  return r;
}

}  // namespace

std::string formatCoordinate(char prefix, double d) {
  const auto& s = db::settings;
  const float value = static_cast<float>(d);  // the program keeps every distance as a 32-bit float
  const double v = std::fabs(static_cast<double>(value));
  const std::string p(1, prefix);
  if (!(v < kOverflowUnits)) return p + "-OVERFLOW";
  const char sign = numbertext::formatNumber(value)[0];

  switch (unitsFromName(s.unitsName)) {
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

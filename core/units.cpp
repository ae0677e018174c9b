// Feet, inches and sixteenths, and the names of the drawing units.
#include "core/units.h"

#include <array>
#include <cmath>

#include "core/numbertext.h"

namespace units {

// Converts lengths into feet, inches and sixteenths and maps a unit name to its enum value.
// splitWhole does the division, toSixteenths builds on it and carries rounding upward, and
// withFraction turns the resulting count into text.
Units fromName(const std::string& name) {
  const std::string upper = numbertext::upperCase(name);
  if (upper == "FIS") return Units::FeetInchesSixteenths;
  if (upper == "FIF") return Units::FeetInchesFraction;
  if (upper == "FID") return Units::FeetInchesDecimal;
  if (upper == "IF") return Units::InchesFraction;
  return Units::Decimal;
}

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

FeetInches toSixteenths(double v, bool withFeet) {
  FeetInches r;
  double rest = v;
  if (withFeet) splitWhole(v, 12.0, r.feet, rest);
  r.inches = std::floor(rest);
  // Rounding can fill a whole inch, so the carries run from small to large: 23.99 splits into 1
  // foot and 11.99, the sixteenths round to 16, the inches become 12, and the result is 2 feet 0.
  r.sixteenths = numbertext::roundEven((rest - r.inches) * 16.0);
  if (r.sixteenths >= 16) {
    r.sixteenths = 0;
    r.inches += 1;
  }
  if (withFeet && r.inches >= 12) {
    r.inches = 0;
    r.feet += 1;
  }
  return r;
}

std::string withFraction(int sixteenths) {
  static const std::array<const char*, 16> kFractions = {"",    "1/16", "1/8", "3/16",  "1/4", "5/16",  "3/8", "7/16",
                                                         "1/2", "9/16", "5/8", "11/16", "3/4", "13/16", "7/8", "15/16"};
  // The count indexes the table directly, so it must lie in 0..15, which the carry in toSixteenths
  // ensures.
  return sixteenths == 0 ? std::string() : std::string(" ") + kFractions[static_cast<std::size_t>(sixteenths)];
}

}  // namespace units

// The drawing units' arithmetic shared by the read-out, the measuring commands and the calculator's
// CNV: which units a name selects, feet, inches and sixteenths, and the fractions they are shown with.
#pragma once
#include <string>

namespace units {

enum class Units { FeetInchesSixteenths, FeetInchesFraction, FeetInchesDecimal, InchesFraction, Decimal };

// "FIS", "FIF", "FID", "IF" in any case; any other name selects plain decimals.
Units fromName(const std::string& name);

// whole = INT(v / per) and rest = v - per * whole, corrected by one where the division rounded across
// a whole number, so that an exact multiple never lands one short (or over): 24 inches are 2 feet
// and 0, never 1 foot and 12.
void splitWhole(double v, double per, double& whole, double& rest);

struct FeetInches {
  double feet = 0, inches = 0;
  int sixteenths = 0;
};
// Feet (when `withFeet`), inches and sixteenths (halves to even), the sixteenths carried into the
// inches and the inches into the feet.  A negative value counts its feet from the floor of v / 12.
FeetInches toSixteenths(double v, bool withFeet);

// A blank and the sixteenths in lowest terms (" 3/8"); nothing for 0.
std::string withFraction(int sixteenths);

}  // namespace units

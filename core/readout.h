// The coordinate read-out: the text of each axis in the chosen drawing units, measured from the reference point.
#pragma once
#include <string>

namespace readout {

// ---- Formatting (pure: reads only db::settings.unitsName and db::settings.decimalPlaces) ----

// The text of one axis for a signed distance d in world units: prefix + the value in the units named by
// db::settings.unitsName ("FIS", "FIF", "FID", "IF" in any case; any other name selects plain decimals
// with the name appended as stored), or prefix + "-OVERFLOW" from 32000 units on.
std::string formatCoordinate(char prefix, double d);

// The whole read-out for a crosshair at a world point: the x text, two blanks, the y text, measured from
// db::settings.referencePointX/Y with y counted upward.
std::string readoutText(double worldX, double worldY);

}  // namespace readout

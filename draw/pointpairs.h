// The two- and three-point locates that measuring, the dimensions and the arc through an angle share.
#pragma once
#include <string>

namespace draw {

// Two located points in world units and the distance between them: the true distance for MD, DA and DZ,
// the horizontal one for MX and DX, the vertical one for MY and DY, none (0) for other codes.
struct TwoPoints {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  float distance = 0;
};

// "Locate first point" (MD MX MY DX DY DZ DA) or "Locate center point" (any other code), then "Locate
// second point"; with reuseFirst only the second is located, the first being the one passed in.  Keys
// typed meanwhile go to the dispatcher as at the command line.  The first point becomes the reference
// point of the read-out.  Returns false when Escape cancelled.
bool locateTwoPoints(const std::string& code, bool reuseFirst, TwoPoints& points);

// The vertex, a point on each leg, the direction of the first leg (degrees, counter-clockwise on the
// screen) and the angle swept counter-clockwise from the first leg to the second, rounded to the
// decimal places of the read-out.
struct Angle {
  float centreX = 0, centreY = 0;
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  float startAngle = 0;
  float degrees = 0;
};

// The direction of P seen from C in degrees counter-clockwise on the screen (world y grows downward).
// For the second leg pass the first leg's point as well: a second leg right of and below C while the
// first lies left of and above it is counted from 360 down.  Pure.
float directionAngle(float cx, float cy, float px, float py);
float secondLegAngle(float cx, float cy, float px, float py, float firstX, float firstY);
// The angle from the first leg to the second, 0 to 360, rounded as the status box shows it.
float angleBetween(float cx, float cy, float x1, float y1, float x2, float y2, int decimalPlaces);

// "Locate third point" for the vertex and first leg already in angle: sets the second leg's point and
// the angle swept.  Leaves the command state as it is, for a chain that asks again.  Returns false when
// Escape cancelled.
bool locateThirdPoint(const std::string& code, Angle& angle);

// "Locate center point", "Locate second point", "Locate third point", and the angle they make.
// Returns false when Escape cancelled.
bool locateAngle(const std::string& code, Angle& angle);

}  // namespace draw

// Measuring distances and angles, and the drawing resize that a measured distance drives.
#pragma once
#include <string>
#include <vector>

#include "ui/commands.h"

namespace dimension {

// The running sum of measured values while cumulative mode (CU) is on; CU sets it to 0 when it turns
// cumulative mode off.
extern float cumulativeTotal;

enum class LocateMode {
  Measure,     // MD, MX, MY: the result is shown in the status box
  Quiet,       // dimensions, DZ and the first leg of an angle: the values are only returned
  ReuseFirst,  // cumulative dimensions: the first point is the one passed in, only the second is located
};

// Two located points in world units and the distance between them: the true distance for MD, DA and DZ,
// the horizontal one for MX and DX, the vertical one for MY and DY, none (0) for other codes.  For MD, MX
// and MY with cumulativeDims on, the distance is the new cumulative total.
struct TwoPoints {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  float distance = 0;
};

// "Locate first point" (MD MX MY DX DY DZ DA) or "Locate center point" (any other code), then "Locate
// second point".  Keys typed meanwhile go to the dispatcher as at the command line.  The first point
// becomes the reference point of the read-out.  Returns false when Escape cancelled (nothing shown).
bool locateTwoPoints(const std::string& code, LocateMode mode, TwoPoints& points);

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

// "Locate center point", "Locate second point", "Locate third point"; shows the angle (MA adds it to the
// cumulative total).  Used by MA, AR and AD.  Returns false when Escape cancelled.
bool measureAngle(const std::string& code, Angle& angle);

// A distance (not negative) in the drawing units of DU and DP, with a leading blank.  No overflow test:
// callers test for 32000 first.
std::string formatDistance(float distance);

// Shows a result text in the status box under the read-out, replacing what it showed.
void showResult(const std::string& text);

// Commands.
void measure(const std::string& code);  // MD, MX, MY, MA
void drawingResize();                   // DZ

// The rows of these commands in the command table.
std::vector<commands::Command> measureRows();

}  // namespace dimension

// Measuring distances and angles, and the drawing resize that a measured distance drives.
#pragma once
#include <string>
#include <vector>

#include "draw/pointpairs.h"
#include "ui/commands.h"
#include "ui/statusfields.h"

namespace dimension {

// The running sum of measured values while cumulative mode (CU) is on; CU sets it to 0 when it turns
// cumulative mode off.
extern float cumulativeTotal;

enum class LocateMode {
  Measure,     // MD, MX, MY: the result is shown in the status box
  Quiet,       // dimensions, DZ and the first leg of an angle: the values are only returned
  ReuseFirst,  // cumulative dimensions: the first point is the one passed in, only the second is located
};

// Two located points and the distance between them (draw/pointpairs.h); for MD, MX and MY with
// cumulativeDims on, locateTwoPoints gives the new cumulative total as the distance.
using draw::TwoPoints;

// The two points located as draw::locateTwoPoints locates them, then the distance shown in the status
// box (Measure) and added to the cumulative total (MD, MX, MY).  Returns false when Escape cancelled.
bool locateTwoPoints(const std::string& code, LocateMode mode, TwoPoints& points);

// The angle of three located points and its pure parts (draw/pointpairs.h).
using draw::Angle;
using draw::angleBetween;
using draw::directionAngle;
using draw::secondLegAngle;

// "Locate center point", "Locate second point", "Locate third point"; shows the angle (MA adds it to the
// cumulative total).  Used by MA and AD.  Returns false when Escape cancelled.
bool measureAngle(const std::string& code, Angle& angle);

// A distance (not negative) in the drawing units of DU and DP, with a leading blank.  No overflow test:
// callers test for 32000 first.
std::string formatDistance(float distance);

// Shows a result text in the status box under the read-out (ui/statusfields.h).
using menus::showResult;

// Commands.
void measure(const std::string& code);  // MD, MX, MY, MA
void drawingResize();                   // DZ

// The rows of these commands in the command table.
std::vector<commands::Command> measureRows();

}  // namespace dimension

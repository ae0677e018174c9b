// Trim, extend, fillet and chamfer: corners between two picked lines.
#pragma once
#include <string>
#include <vector>

#include "core/crossing.h"
#include "ui/commands.h"

namespace edit {

// FL's corner: a positive value is the fillet radius, a negative one a chamfer whose cut distance is its
// absolute value, 0 a sharp corner.  Set by FR and CH; it lasts for the whole run.
extern float cornerValue;

// The number of arc segments of a fillet: by the integer part of the radius, 10 up to 20, 20 up to 40, 30 up
// to 80, 40 up to 110, 50 up to 140, 60 beyond; a chamfer (negative value) is one segment.
int filletSegmentCount(float value);

// A rounded or cut corner between a vertical and a horizontal line that already meet at `corner`: each
// line's end at the corner is pulled back by the radius towards the line's other end, and the arc runs from
// the vertical line's new end to the horizontal line's new end, tangent to both.  Angles in degrees,
// counter-clockwise on the screen (world y grows downward).
struct CornerArc {
  crossing::Segment vertical, horizontal;  // the two lines with their corner ends pulled back
  crossing::Point centre;
  float startAngle = 0, sweep = 0;
};
// keptAbove / keptLeft: on which side of the corner the rest of each line lies.  The segments are given as
// stored; the end that lies on the corner is the one pulled back.
CornerArc roundCorner(crossing::Segment vertical, crossing::Segment horizontal, crossing::Point corner,
                      bool keptAbove, bool keptLeft, float radius);

// The commands.
void filletOrExtend(const std::string& code);  // FL and XT
void trim();          // TR
void filletRadius();  // FR
void chamfer();       // CH

// The rows of these commands in the command table.
std::vector<commands::Command> cornerRows();

}  // namespace edit

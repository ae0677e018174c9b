// The points of an arc or polygon in world units: what the shape commands, fillets, angle dimensions and the DXF reader share.
#pragma once
#include <string>
#include <vector>

namespace arcs {

// The segment count of an arc by its swept angle in degrees: 8 up to 45, 16 up to 90, 24 up to 180,
// 40 up to 270, 80 beyond.
int arcSegmentCount(float sweep);

// One end point of every segment of an arc or polygon, in world units: count + 1 points, the first at
// startAngle (degrees, counter-clockwise on the screen, 0 to the right), each next one sweep / count
// further on.  For "PO" the start angle is replaced by 180 / count - 90, so that a polygon always has a
// horizontal bottom side.  Pure: reads nothing but its arguments.
struct WorldPoint {
  float x = 0, y = 0;
};
std::vector<WorldPoint> arcPoints(float sweep, int count, float centreWorldX, float centreWorldY, float worldRadius,
                                  const std::string& commandCode, float startAngle);

}  // namespace arcs

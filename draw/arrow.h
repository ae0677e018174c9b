// Arrowheads on lines, and the rotation of a point about a centre that they and other commands share.
#pragma once
#include <string>

namespace arrow {

// Rotates (px, py) about (cx, cy) by angle degrees counter-clockwise as seen on the screen (world y grows
// downward) and writes the result to outX, outY.  Sets drawingChanged, as every caller is about to change
// the drawing with the result.
void rotatePoint(float cx, float cy, float px, float py, float& outX, float& outY, float angle);

// Appends the two arms of an arrowhead with its tip at (x1, y1) for the line from (x1, y1) to (x2, y2), world
// units, sized by db::settings.textSize; only when two slots can be had.  "AD" gives the arms colour 7,
// anything else the current colour.  Each arm is stored normalised and drawn at once; the usage text is
// rewritten.
void addArrowhead(float x1, float y1, float x2, float y2, const std::string& commandCode);

}  // namespace arrow

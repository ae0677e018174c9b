// The shapes: circle, polygon and arc, and the arc segment generator shared with fillets and angle dimensions.
#pragma once
#include <string>
#include <vector>

#include "core/arcs.h"
#include "ui/commands.h"

namespace draw {

// The arc points (core/arcs.h), under the names the shape commands and their callers use.
using arcs::arcPoints;
using arcs::arcSegmentCount;
using arcs::WorldPoint;

// Appends `count` segments of a circular arc or polygon to the line table and draws each one in the
// current write mode, cut to the drawing area (the caller hides the crosshair and chooses the mode).
// The centre and radius are screen pixels; centreWorldX/Y receive the centre in world units.  Segments
// keep their generation order (not normalised); "AD" stores and draws them in colour 7, every other code
// with the current colour and line type; the layer is always the current one.  A segment the full table
// refuses is missing from the shape, and the next one still starts where the refused one would have
// ended.  Returns the number of segments stored.
int generateArcSegments(float sweep, int count, float centreX, float centreY, float radius, float& centreWorldX,
                        float& centreWorldY, const std::string& commandCode, float startAngle);

// The same segments drawn in exclusive-or and not stored: the preview of a radius being chosen.  Drawn
// again with the same arguments, it leaves the screen as it was.
void drawArcPreview(float sweep, int count, float centreX, float centreY, float radius, const std::string& commandCode,
                    float startAngle);

// What drawArcShape made: the segments are the slots firstSlot .. firstSlot + stored - 1, in generation
// order (the first starts at the start angle).
struct ArcMade {
  int firstSlot = 0, stored = 0;
  float centreWorldX = 0, centreWorldY = 0;
};

// The radius dialogue of PO, AR and AD around a centre in screen pixels, then the shape itself: a preview
// (the sides for "PO", 10 segments otherwise) follows the pointer until a click, a right click (the
// nearest line end) or a typed radius in world units gives the radius; then the segments are generated,
// `sides` of them for "PO" and as many as arcSegmentCount(sweep) gives otherwise.  The prompt is
// "Enter radius of polygon " for "PO" and "Enter radius point " otherwise.  Returns false when Escape
// ended it: the preview is gone and nothing is stored.
bool drawArcShape(const std::string& commandCode, float centreX, float centreY, float sweep, float startAngle,
                  int sides, ArcMade& made);

// Commands.
void circleCommand();                      // CI
void polygonArc(const std::string& code);  // PO and AR

// The rows of these commands in the command table.
std::vector<commands::Command> shapeRows();

}  // namespace draw

// The curves through three and four points (C3, C4): a cubic Bezier curve kept as a chain of short lines.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "ui/commands.h"

namespace draw {

// A control point or a point on the curve, in screen pixels (unrounded: a typed or snapped point keeps
// its precision until it is stored).
struct CurvePoint {
  float x = 0, y = 0;
  bool operator==(const CurvePoint&) const = default;
};
using ControlPoints = std::array<CurvePoint, 4>;

// B(t) = P0 (3t^2 - 3t - t^3 + 1) + P1 (3t^3 - 6t^2 + 3t) + P2 (-3t^3 + 3t^2) + P3 t^3, in single precision.
CurvePoint bezierPoint(const ControlPoints& p, float t);

// B(t) for t = 0, step, 2 step, ... while t <= 1.01, t accumulated by repeated addition: 11 samples for the
// preview's step of 0.1, 41 for the stored curve's 0.025.
std::vector<CurvePoint> curveSamples(const ControlPoints& p, float step);

// The control points of "C3" or "C4" from the points located so far, those not yet located standing at
// the pointer.  C4 takes its points in order; C3 runs from the first point to the second and is pulled
// towards the third (P0 = point 1, P1 = P2 = point 3, P3 = point 2).
ControlPoints controlPoints(const std::string& code, const std::vector<CurvePoint>& located, CurvePoint pointer);

// C3 and C4: locates the points with the preview following the pointer from the second point on, then
// stores the 41 lines in the order generated (not normalised) with the current colour, line type and
// layer and draws them.  Escape at any point stores nothing.  When the full line table cannot take the
// whole curve, none of it is stored, the slots above the drawing are left as they were and the refusal
// tone sounds.
void drawCurve(const std::string& code);

// The rows of C3 and C4 in the command table.
std::vector<commands::Command> curveRows();

}  // namespace draw

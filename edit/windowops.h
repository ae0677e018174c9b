// The window operations: move, copy, mirror, resize, rotate, stretch, extend, change and radial copy of what lies in a window.
#pragma once
#include <string>
#include <vector>

#include "edit/windowselect.h"
#include "ui/commands.h"

namespace edit {

// What a pass could not store.  The passes never write past a table: a copy that finds no room stops
// its pass, and the dialogue tells the user with the message the report calls for.
struct PassReport {
  bool linesRefused = false;    // the line table was full and the capacity manager refused
  bool strokesRefused = false;  // the same for the stroke table
  bool circlesRefused = false;  // the circle table had no room left
  bool joinsSkipped = false;    // WX: a copy took one of the last two free slots, so it was not joined
};

// The passes over lines, then text strokes, then circles, for a window already chosen.  Each draws
// what it changes at once (in replace mode, clipped to the drawing area, the crosshair hidden around
// it) and touches only what its window rule selects; copies made during a pass are never selected.
// Displacements, centres and factors are in world units, angles in degrees counter-clockwise on the
// screen.

// WM (in place), WC and WX (copies at 1 .. copies times the displacement, WX joining each copied line
// to its source), WR (one copy mirrored about the lines halfway from the reference (rx, ry) along the
// displacement, which is first cut to three decimals).
PassReport copyPasses(const std::string& code, const Window& w, float rx, float ry, float dx, float dy, int copies);
// WG: every selected line takes the colour (byColour) or the line type (value 0 solid, else dashed).
void changePass(const Window& w, bool byColour, int value);
// WS: every line end inside the window moves by the displacement; circles by their centre.
void stretchPasses(const Window& w, float dx, float dy);
// WO: rotation about (cx, cy).
void rotatePasses(const Window& w, float cx, float cy, float angle);
// WZ: scaling about (cx, cy); a circle's radius follows the x factor.
void scalePasses(const Window& w, float cx, float cy, float fx, float fy);
// RC: copies rotated about (cx, cy) by 1 .. copies times the step.
PassReport radialPasses(const Window& w, float cx, float cy, int copies, float step);
// RC's step: a full turn is shared by the originals and their copies, any other sweep ends on the
// last copy.
float radialStep(int copies, float sweep);

// The whole dialogue of every window command, branching on its code.
void windowOperation(const std::string& code);

// The rows of these commands in the command table.
std::vector<commands::Command> windowRows();

}  // namespace edit

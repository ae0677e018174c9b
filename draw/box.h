// The two-corner box dialogue: the rectangle command and the window of ZW and the window commands.
#pragma once

namespace box {

// windowMode true: only return the corners (screen pixels); the rubber box stays on the screen for
// the caller to remove.  false: the rectangle command's four sides are stored and drawn.
// Returns false when Escape cancelled.
bool locateBox(bool windowMode, int& x1, int& y1, int& x2, int& y2);

// Draws (or, drawn again, removes) the exclusive-or rubber box in colour 7, clipped to the drawing area.
void rubberBox(int x1, int y1, int x2, int y2);

void rectangleCommand();  // RE

}  // namespace box

// The locate loop every command runs to get a point: a click, a right click or a typed offset.
#pragma once
#include <string>

namespace input {

struct LocatedPoint {
  float worldX = 0, worldY = 0;
  float screenX = 0, screenY = 0;  // unrounded: a typed point keeps its precision
  bool typed = false;
  bool rightClick = false;
};

// Shows the prompt, follows the pointer and returns the point; false when Escape cancelled.
// The typed offsets count from the current anchor point.
bool locatePoint(const std::string& prompt, LocatedPoint& result, bool setReference = true);

// The two-corner dialogue of ZW, the rectangle and the window commands: "Locate first corner", then a
// rubber box to "Locate 2nd corner".  Returns the corners in screen pixels with the rubber box still on
// the screen for the caller to remove; false when Escape cancelled (the box is taken away).
bool locateBox(int& x1, int& y1, int& x2, int& y2);

// Draws (or, drawn again, removes) the exclusive-or rubber box in colour 7, clipped to the drawing area.
void rubberBox(int x1, int y1, int x2, int y2);

}  // namespace input

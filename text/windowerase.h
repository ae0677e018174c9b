// TE, WE and EW: erasing the text strokes, the lines and circles, or all three inside a window.
#pragma once
#include <string>

#include "edit/windowselect.h"

namespace text {

// A window in world units with its corners sorted, as the window commands take it.
using EraseWindow = edit::Window;

// A line or stroke lies in the window when both its ends lie strictly inside (a line touching the border
// stays) and its layer is shown.
bool liesInWindow(float x1, float y1, float x2, float y2, float layer, const EraseWindow& w);
// A circle is taken by its centre alone, strictly inside; the radius does not count.
bool centreInWindow(float cx, float cy, int layer, const EraseWindow& w);

// The window command shared by the three codes: "TE" the text strokes only, "WE" lines and circles, "EW"
// lines, circles and text strokes.  The window comes from the two-corner dialogue; Escape changes nothing.
void eraseInWindow(const std::string& code);

}  // namespace text

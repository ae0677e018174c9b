// Drawing lines of the drawing while the crosshair is on the screen.
#pragma once
#include "platform/display.h"

namespace input {

// While one lives, drawing is in replace mode and cut to the drawing area, and the crosshair is off
// the screen: a line drawn over the exclusive-or crosshair would leave a trace when it moves on.
class DrawingScope {
 public:
  DrawingScope();
  ~DrawingScope();
  DrawingScope(const DrawingScope&) = delete;
  DrawingScope& operator=(const DrawingScope&) = delete;

 private:
  platform::display::WriteMode mode_;
};

// One line slot drawn so, in the given colour and line type.
void drawSlot(int slot, int colour, int lineType);

// The exclusive-or rubber band (colour 7) between two screen points, cut to the drawing area:
// drawn twice at the same place it is gone.
void rubberBand(int x1, int y1, int x2, int y2);

}  // namespace input

// The crosshair lifted, replace mode and the drawing area's clip, and back.
#include "input/drawscope.h"

#include "core/view.h"
#include "input/pointer.h"

namespace input {
namespace d = platform::display;

DrawingScope::DrawingScope() {
  hideCrosshair();
  mode_ = d::writeMode();
  d::setWriteMode(d::WriteMode::Replace);
  view::clipToDrawingArea();
}

DrawingScope::~DrawingScope() {
  d::resetClip();
  d::setWriteMode(mode_);
  showCrosshair();
}

void drawSlot(int slot, int colour, int lineType) {
  const DrawingScope scope;
  view::drawLineSlot(slot, colour, lineType);
}

}  // namespace input

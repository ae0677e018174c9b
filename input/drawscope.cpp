// The crosshair lifted, replace mode and the drawing area's clip, and back.
#include "input/drawscope.h"

#include "core/view.h"
#include "input/pointer.h"

namespace input {
namespace d = platform::display;

DrawingScope::DrawingScope() {
  hideCrosshair();
  // The caller's write mode is kept so that the destructor can hand it back.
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
  // The scope needs its name: an unnamed temporary would end at its own semicolon, and the slot
  // would be drawn with the crosshair back and the clip gone.
  const DrawingScope scope;
  view::drawLineSlot(slot, colour, lineType);
}

void rubberBand(int x1, int y1, int x2, int y2) {
  const auto mode = d::writeMode();
  d::setWriteMode(d::WriteMode::Xor);
  view::clipToDrawingArea();
  d::line(x1, y1, x2, y2, 7);
  d::resetClip();
  d::setWriteMode(mode);
}

}  // namespace input

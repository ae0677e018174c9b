// The rectangle command: four sides from the two-corner box.
#include "draw/box.h"

#include <algorithm>
#include <utility>

#include "core/database.h"
#include "core/view.h"
#include "input/locate.h"
#include "input/pointer.h"
#include "platform/display.h"
#include "ui/statusfields.h"

namespace box {

namespace d = platform::display;

void rectangleCommand() {
  auto& s = db::settings;
  int x1, y1, x2, y2;
  if (!input::locateBox(x1, y1, x2, y2)) return;
  // Rectangle: the four sides, each drawn once in colour 0 over the rubber box, then in its colour.
  s.drawingChanged = db::kTrue;
  d::fillBox(284, s.drawBottom + 21, 500, s.drawBottom + 27, 0);
  input::hideCrosshair();
  d::setWriteMode(d::WriteMode::Replace);
  // Cut to the drawing area like the rubber box they replace: a typed corner may lie past its edge,
  // and the sides must not be drawn over the frames, the status fields or the side menu.
  view::clipToDrawingArea();
  int sides[4][4] = {{x1, y1, x1, y2}, {x1, y2, x2, y2}, {x2, y2, x2, y1}, {x2, y1, x1, y1}};
  for (auto& side : sides) {
    // Normalised before it is stored and drawn, so a dashed side shows the same dashes as after a
    // repaint, which draws every line from its stored first end.
    if (side[0] > side[2]) {
      std::swap(side[0], side[2]);
      std::swap(side[1], side[3]);
    }
    auto wx = [](int v) { return view::screenToWorldX(static_cast<float>(v)); };
    auto wy = [](int v) { return view::screenToWorldY(static_cast<float>(v)); };
    const int slot = db::appendLine(wx(side[0]), wy(side[1]), wx(side[2]), wy(side[3]),
                                    db::makeAttr(s.currentColour, s.currentLineType),
                                    static_cast<float>(s.currentLayer));
    d::line(side[0], side[1], side[2], side[3], 0);
    if (slot) d::line(side[0], side[1], side[2], side[3], s.currentColour, s.currentLineType);
  }
  d::resetClip();
  input::showCrosshair();
  menus::drawUsageText();
}

}  // namespace box

// The drawing commands' rows: the line tool's commands, the rectangle, erase last and unerase.
#include "draw/commandrows.h"

#include "core/database.h"
#include "core/view.h"
#include "draw/box.h"
#include "draw/linetool.h"
#include "input/pointer.h"
#include "platform/display.h"
#include "ui/statusfields.h"

namespace draw {
namespace {
namespace d = platform::display;
using commands::plain;

// ER and UE end a chain first; the crosshair is lifted around the line they draw in replace mode,
// or taking the crosshair away later would leave its colour on the line.
void eraseLast(const std::string&) {
  auto& s = db::settings;
  if (s.lineCount <= 0) return;
  s.drawingChanged = db::kTrue;
  linetool::breakChain(false);
  input::hideCrosshair();
  if (db::eraseLast()) {
    menus::drawUsageText();
    d::setWriteMode(d::WriteMode::Replace);
    view::drawLineSlot(s.lineCount + 1, 0, 0);
  }
  input::showCrosshair();
}

void unerase(const std::string&) {
  linetool::breakChain(false);
  input::hideCrosshair();
  if (db::unerase()) {
    menus::drawUsageText();
    d::setWriteMode(d::WriteMode::Replace);
    view::drawLineSlot(db::settings.lineCount, 13, 0);
  }
  input::showCrosshair();
}

// FL as the line tool runs it after a double-line segment; the corner commands themselves are not
// built yet, so a typed FL shows its title only.
void fillet(const std::string&) {
  if (linetool::tool.cornerPending) linetool::joinDoubleCorner();
}

}  // namespace

std::vector<commands::Command> commandRows() {
  return {
      {.code = "ER", .title = "-Erase Last", .run = eraseLast, .clearAfter = true, .titleOnlyWithLines = true},
      {.code = "UE", .title = "-Unerase", .run = unerase, .clearAfter = true},
      {.code = "AP", .title = "-Arrow Pointer", .run = plain<linetool::arrowPointer>, .clearAfter = true, .endsChain = true},
      {.code = "FL", .title = "-Fillet", .run = fillet},
      {.code = "RE", .title = "-Rectangle", .run = plain<box::rectangleCommand>, .clearAfter = true, .endsChain = true},
      {.code = "DD", .title = "-Double Draw", .run = plain<linetool::doubleDraw>},
      {.code = "TH", .title = "-Thickness", .run = plain<linetool::thickness>},
      {.code = "SL", .title = "-Segment Line", .run = plain<linetool::segmentLine>, .clearAfter = true, .endsChain = true},
  };
}

}  // namespace draw

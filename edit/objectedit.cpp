// Editing one line at a time: object erase, change, move and copy, erase last, unerase, erase drawing.
#include "edit/objectedit.h"

#include "core/database.h"
#include "core/view.h"
#include "draw/linetool.h"
#include "input/pointer.h"
#include "platform/display.h"
#include "ui/statusfields.h"

namespace edit {
namespace {
namespace d = platform::display;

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

}  // namespace

std::vector<commands::Command> objectEditRows() {
  return {
      {.code = "ER", .title = "-Erase Last", .run = eraseLast, .clearAfter = true, .titleOnlyWithLines = true},
      {.code = "UE", .title = "-Unerase", .run = unerase, .clearAfter = true},
      {.code = "ED", .title = "-Erase Drawing"},
      {.code = "OE", .title = "-Object Erase", .titleOnlyWithLines = true},
      {.code = "OG", .title = "-Object Change", .titleOnlyWithLines = true},
      {.code = "OC", .title = "-Object Copy"},
      {.code = "OM", .title = "-Object Move"},
  };
}

}  // namespace edit

// Menu bar, palette, frames and the screen regeneration.
#include "ui/menus.h"

#include <map>

#include "core/database.h"
#include "core/numbertext.h"
#include "ui/pointertool.h"
#include "ui/sidemenu.h"
#include "ui/statusfields.h"
#include "core/view.h"
#include "input/pointer.h"
#include "platform/display.h"
#include "platform/mouse.h"
#include "ui/keypad.h"

namespace menus {
namespace {
namespace d = platform::display;
using db::settings;
using numbertext::formatNumber;

}  // namespace

// Paints the fixed parts of the screen, and in regenerateScreen lays panels, menu bar, drawing
// area and entities down in that order before resetting the pointer state. Positions come from
// db::settings, so the screen edges must be set first. Palette colour c starts at x = 495 + 9c,
// which puts colour 1 at 504 and colour 15 at 630; neighbouring cells share a border column.
void drawPalette() {
  d::setWriteMode(d::WriteMode::Replace);
  for (int c = 1; c <= 15; ++c) {
    d::fillBox(495 + 9 * c, 1, 504 + 9 * c, 13, c);
    d::box(495 + 9 * c, 1, 504 + 9 * c, 13, 0);
  }
}

void drawMenuBar(int textColour) {
  d::setWriteMode(d::WriteMode::Replace);
  d::fillBox(0, 1, settings.drawRight, 13, 7);
  d::text(10, 4, "File   Snaps   Text   Dimension   Window   Zoom   Edits  Draw", textColour);
  drawPalette();
}

void drawFrames() {
  const auto& s = settings;
  d::setWriteMode(d::WriteMode::Replace);
  d::box(0, 14, s.drawRight, s.drawBottom + 1, 15);
  d::box(0, s.drawBottom + 1, 280, s.screenHeight - 1, 2);
  d::box(280, s.drawBottom + 1, s.drawRight, s.screenHeight - 1, 2);
}

namespace {
int regenerations = 0;
}  // namespace

int regenerationCount() { return regenerations; }

void regenerateScreen(const std::string& code) {
  const auto& s = settings;
  ++regenerations;
  d::setWriteMode(d::WriteMode::Replace);
  d::setPenSize(1);
  const bool full = code == "RG" || code == "PL" || code == "DZ";
  if (full) {
    d::resetClip();
    d::clearScreen(0);
    forgetStatusFields();
    d::box(0, s.drawBottom + 1, 280, s.screenHeight - 1, 2);
    d::box(280, s.drawBottom + 1, s.drawRight, s.screenHeight - 1, 2);
    drawAllStatusFields();
    menus::drawKeypad();
    drawCumulField();
  }
  drawMenuBar(0);
  d::box(0, 14, s.drawRight, s.drawBottom + 1, 15);
  d::fillBox(1, 15, s.drawRight - 1, s.drawBottom, 0);
  d::setClip(0, 14, s.drawRight, s.drawBottom);
  view::paintEntities();
  d::resetClip();
  platform::mouse::setLimitsX(0, s.screenRight);
  platform::mouse::setLimitsY(14, s.drawBottom + 1);
  if (commands::pointerTool().forget) commands::pointerTool().forget();
  db::settings.buttonState = 0;
  input::pointer.typedPointPending = db::kFalse;
  // A full regeneration cleared the side menu's strip too.
  if (full && s.sideMenuOn == db::kTrue) loadSideMenu();
  // The crosshair was painted over: it is drawn afresh.
  input::pointer.lastCrosshairX = input::pointer.lastCrosshairY = 0;
  input::showCrosshair();
}

}  // namespace menus

// Menu bar, frames, status fields and the screen regeneration.
#include "core/menus.h"

#include <map>

#include "core/database.h"
#include "core/numbertext.h"
#include "core/sidemenu.h"
#include "core/view.h"
#include "draw/linetool.h"
#include "input/pointer.h"
#include "platform/display.h"
#include "platform/mouse.h"
#include "tools/calculator.h"

namespace menus {
namespace {
namespace d = platform::display;
using db::settings;
using numbertext::formatNumber;

// What each status field shows now, so that a change can erase exactly the old text.
std::map<int, std::string> shownFields;

// Shows one status line at column 284, with `row` as its key in shownFields. The caller's write
// mode is put back at the end, so a field can be redrawn in the middle of other drawing.
void field(int row, const std::string& text, int colour) {
  const auto mode = d::writeMode();
  d::setWriteMode(d::WriteMode::Replace);
  auto it = shownFields.find(row);
  // Drawing the old text again in colour 0 clears exactly its own pixels, so a shorter new text
  // leaves no tail behind. Unchanged text skips this and is simply drawn over itself, which still
  // applies a new colour.
  if (it != shownFields.end() && it->second != text) d::text(284, row, it->second, 0);
  d::text(284, row, text, colour);
  shownFields[row] = text;
  d::setWriteMode(mode);
}

}  // namespace

void drawPalette() {
  d::setWriteMode(d::WriteMode::Replace);
  // Swatch c runs from x = 495 + 9c to 504 + 9c: colour 1 takes 504 to 513 and colour 15 takes 630
  // to 639. Neighbours share an edge column, where the colour 0 outlines meet.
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

void drawLineTypeField() {
  const auto& s = settings;
  field(s.drawBottom + 5,
        std::string(s.currentLineType != 0 ? "Line Type= dashed, Layer=" : "Line Type= solid, Layer=") +
            formatNumber(s.currentLayer),
        s.currentColour);
}

void drawThicknessField() {
  const auto& s = settings;
  field(s.drawBottom + 13, "TH," + formatNumber(s.doubleLineOffset1) + formatNumber(s.doubleLineOffset2), 14);
}

void drawDimTextField() {
  const auto& s = settings;
  field(s.drawBottom + 29, s.dimTextOn == db::kTrue ? "Dim text  ON" : "Dim text OFF", 14);
}

void drawTextSizeField() {
  const auto& s = settings;
  // The size is shown in eighths: a textSize of 0.25 reads as 2.
  field(s.drawBottom + 37, "Text size =" + formatNumber(s.textSize / 0.125f), 14);
}

void drawTextAngleField() {
  const auto& s = settings;
  field(s.drawBottom + 45, "Text angle =" + formatNumber(s.textAngle), 14);
}

std::string nameFieldText() {
  const auto& s = settings;
  return "Dwg name " + s.drawingName + (s.drawingName.find('.') == std::string::npos ? ".DWG" : "");
}

void drawNameField() { field(settings.drawBottom + 53, nameFieldText(), 14); }

// Erases the remembered text rather than nameFieldText(), because drawingName may have changed
// since it was drawn. Dropping the entry leaves the next field() call on this row nothing to
// erase.
void eraseNameField() {
  const int row = settings.drawBottom + 53;
  auto it = shownFields.find(row);
  if (it == shownFields.end()) return;
  d::setWriteMode(d::WriteMode::Replace);
  d::text(284, row, it->second, 0);
  shownFields.erase(it);
}

void drawCumulField() {
  const auto& s = settings;
  if (s.cumulativeDims == db::kTrue) {
    d::setWriteMode(d::WriteMode::Replace);
    d::text(476, s.screenHeight - 9, "CUMUL", 7);
  }
}

void drawAllStatusFields() {
  drawLineTypeField();
  drawThicknessField();
  db::drawUsageText();
  drawDimTextField();
  drawTextSizeField();
  drawTextAngleField();
  drawNameField();
}

// RG, PL and DZ rebuild the whole screen; any other code repaints just the menu bar and the
// drawing area, so the status fields and their shownFields entries stay valid.
void regenerateScreen(const std::string& code) {
  const auto& s = settings;
  d::setWriteMode(d::WriteMode::Replace);
  d::setPenSize(1);
  const bool full = code == "RG" || code == "PL" || code == "DZ";
  if (full) {
    d::resetClip();
    d::clearScreen(0);
    // The cleared screen no longer shows the remembered texts, so they must be forgotten before
    // the fields are drawn again.
    shownFields.clear();
    d::box(0, s.drawBottom + 1, 280, s.screenHeight - 1, 2);
    d::box(280, s.drawBottom + 1, s.drawRight, s.screenHeight - 1, 2);
    drawAllStatusFields();
    calculator::drawKeypad();
    drawCumulField();
  }
  drawMenuBar(0);
  d::box(0, 14, s.drawRight, s.drawBottom + 1, 15);
  // One pixel inside the frame just drawn, which therefore survives the fill.
  d::fillBox(1, 15, s.drawRight - 1, s.drawBottom, 0);
  // Keeps the entities off the menu bar and status area; the clip is lifted again before the side
  // menu is loaded.
  d::setClip(0, 14, s.drawRight, s.drawBottom);
  view::paintEntities();
  d::resetClip();
  platform::mouse::setLimitsX(0, s.screenRight);
  platform::mouse::setLimitsY(14, s.drawBottom + 1);
  // The repaint wiped any rubber band, so the line tool's point state, the button state and a
  // pending typed point are reset along with it.
  linetool::tool.pointState = 0;
  linetool::tool.bandShown = db::kFalse;
  db::settings.buttonState = 0;
  input::pointer.typedPointPending = db::kFalse;
  // A full regeneration cleared the side menu's strip too.
  if (full && s.sideMenuOn == db::kTrue) loadSideMenu();
  // The crosshair was painted over: it is drawn afresh.
  input::pointer.lastCrosshairX = input::pointer.lastCrosshairY = 0;
  input::showCrosshair();
}

}  // namespace menus

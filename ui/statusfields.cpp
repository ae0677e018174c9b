// The status fields at x = 284 below the drawing area: each change erases exactly the old text.
#include "ui/statusfields.h"

#include <map>

#include "core/database.h"
#include "core/numbertext.h"
#include "platform/display.h"
#include "platform/files.h"

namespace menus {
namespace {
namespace d = platform::display;
using db::settings;
using numbertext::formatNumber;

// What each status field shows now, so that a change can erase exactly the old text.
std::map<int, std::string> shownFields;

// The map is keyed by pixel row, so each row holds one field. A changed text is first redrawn in
// colour 0 to blank its own pixels. An unchanged text is simply drawn over itself, which is enough
// when only the colour differs. The caller's write mode is put back at the end.
void field(int row, const std::string& text, int colour) {
  const auto mode = d::writeMode();
  d::setWriteMode(d::WriteMode::Replace);
  auto it = shownFields.find(row);
  if (it != shownFields.end() && it->second != text) d::text(284, row, it->second, 0);
  d::text(284, row, text, colour);
  shownFields[row] = text;
  d::setWriteMode(mode);
}

}  // namespace

// Nothing is drawn here. Were old entries kept after a clear, the next change would draw the old
// text in colour 0 over whatever stands there now.
void forgetStatusFields() { shownFields.clear(); }

void drawUsageText() {
  const auto& s = settings;
  const auto mode = d::writeMode();
  d::setWriteMode(d::WriteMode::Replace);
  // This row is cleared as a box and not recorded in shownFields, so it needs no remembered text.
  d::fillBox(284, s.drawBottom + 21, 500, s.drawBottom + 27, 0);
  d::text(284, s.drawBottom + 21, db::usageText(), 14);
  d::setWriteMode(mode);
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
  // Both texts are 12 characters long, hence the double space before ON. Any flag value other than
  // kTrue shows OFF.
  field(s.drawBottom + 29, s.dimTextOn == db::kTrue ? "Dim text  ON" : "Dim text OFF", 14);
}

void drawTextSizeField() {
  const auto& s = settings;
  // The size is shown in eighths: 0.25 reads as 2.
  field(s.drawBottom + 37, "Text size =" + formatNumber(s.textSize / 0.125f), 14);
}

void drawTextAngleField() {
  const auto& s = settings;
  field(s.drawBottom + 45, "Text angle =" + formatNumber(s.textAngle), 14);
}

std::string nameFieldText() {
  const auto& s = settings;
  return "Dwg name " + s.drawingName + (platform::files::hasExtension(s.drawingName) ? "" : ".DWG");
}

void drawNameField() { field(settings.drawBottom + 53, nameFieldText(), 14); }

void eraseNameField() {
  const int row = settings.drawBottom + 53;
  auto it = shownFields.find(row);
  if (it == shownFields.end()) return;
  d::setWriteMode(d::WriteMode::Replace);
  d::text(284, row, it->second, 0);
  // With the entry gone, a second call does nothing and the next drawNameField has no old text to
  // blank.
  shownFields.erase(it);
}

void drawCumulField() {
  const auto& s = settings;
  if (s.cumulativeDims == db::kTrue) {
    d::setWriteMode(d::WriteMode::Replace);
    d::text(476, s.screenHeight - 9, "CUMUL", 7);
  }
}

// The rows lie 8 pixels apart, from drawBottom + 5 to drawBottom + 53. CUMUL is not among them and
// has to be drawn separately.
void drawAllStatusFields() {
  drawLineTypeField();
  drawThicknessField();
  drawUsageText();
  drawDimTextField();
  drawTextSizeField();
  drawTextAngleField();
  drawNameField();
}

void showResult(const std::string& text) {
  const auto& s = settings;
  const auto mode = d::writeMode();
  d::setWriteMode(d::WriteMode::Replace);
  d::fillBox(284, s.screenBottom - 10, 475, s.screenBottom - 1, 0);
  d::text(284, s.screenBottom - 8, text, 7);
  d::setWriteMode(mode);
}

}  // namespace menus

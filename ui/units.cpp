// DU, DP, CD and CZ: the settings behind the coordinate read-out and the crosshair.
#include "ui/units.h"

#include <cstdint>
#include <string>

#include "ui/commands.h"
#include "core/database.h"
#include "core/numbertext.h"
#include "ui/pointertool.h"
#include "input/pointer.h"
#include "input/typedentry.h"
#include "platform/display.h"

namespace units {
namespace {
namespace d = platform::display;
using db::settings;

// The read-out row at the foot of the command area.
void clearReadoutRow() {
  const auto& s = settings;
  const auto mode = d::writeMode();
  d::setWriteMode(d::WriteMode::Replace);
  d::fillBox(2, s.screenBottom - 8, 279, s.screenBottom - 1, 0);
  d::setWriteMode(mode);
}

void text(int x, int y, const std::string& t, int colour) {
  const auto mode = d::writeMode();
  d::setWriteMode(d::WriteMode::Replace);
  d::text(x, y, t, colour);
  d::setWriteMode(mode);
}

}  // namespace

void drawingUnits() {
  auto& s = settings;
  clearReadoutRow();
  text(10, s.screenBottom - 8, "Current units =" + s.unitsName, 3);
  commands::breakChain(false);
  static const char* kChoices[] = {"Feet-Inches-Fraction   = FIF", "Feet-Inches-Decimal    = FID",
                                   "Inches-Fraction        = IF", "Feet-Inches-Sixteenths = FIS", "or specify"};
  int row = s.commandLineY + 16;
  for (const char* choice : kChoices) {
    text(10, row, choice, 15);
    row += 8;
  }
  std::string name;
  if (input::readText("Enter units identification ", name)) s.unitsName = name;
}

void decimalPlaces() {
  auto& s = settings;
  float n = 0;
  if (input::readNumber("Enter number of decimal places ", n) && n >= 0 && n < 7)
    s.decimalPlaces = numbertext::roundEven(n);
  // The DOS program left this command through its Escape path whatever was typed.
  commands::cancel();
}

void coordinateDisplay() {
  auto& s = settings;
  s.coordDisplayOn = static_cast<db::Flag>(~s.coordDisplayOn);
  clearReadoutRow();
}

void cursorSize() {
  auto& s = settings;
  input::hideCrosshair();
  s.cursorSize = static_cast<db::Flag>(~static_cast<std::uint16_t>(s.cursorSize));
  input::showCrosshair();
}

}  // namespace units

// The calculator keypad as the screen regeneration draws it.
#include "ui/keypad.h"

#include "core/calculatordisplay.h"
#include "core/database.h"
#include "platform/display.h"

namespace menus {

void drawKeypad() {
  namespace d = platform::display;
  const auto& s = db::settings;
  const int b = s.drawBottom, bottom = s.screenHeight - 1;
  d::setWriteMode(d::WriteMode::Replace);
  d::fillBox(515, b + 2, 638, s.screenHeight - 10, 1);
  static const char* kRows[] = {"7 8 9 / CL  SIN", "4 5 6 * CE  COS", "1 2 3 - STO TAN",
                                "0 . = + RCL ATN", "10X CNV 1/X  PI", "X-Y X^2 SQR +-"};
  for (int i = 0; i < 6; ++i) d::text(520, b + 5 + 10 * i, kRows[i], 7);
  d::line(515, b, 515, bottom, 7);
  d::line(639, b, 639, bottom, 7);
  for (int dy : {13, 23, 33, 43, 53, 63}) d::line(515, b + dy, 639, b + dy, 7);
  d::line(515, bottom, 639, bottom, 7);
  for (int x : {531, 547, 563, 579}) d::line(x, b, x, b + 43, 7);
  for (int x : {547, 579}) d::line(x, b + 43, x, b + 63, 7);
  d::line(611, b, 611, b + 63, 7);
  d::line(515, b + 1, 639, b + 1, 15);
  d::fillBox(516, b + 69, 638, b + 71, 0);
  d::text(520, b + 64, calculator::calculatorDisplay, 15);
}

}  // namespace menus

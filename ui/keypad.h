// The calculator keypad in the lower right corner of the status area, as the screen regeneration draws it.
#pragma once

namespace menus {

// Draws the keypad and the calculator's display line.
void drawKeypad();

}  // namespace menus

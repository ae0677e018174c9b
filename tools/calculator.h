// The on-screen calculator: its keypad in the status area and the display text typed entries take.
#pragma once
#include <string>

namespace calculator {

// The text of the last result; "=" in a typed entry inserts it.  Empty at start.
extern std::string calculatorDisplay;

// Draws the keypad and the display line in the lower right corner.
void drawKeypad();

}  // namespace calculator

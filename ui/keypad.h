// The calculator keypad in the lower right corner of the status area, as the screen regeneration draws it.
#pragma once
#include <string>

namespace menus {

// Draws the keypad and the calculator's display line.
void drawKeypad();

// The display line under the keys: the text it showed is taken away and the new one written at
// (520, drawBottom + 64) in colour 15, as much of it as fits inside the keypad's frame (14 characters).
void drawCalculatorLine(const std::string& text);
// What the display line shows now.
const std::string& calculatorLineText();

// The key under a screen point: column x 10 + row of the keypad's cells (columns 1..6 from the left,
// rows 1..6 of keys and 7 for the display line), 0 outside the cells.
int keypadCode(int x, int y);

}  // namespace menus

// Screen furniture: menu bar and palette, frames and the regeneration of the screen.
#pragma once
#include <string>

namespace menus {

void drawMenuBar(int textColour);  // background, bar text and palette
void drawPalette();
void drawFrames();                 // drawing-area frame, command-area and status-area boxes
// For RG, PL and DZ the whole screen with both panels; otherwise menu bar and drawing area.
void regenerateScreen(const std::string& code);
// How many regenerations have run, so that a caller can tell whether a command repainted the screen.
int regenerationCount();

}  // namespace menus

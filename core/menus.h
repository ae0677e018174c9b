// Screen furniture: menu bar and palette, frames, status fields, regeneration; pull-down and side menus.
#pragma once
#include <string>

namespace menus {

void drawMenuBar(int textColour);  // background, bar text and palette
void drawPalette();
void drawFrames();                 // drawing-area frame, command-area and status-area boxes
void drawAllStatusFields();

// Status fields: the old text is drawn in colour 0, the new in the field's colour.
void drawLineTypeField();   // "Line Type= solid, Layer=" ... in currentColour
void drawThicknessField();  // "TH," and the two offsets
void drawDimTextField();
void drawTextSizeField();
void drawTextAngleField();
void drawNameField();
void eraseNameField();
void drawCumulField();
std::string nameFieldText();

// For RG, PL and DZ the whole screen with both panels; otherwise menu bar and drawing area.
void regenerateScreen(const std::string& code);

}  // namespace menus

// The status fields below the drawing area: line type and layer, thickness, usage, dimension text,
// text size and angle, the drawing name, CUMUL.
#pragma once
#include <string>

namespace menus {

void drawAllStatusFields();

// Shows a result text (a measured distance or angle) in the status box under the read-out, replacing
// what it showed.
void showResult(const std::string& text);

void drawLineTypeField();   // "Line Type= solid, Layer=" ... in currentColour
void drawThicknessField();  // "TH," and the two offsets
void drawDimTextField();
void drawTextSizeField();
void drawTextAngleField();
void drawNameField();
void eraseNameField();
void drawCumulField();
std::string nameFieldText();

// The table usage ("lines N% TextM%") in colour 14, its box cleared first.
void drawUsageText();
// The screen was cleared: no field shows anything to erase.
void forgetStatusFields();

}  // namespace menus

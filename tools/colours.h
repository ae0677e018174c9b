// The palette dialogue that chooses the colour of new lines (LC) and of the crosshair (CC).
#pragma once
#include <string>

namespace colours {

// The palette, or "L" to take the colour of a line (not for "CC").  "CC" sets cursorColour; every
// other code ("LC", and the colour step of "OG" and "WG") sets currentColour, and "LC" also redraws
// the line-type status field in it.  Returns the chosen colour, -1 when cancelled.
int chooseColour(const std::string& commandCode);

// Commands.
void lineColour();    // LC
void cursorColour();  // CC

}  // namespace colours

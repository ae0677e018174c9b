// The read-out commands: drawing units (DU), decimal places (DP), read-out on or off (CD), crosshair size (CZ).
#pragma once

namespace units {

// DU: asks for the units keyword; whatever is typed becomes unitsName, unchanged.
void drawingUnits();
// DP: asks for the decimal places of FID and the decimal format; 0 to 6 are taken, anything else is ignored.
void decimalPlaces();
// CD: flips the coordinate read-out and blanks its row.
void coordinateDisplay();
// CZ: flips between the full-screen crosshair and the small cross.
void cursorSize();

}  // namespace units

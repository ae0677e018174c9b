// placeText: the one producer of drawing text, turning characters into stored vector-font strokes.
#pragma once
#include <string>

namespace text {

// Places text with the current text settings (textSize, textWidthFactor, textLineSpacing,
// textAngle, zoom and offsets, currentLayer).
//
// - given empty: interactive entry.  The user locates the start point with the mouse (Escape
//   there places nothing) and types; Enter starts a new line, Backspace takes back the last
//   character of the current line, Escape ends.  x and y are not read.
// - given not empty: its characters are placed at the screen position (x, y) as if typed, up to
//   and including the Escape (code 27) that callers append.
// - commandCode "TP" hides the crosshair while typing; "LP" and "RX" load: nothing is drawn on
//   the screen, the strokes are stored and journalled all the same.
//
// Every processed character is journalled in "text1.tmp" (journalCount counts the records);
// drawingChanged is set and the button state is cleared.
void placeText(float x, float y, const std::string& given, const std::string& commandCode);

}  // namespace text

// Typed coordinate entries: the start of an entry and the parser that turns its text into an offset and a point.
#pragma once
#include <string>

namespace typedparse {

// What a finished entry gives.  x and y are offsets from the anchor in world units with y counted upward;
// they are filled in as far as the parser got even when no point is placed (an entry ending right after a
// feet mark, or the x figure of "DZ").  nextX/nextY are the new nextPoint in screen pixels, unrounded, and
// cursorX/cursorY the same rounded (halves to even, kept within 16 bits); all four are set only with a point.
// refused: a figure, or the point it gives, is beyond what single precision holds (1e39, a 40-digit
// number); nothing is placed and x, y are 0, and the editor keeps the entry open as for a typing error.
struct TypedResult {
  bool pointPlaced = false;
  bool refused = false;
  float x = 0.0f, y = 0.0f;
  float nextX = 0.0f, nextY = 0.0f;
  int cursorX = 0, cursorY = 0;
};

// Parses the buffer of an entry ended with Enter.  arrowMode and prompt come from startEntry and the editor:
// in arrow mode the buffer still begins with the two characters of the arrow's extended key code, and the
// first two letters of the prompt ("ri", "le", "up", "do") give the direction.  commandCode "DZ" stops after
// the x figure.  zoom and the anchor (screen pixels) place the point.
TypedResult parse(std::string buffer, bool arrowMode, const std::string& prompt, const std::string& commandCode,
                  float zoom, float anchorX, float anchorY);

// How the editor opens an entry for a prompt and the key that started it.
struct EntryStart {
  std::string prompt;         // as the editor shows it ("arrowkey" and a trailing "=" taken off)
  std::string buffer;         // the starting key, or empty when "=" is to be processed at once
  bool arrowMode = false;     // the prompt began with "arrowkey"
  bool equalsAtOnce = false;  // process the "=" key (the calculator's display) before waiting for a key
};
EntryStart startEntry(std::string prompt, std::string startKey, const std::string& commandCode);

}  // namespace typedparse

// The built-in 8x8 screen font (codes 32..126) used for every message, menu and status text.
#pragma once
#include <cstdint>

namespace platform::display {
// Eight rows, top first; bit 7 of each row is the leftmost pixel.  Codes outside 32..126 give a blank.
const std::uint8_t* screenGlyph(int code);
}

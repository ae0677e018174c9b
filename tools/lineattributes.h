// The dialogue that changes the colour or the line type of a line already drawn (OG, and WG for a window).
#pragma once
#include <string>

namespace tools {

// "Change line 1=color 2=type" for the line in `slot`: a left click (or a typed 1) asks for a colour from
// the palette, a right click (or a typed 2) for a line type, 0 solid, 1 dashed or L like another line.  The
// line is highlighted in colour 15 while asked about and drawn in its own colour and line type when the
// dialogue ends.  Returns true when the line changed; Escape or a cancelled step leaves it as it was.
bool changeLineAttributes(int slot, const std::string& commandCode);

}  // namespace tools

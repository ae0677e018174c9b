// The pieces the file commands' dialogues share: messages, the pointer's return and the name rules.
#pragma once
#include <string>

namespace files {

// Text at a pixel position in replace mode.
void say(int x, int y, const std::string& text, int colour);
// The pointer back to the middle of the drawing area, with the read-out following it.
void pointerToMiddle();
// A name error: beep, the message for 4 seconds (or until a key), then it is removed.
void nameError(const std::string& message);
// A DOS name without its extension: capitals, digits, "_" and "-" only.
bool legalBareName(const std::string& bare);

}  // namespace files

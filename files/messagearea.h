// Messages of the file commands that stay in the message area until the user presses a key.
#pragma once
#include <string>

namespace files {

// Draws the text at (10, commandLineY + row) in the colour, waits for one key, and removes it.
void tellUntilKey(int row, const std::string& text, int colour);
// Waits for one key and returns it.
std::string waitKey();

}  // namespace files

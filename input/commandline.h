// The command line at (10, commandLineY): "Enter Command" and the code or title the dispatcher shows after it.
#pragma once
#include <string>

namespace input {

void showEnterCommand();
// Shows "Enter Command " + text on the command line, erasing what it showed before.
void showCommandLine(const std::string& text);
void eraseCommandLine();
// The message area was cleared under the command line: nothing of it is left to erase.
void forgetCommandLine();
// Writes text at the command line's place in replace mode, whatever the write mode is.
void commandLineText(const std::string& text, int colour);

}  // namespace input

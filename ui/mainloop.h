// The polling main loop, the screen set-up at start and after outside programs, the title screen.
#pragma once
#include <string>

namespace commands {

// Sets the display mode from the configuration, draws the frames and brings up the mouse; code is
// "" at the program's start, which shows the title screen first when withTitle is set.
void displayStartup(const std::string& code, bool withTitle = false);
void titleScreen();
[[noreturn]] void mainLoop();

}  // namespace commands

// The polling main loop, the screen set-up at start and after outside programs, the title screen.
#pragma once
#include <string>

namespace commands {

// Sets the display mode from the configuration, draws the frames and brings up the mouse; code is
// "" at the program's start, which shows the title screen first when withTitle is set.
void displayStartup(const std::string& code, bool withTitle = false);
// Its first part: the display mode from the configuration's display items and the screen's rows
// and columns in the settings (drawing area, command line, side menu), without drawing anything.
// itemsJustRead: the whole configuration was read a moment ago (the start), so its display items
// are in the settings already and the file is not read for them again.
void screenGeometry(bool itemsJustRead = false);
void titleScreen();
[[noreturn]] void mainLoop();

}  // namespace commands

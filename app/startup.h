// The program's start: tables, the font and journal, config.fil, the screen, the command table.
#pragma once

namespace app {

// Gathers every subsystem's rows into the command table and plugs the line tool into the main loop.
void installCommands();
// Runs the whole start-up; returns a non-zero exit status when the program cannot start.
int startup();

}  // namespace app

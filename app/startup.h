// The program's start: tables, the font and journal, config.fil, the screen, the command table.
#pragma once
#include <string>

namespace app {

// Gathers every subsystem's rows into the command table and plugs the line tool into the main loop.
void installCommands();
// The tables at their starting capacities and the drawing settings a fresh start gives, before
// config.fil is read; the start and the conversion tool both begin here.
void createStartingTables();
// Runs the whole start-up; returns a non-zero exit status when the program cannot start.
int startup();
// Loads the drawing named on the command line (a name in the start directory), as DL loads a
// picked name; work restored from the recovery files is kept instead, and stderr says so.
void openAtStart(const std::string& name);

}  // namespace app

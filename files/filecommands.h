// Drawing save and load, name entry, quit and the fatal disk-error report.
#pragma once
#include <string>
#include <vector>

#include "formats/fileerror.h"
#include "ui/commands.h"

namespace files {

// The front end of every file command: the chooser for the loading commands, the name entry for
// DS and ST.
void enterFileName(const std::string& code);
// Writes the drawing under `name` (".DWG" appended when it has no "."); asks before overwriting.
// Returns false when nothing was written.
bool saveDrawing(const std::string& name, const std::string& code);
// Replaces the drawing by the file's; `typed` names get ".DWG" appended.
void loadDrawing(const std::string& name, bool typed);
// Empties the drawing database and the drawing area before a load.
void resetDrawing();
// The first line of a file error report (formats/fileerror.h), under the name the file commands use.
using formats::errorLine;
// Reports a disk error and ends the program (mode -1: on the graphics screen).
[[noreturn]] void fatalFileError(int mode, int code);

// Commands.
void drawingSave();   // DS
void drawingLoad();   // DL
void quitProgram();   // QU
// LP, RS, DI and RP run enterFileName with their code: the chooser, then the operation with the
// chosen name.  ST runs it too: the name entry of DS, then the drawing written as point data.

// The rows of the file commands in the command table.
std::vector<commands::Command> commandRows();

}  // namespace files

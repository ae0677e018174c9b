// RP and SH: a batch file or the command interpreter run with the drawing kept.
#pragma once
#include <string>

namespace files {

// RP, given the chosen name ("SCRIPT\" in front when it names no directory, ".BAT" when it has no
// "."): runs it with /bin/sh and sets the screen up again, regenerated when asked (a script's *RP
// is not).
void runProgram(const std::string& name, bool regenerate);
// SH: an interactive /bin/sh in the terminal the program was started from.
void shellOut();

// The batch file RP runs for a name.
std::string batchFileName(const std::string& name);

}  // namespace files

// Outside programs: the command interpreter run with a batch file or on its own, waited for.
#pragma once
#include <string>

namespace platform::process {

// Whether the program's standard input is a terminal an outside program could use.
bool haveTerminal();

enum class Terminal {
  Shared,  // the program's own terminal and standard files, as the interpreter finds them
  None,    // no terminal: input from /dev/null and a session of its own, so it cannot open one
};

// Runs /bin/sh in the start directory with `hostScript` (a host path) as its only argument, or
// interactively when it is empty, and waits for it.  The path is handed over as one argument and
// never read by a shell as a command line.  While it runs, Ctrl+C and Ctrl+\ in a shared terminal
// reach only the outside program.  Returns its exit status, or -1 when it could not be started.
int runShell(const std::string& hostScript, Terminal terminal);
// The same with the commands given as text (the script's own text, mended), the script's path
// standing as the interpreter's $0.  The text is one argument, never joined to anything.
int runCommands(const std::string& commands, const std::string& hostScript, Terminal terminal);

}  // namespace platform::process

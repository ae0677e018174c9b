// The dispatcher and the command table: the only way a command runs.
#pragma once
#include <string>
#include <vector>

namespace commands {

using Handler = void (*)(const std::string& code);

// One row of the command table.  A handler receives the code it runs, so an operation shared by
// several codes branches on its argument.
struct Command {
  const char* code = "";
  const char* title = "";      // shown after "Enter Command " and the code; "" for none
  Handler run = nullptr;       // nullptr: not built yet, the title is shown and nothing else happens
  bool clearAfter = false;     // the dispatcher clears the message area when the command ends
  bool viewChange = false;     // repaints the view: the main loop takes up a chain it ended again
  bool titleOnlyWithLines = false;  // the title is shown only when the drawing has lines
  bool endsChain = false;      // the dispatcher ends a line chain in progress before it runs the handler
  bool ownTitle = false;       // the command writes its title over the command line itself (MM, whose
                               // title would run past the command area): the dispatcher shows the code
};

// For handlers that do not need their code.
template <void (*F)()>
void plain(const std::string&) {
  F();
}

// The table the program runs with: each subsystem's rows, gathered at the top of the program.
void installCommands(std::vector<Command> table);
const std::vector<Command>& commandTable();
const Command* findCommand(const std::string& code);

extern std::string commandBuffer;
extern std::string lastCommand;
extern double idleTimerStart;

// One key (a character, an extended two-byte key) or a two-character code.
void dispatch(const std::string& key);
// ESC, the end of a middle click and of a cancelled pan.
void cancel();
// The code the dispatcher ran last, "" after a cancel or when the main loop took a new key.
const std::string& lastRunCode();
void forgetLastRunCode();
// The code of the first command the dispatcher ran since forgetFirstRunCode: what the user asked
// for, whatever it dispatched in turn (the commands of a script, a fillet of the line tool).
const std::string& firstRunCode();
void forgetFirstRunCode();

}  // namespace commands

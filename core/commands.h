// Start-up, the main loop, the dispatcher, the cancel path and the command table.
#pragma once
#include <string>
#include <vector>

namespace commands {

struct Command {
  const char* code;
  const char* title;     // shown after "Enter Command " and the code; "" for none
  void (*run)();         // nullptr: not built yet, the title is shown and nothing else happens
  bool clearAfter;       // the dispatcher clears the message area when the command ends
};

const std::vector<Command>& commandTable();
const Command* findCommand(const std::string& code);

extern std::string commandBuffer;
extern std::string lastCommand;
extern double idleTimerStart;

// One key (a character, an extended two-byte key) or a two-character code.
void dispatch(const std::string& key);
// ESC, the end of a middle click and of a cancelled pan.
void cancel();
void showEnterCommand();
// Shows "Enter Command " + text on the command line, erasing what it showed before.
void showCommandLine(const std::string& text);
void eraseCommandLine();

// Runs the whole start-up; returns a non-zero exit status when the program cannot start.
int startup(bool chainBack);
void displayStartup(const std::string& code);
[[noreturn]] void mainLoop();

}  // namespace commands

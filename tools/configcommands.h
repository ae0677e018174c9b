// CS and CL: the settings saved to "config.fil" and loaded back from it, each after a confirmation.
#pragma once
#include <string>
#include <vector>

#include "ui/commands.h"

namespace tools {

// CS writes the settings over config.fil; CL reads them back and repaints as RG does.  Both first
// ask "Y to accept, ESC to exit"; Escape leaves the file and the settings alone.  A file that is
// missing, short or malformed, or a write that fails, is reported and changes nothing.
void configCommand(const std::string& code);

std::vector<commands::Command> configRows();

}  // namespace tools

// Editing one line at a time: object erase, change, move and copy, erase last, unerase, erase drawing.
#pragma once
#include <vector>

#include "ui/commands.h"

namespace edit {

// The rows of these commands in the command table.
std::vector<commands::Command> objectEditRows();

}  // namespace edit

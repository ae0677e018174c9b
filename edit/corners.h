// Trim, extend, fillet and chamfer: corners between two picked lines.
#pragma once
#include <vector>

#include "ui/commands.h"

namespace edit {

// The rows of these commands in the command table.
std::vector<commands::Command> cornerRows();

}  // namespace edit

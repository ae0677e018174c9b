// The window operations: move, copy, mirror, resize, rotate, stretch, extend, change and radial copy of what lies in a window.
#pragma once
#include <vector>

#include "ui/commands.h"

namespace edit {

// The rows of these commands in the command table.
std::vector<commands::Command> windowRows();

}  // namespace edit

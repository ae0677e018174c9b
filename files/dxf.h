// DXF out and in: the drawing written for and read from other CAD programs.
#pragma once
#include <vector>

#include "ui/commands.h"

namespace files {

// The rows of these commands in the command table.
std::vector<commands::Command> dxfRows();

}  // namespace files

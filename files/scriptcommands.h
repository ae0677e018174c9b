// Scripts, point data and outside programs: RS, DO, DI, RP, SH, and the drawing as point data (ST).
#pragma once
#include <vector>

#include "ui/commands.h"

namespace files {

// The rows of these commands in the command table.
std::vector<commands::Command> scriptRows();

}  // namespace files

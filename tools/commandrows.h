// The rows of the utility commands in the command table.
#pragma once
#include <vector>

#include "ui/commands.h"

namespace tools {

std::vector<commands::Command> commandRows();

}  // namespace tools

// The rows of the drawing commands in the command table.
#pragma once
#include <vector>

#include "ui/commands.h"

namespace draw {

std::vector<commands::Command> commandRows();

}  // namespace draw

// Blocks: named groups of lines at the top of the line table, created, saved, loaded, placed and unloaded.
#pragma once
#include <vector>

#include "ui/commands.h"

namespace blocks {

// The rows of these commands in the command table.
std::vector<commands::Command> blockRows();

}  // namespace blocks

// Measuring distances and angles, and the drawing resize that a measured distance drives.
#pragma once
#include <vector>

#include "ui/commands.h"

namespace dimension {

// The rows of these commands in the command table.
std::vector<commands::Command> measureRows();

}  // namespace dimension

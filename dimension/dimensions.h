// Linear and angular dimensions and their settings.
#pragma once
#include <vector>

#include "ui/commands.h"

namespace dimension {

// The rows of these commands in the command table.
std::vector<commands::Command> dimensionRows();

}  // namespace dimension

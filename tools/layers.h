// Layers and line types: layer select and hide, the line type of new lines.
#pragma once
#include <vector>

#include "ui/commands.h"

namespace tools {

// The rows of these commands in the command table.
std::vector<commands::Command> layerRows();

}  // namespace tools

// The shapes: circle, polygon and arc, and the arc segment generator shared with fillets and angle dimensions.
#pragma once
#include <vector>

#include "ui/commands.h"

namespace draw {

// The rows of these commands in the command table.
std::vector<commands::Command> shapeRows();

}  // namespace draw

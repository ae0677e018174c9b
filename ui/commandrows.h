// The rows of the commands built on this floor and below: the view, the read-out, the menus, the snaps.
#pragma once
#include <vector>

#include "ui/commands.h"

namespace ui {

std::vector<commands::Command> commandRows();

}  // namespace ui

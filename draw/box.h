// The rectangle command: the four sides of a two-corner box.
#pragma once

namespace box {

void rectangleCommand();  // RE

}  // namespace box

// The locate loop every command runs to get a point: a click, a right click or a typed offset.
#pragma once
#include <string>

namespace input {

struct LocatedPoint {
  float worldX = 0, worldY = 0;
  float screenX = 0, screenY = 0;  // unrounded: a typed point keeps its precision
  bool typed = false;
  bool rightClick = false;
};

// Shows the prompt, follows the pointer and returns the point; false when Escape cancelled.
// The typed offsets count from the current anchor point.
bool locatePoint(const std::string& prompt, LocatedPoint& result, bool setReference = true);

}  // namespace input

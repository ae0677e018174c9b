// Measuring distances and angles, and the drawing resize that a measured distance drives.
#include "dimension/measure.h"

namespace dimension {

std::vector<commands::Command> measureRows() {
  return {
      {.code = "MX", .title = "-Measure X"},
      {.code = "MY", .title = "-Measure Y"},
      {.code = "MD", .title = "-Measure Distance"},
      {.code = "MA", .title = "-Measure Angle"},
      {.code = "DZ", .title = "-Drawing Resize"},
  };
}

}  // namespace dimension

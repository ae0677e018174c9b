// The window operations: move, copy, mirror, resize, rotate, stretch, extend, change and radial copy of what lies in a window.
#include "edit/windowops.h"

namespace edit {

std::vector<commands::Command> windowRows() {
  return {
      {.code = "WM", .title = "-Window Move"},
      {.code = "WC", .title = "-Window Copy"},
      {.code = "WR", .title = "-Window Mirror"},
      {.code = "WZ", .title = "-Window Resize"},
      {.code = "WO", .title = "-Window Rotate"},
      {.code = "WS", .title = "-Window Stretch"},
      {.code = "WX", .title = "-Window Extend"},
      {.code = "WG", .title = "-Window Change"},
      {.code = "RC", .title = "-Radial Copy"},
  };
}

}  // namespace edit

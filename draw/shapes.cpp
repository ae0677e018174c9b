// The shapes: circle, polygon and arc, and the arc segment generator shared with fillets and angle dimensions.
#include "draw/shapes.h"

namespace draw {

std::vector<commands::Command> shapeRows() {
  return {
      {.code = "CI", .title = "-Circle"},
      {.code = "PO", .title = "-Polygon"},
      {.code = "AR", .title = "-Arc"},
  };
}

}  // namespace draw

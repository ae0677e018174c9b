// Layers and line types: layer select and hide, the line type of new lines.
#include "tools/layers.h"

namespace tools {

std::vector<commands::Command> layerRows() {
  return {
      {.code = "LT", .title = "-Line Type"},
      {.code = "LS", .title = "-Layer Select"},
      {.code = "LH", .title = "-Layer Hide"},
  };
}

}  // namespace tools

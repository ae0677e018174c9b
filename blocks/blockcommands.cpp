// Blocks: named groups of lines at the top of the line table, created, saved, loaded, placed and unloaded.
#include "blocks/blockcommands.h"

namespace blocks {

std::vector<commands::Command> blockRows() {
  return {
      {.code = "BC", .title = "-Block Create"},
      {.code = "BS", .title = "-Block Save"},
      {.code = "BP", .title = "-Block Place"},
      {.code = "BU", .title = "-Block Unload"},
  };
}

}  // namespace blocks

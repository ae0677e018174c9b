// DXF out and in: the drawing written for and read from other CAD programs.
#include "files/dxf.h"

namespace files {

std::vector<commands::Command> dxfRows() {
  return {
      {.code = "DF", .title = "-DXF Out"},
      {.code = "RX", .title = "-Read DXF"},
  };
}

}  // namespace files

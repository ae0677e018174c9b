// Scripts, point data and outside programs: RS, DO, DI, RP, SH, and the drawing as point data (ST).
#include "files/scriptcommands.h"

#include "files/filecommands.h"

namespace files {

std::vector<commands::Command> scriptRows() {
  return {
      {.code = "RS", .title = "-Run Script", .run = enterFileName, .clearAfter = true},
      {.code = "DI", .title = "-Data In", .run = enterFileName, .clearAfter = true},
      {.code = "RP", .title = "-Run Program", .run = enterFileName, .clearAfter = true},
      {.code = "DO", .title = "-Data Out"},
      {.code = "SH", .title = "-Shell"},
      {.code = "ST", .title = "-Save TXT"},
  };
}

}  // namespace files

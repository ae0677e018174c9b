// Scripts, point data and outside programs: RS, DO, DI, RP, SH, and the drawing as point data (ST).
#include "files/scriptcommands.h"

#include "files/filecommands.h"
#include "files/outside.h"
#include "files/script.h"

namespace files {

std::vector<commands::Command> scriptRows() {
  using commands::plain;
  // RS, DI and RP choose their file with the chooser, ST asks for a name as DS does: the name
  // entry hands each on to its operation.
  return {
      {.code = "RS", .title = "-Run Script", .run = enterFileName, .clearAfter = true, .endsChain = true},
      {.code = "DI", .title = "-Data In", .run = enterFileName, .clearAfter = true, .endsChain = true},
      {.code = "RP", .title = "-Run Program", .run = enterFileName, .clearAfter = true, .endsChain = true},
      {.code = "DO", .title = "-Data Out", .run = dataOut, .clearAfter = true, .endsChain = true},
      {.code = "SH", .title = "-Shell", .run = plain<shellOut>, .clearAfter = true, .endsChain = true},
      {.code = "ST", .title = "-Save TXT", .run = enterFileName, .clearAfter = true},
  };
}

}  // namespace files

// The utility commands' rows: line and cursor colour.
#include "tools/commandrows.h"

#include "tools/colours.h"

namespace tools {

std::vector<commands::Command> commandRows() {
  using commands::plain;
  return {
      {.code = "LC", .title = "-Line Color", .run = plain<colours::lineColour>, .clearAfter = true},
      {.code = "CC", .title = "-Cursor Color", .run = plain<colours::cursorColour>, .clearAfter = true},
  };
}

}  // namespace tools

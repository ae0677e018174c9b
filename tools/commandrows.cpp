// The utility commands' rows: colours and the calculator.
#include "tools/commandrows.h"

#include "tools/calculator.h"
#include "tools/colours.h"

namespace tools {

// Binds the two colour commands and the calculator to their codes and titles as table rows,
// wrapping each argument-less handler in commands::plain and setting clearAfter on each.
std::vector<commands::Command> commandRows() {
  using commands::plain;
  return {
      {.code = "LC", .title = "-Line Color", .run = plain<colours::lineColour>, .clearAfter = true},
      {.code = "CC", .title = "-Cursor Color", .run = plain<colours::cursorColour>, .clearAfter = true},
      {.code = "CA", .title = "-Calculator", .run = plain<calculator::runCalculator>, .clearAfter = true},
  };
}

}  // namespace tools

// Trim, extend, fillet and chamfer: corners between two picked lines.
#include "edit/corners.h"

#include "draw/linetool.h"

namespace edit {
namespace {

// FL as the line tool runs it after a double-line segment; the corner commands themselves are not
// built yet, so a typed FL shows its title only.
void fillet(const std::string&) {
  if (linetool::tool.cornerPending) linetool::joinDoubleCorner();
}

}  // namespace

std::vector<commands::Command> cornerRows() {
  return {
      {.code = "FL", .title = "-Fillet", .run = fillet},
      {.code = "XT", .title = "-Extend"},
      {.code = "TR", .title = "-Trim"},
      {.code = "FR", .title = "-Fillet Radius"},
      {.code = "CH", .title = "-Chamfer"},
  };
}

}  // namespace edit

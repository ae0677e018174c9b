// The view, read-out, menu and snap commands' rows.
#include "ui/commandrows.h"

#include "input/pick.h"
#include "ui/pulldown.h"
#include "ui/sidemenu.h"
#include "ui/units.h"
#include "ui/viewcommands.h"

namespace ui {

std::vector<commands::Command> commandRows() {
  using commands::plain;
  return {
      {.code = "RD", .title = "", .run = plain<view::redraw>, .clearAfter = true, .viewChange = true},
      {.code = "RG", .title = "", .run = plain<view::regen>, .clearAfter = true, .viewChange = true},
      {.code = "ZI", .title = "-Zoom In", .run = plain<view::zoomIn>, .clearAfter = true, .viewChange = true},
      {.code = "ZO", .title = "-Zoom Out", .run = plain<view::zoomOut>, .clearAfter = true, .viewChange = true},
      {.code = "ZA", .title = "-Zoom All", .run = plain<view::zoomAll>, .clearAfter = true, .viewChange = true},
      {.code = "ZW", .title = "-Zoom Window", .run = plain<view::zoomWindow>, .clearAfter = true, .viewChange = true,
       .endsChain = true},
      {.code = "ZL", .title = "-Zoom Last", .run = plain<view::zoomLast>, .clearAfter = true, .viewChange = true},
      {.code = "PA", .title = "-Pan", .run = plain<view::pan>, .clearAfter = true, .viewChange = true},
      {.code = "NP", .title = "", .run = plain<input::nearestPointCommand>},
      {.code = "SM", .title = "-Snap Midpoint", .run = plain<input::snapMidpoint>},
      {.code = "SI", .title = "-Snap Intersection", .run = plain<input::snapIntersection>},
      {.code = "SC", .title = "-Snap Center", .run = plain<input::snapCenter>},
      {.code = "S=", .title = "-Snap Parallel", .run = plain<input::snapParallel>},
      {.code = "S+", .title = "-Snap Perpend.", .run = plain<input::snapPerpendicular>},
      {.code = "DU", .title = "-Drawing Units", .run = plain<units::drawingUnits>, .clearAfter = true},
      {.code = "DP", .title = "-Decimal Places", .run = plain<units::decimalPlaces>, .endsChain = true},
      {.code = "CD", .title = "", .run = plain<units::coordinateDisplay>, .clearAfter = true},
      {.code = "CZ", .title = "", .run = plain<units::cursorSize>, .clearAfter = true},
      {.code = "MF", .title = "-Menu Flip", .run = plain<menus::menuFlip>},
      {.code = "MS", .title = "", .run = plain<menus::pageSwitch>},
      {.code = "MM", .title = "Enter Command-Memory Method", .run = plain<menus::memoryMethodDialogue>,
       .clearAfter = true, .ownTitle = true},
  };
}

}  // namespace ui

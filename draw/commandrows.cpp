// The drawing commands' rows: the line tool's commands and the rectangle.
#include "draw/commandrows.h"

#include "draw/box.h"
#include "draw/linetool.h"

namespace draw {

// Ties each two-letter code to its function; these take no arguments, so plain adapts them to the
// table. AP and DD only set state that the line tool reads when it stores later segments, while RE
// and SL append lines themselves.
std::vector<commands::Command> commandRows() {
  using commands::plain;
  return {
      {.code = "AP", .title = "-Arrow Pointer", .run = plain<linetool::arrowPointer>, .clearAfter = true, .endsChain = true},
      {.code = "RE", .title = "-Rectangle", .run = plain<box::rectangleCommand>, .clearAfter = true, .endsChain = true},
      {.code = "DD", .title = "-Double Draw", .run = plain<linetool::doubleDraw>},
      {.code = "TH", .title = "-Thickness", .run = plain<linetool::thickness>},
      {.code = "SL", .title = "-Segment Line", .run = plain<linetool::segmentLine>, .clearAfter = true, .endsChain = true},
  };
}

}  // namespace draw

// The line tool of the main loop: chains of lines, double lines, arrow pointers; DD, TH, AP, SL.
#pragma once

#include "core/database.h"
#include "ui/pointertool.h"

namespace linetool {

struct LineToolState {
  int pointState = 0;  // 0 no chain, 1 an anchor is set, 2 while a second point is processed
  db::Flag bandShown = db::kFalse;
  int lastCursorX = 0, lastCursorY = 0;
  db::Flag orthoActive = db::kFalse;
  db::Flag orthoHorizontal = db::kFalse;
  int doubleSegmentCount = 0;
  db::Flag arrowPending = db::kFalse;
  bool cornerPending = false;  // the FL run by the line tool joins the double-line corner
  // The last double segment of the chain has both side lines stored, so the next one may be joined to it:
  // a segment the full table refused leaves older lines in the slots the corner would take.
  bool previousDoubleStored = false;
};
extern LineToolState tool;

bool lineInProgress();
// Called by the main loop after it has taken a click (clickKind set, button released).
void handleClick();
// Called on every pass of the main loop while no click is pending.
void trackPointer();
// Ends a chain before another command runs; keepBand true (the caller's flag -1) leaves the band
// on the screen for the caller.
void breakChain(bool keepBand);
// Middle click or Escape at the command line.
void endChain();
// The cancel path's part: drop the band and normalise pending double-line segments.
void resetForCancel();
// The dispatcher's cancel: no arrow pending, the offsets shown again, then resetForCancel.
void cancelChain();
// The screen was repainted under the chain: no band is shown and no chain is open.
void forgetChain();
// A new drawing: the open chain's anchor and its pending double-line segments belonged to the old one.
void startAfresh();
// The line tool as the main loop's pointer tool.
commands::PointerTool asPointerTool();
// Shows the two double-line offsets (without the "TH," prefix) at (308, drawBottom + 13).
void drawOffsets(int colour);
// The automatic sharp corner between the last two double-line segments (run as "FL").
void joinDoubleCorner();

// Commands.
void doubleDraw();   // DD
void thickness();    // TH
void arrowPointer(); // AP
void segmentLine();  // SL

}  // namespace linetool

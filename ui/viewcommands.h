// The view commands: zoom in, out, all, window and last, pan, redraw and regenerate.
#pragma once
#include <string>

namespace view {

// The zoom-all fit used by ZA, a loaded drawing ("DL"), the plot load ("LP") and the drawing
// resize ("DZ"): repaints as the code asks, or beeps and keeps the view when the fit would leave
// the pixel range.
void zoomAllFit(const std::string& code);

void zoomIn();      // ZI
void zoomOut();     // ZO
void zoomAll();     // ZA
void zoomWindow();  // ZW
void zoomLast();    // ZL
void pan();         // PA
void redraw();      // RD
void regen();       // RG

// The mouse wheel at the command line: each notch away from the user zooms in, each towards it
// zooms out, by ZI's and ZO's factor, keeping the drawing under the pointer at (x, y) where it is.
// A view beyond the pixel range is refused as ZI refuses it (beep, "Zoom factor to large"), with
// nothing cancelled; returns whether the view changed and was repainted.
bool wheelZoom(int notches, int x, int y);

}  // namespace view

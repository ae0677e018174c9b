// The view: world-to-screen mapping, extents, the pixel range guard, repaint and the view commands.
#pragma once
#include <string>

namespace view {

struct Extents {
  float xMin = 32000, xMax = 0, yMin = 32000, yMax = 0;
};

float worldToScreenX(float worldX);
float worldToScreenY(float worldY);
float screenToWorldX(float screenX);
float screenToWorldY(float screenY);
// Rounded screen pixel (halves to even), clamped far outside any screen so drawing stays cheap.
int pixelX(float worldX);
int pixelY(float worldY);

Extents computeExtents(const std::string& code);
// True when every corner of the extents maps within +-32000 pixels at the current view.
bool withinPixelRange(const Extents& e);

void saveView();
void restoreView();

// Draws every visible entity into the drawing area (the caller has set the drawing-area viewport).
void paintEntities();
// Draws one line slot on the whole-screen viewport in the given colour and line type.
void drawLineSlot(int slot, int colour, int lineType);

// Centres the extents in the drawing area with a 2% margin (the fit of ZA and of a loaded drawing).
void fitToExtents(const Extents& e);
// The zoom-all fit used by ZA, the plot load ("LP") and the drawing resize ("DZ").
void zoomAllFit(const std::string& code);

// Commands.
void zoomIn();      // ZI
void zoomOut();     // ZO
void zoomAll();     // ZA
void zoomWindow();  // ZW
void zoomLast();    // ZL
void pan();         // PA
void redraw();      // RD
void regen();       // RG

}  // namespace view

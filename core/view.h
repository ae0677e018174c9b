// The view: world-to-screen mapping, the drawing area, extents, the pixel range guard and the repaint.
#pragma once
#include <string>

namespace view {

// The drawing area: screen rows kDrawTop..drawBottom and columns 0..drawRight (both depend on the
// screen mode and the side menu, so they live in the settings).  The menu bar is above it.
constexpr int kDrawTop = 14;
constexpr int kDrawLeft = 0;

// Cuts drawing to the drawing area, coordinates staying those of the screen.
void clipToDrawingArea();
// The drawing-area viewport of the repaint: the clip with its origin at (0, kDrawTop).
void setDrawingViewport();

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

// Centres the extents in the drawing area with a 2% margin: the fit of ZA, of a loaded drawing and of
// ZW.  The zoom comes from the extents' size; the centre is that of the extents moved by -shift (ZW
// gives its window in the old view's units and takes the old offsets off only for the centre).
void fitToExtents(const Extents& e, float shiftX = 0, float shiftY = 0);

}  // namespace view

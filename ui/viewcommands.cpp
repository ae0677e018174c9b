// The view commands: zoom in, out, all, window and last, pan, redraw and regenerate.
#include "ui/viewcommands.h"

#include <algorithm>
#include <cmath>

#include "core/database.h"
#include "core/view.h"
#include "input/locate.h"
#include "input/pointer.h"
#include "platform/display.h"
#include "ui/commands.h"
#include "ui/menus.h"
#include "ui/pointertool.h"

namespace view {
namespace {
namespace d = platform::display;
using db::settings;

// Callers must have called saveView before changing zoom and offsets, since restoreView brings
// that view back. The picture was not repainted in between, so it still matches.
void zoomRefused() {
  restoreView();
  input::beepShort();
  input::flashMessage(10, settings.commandLineY + 8, "Zoom factor to large", 14, 1);
  commands::cancel();
}

// The pan step shared by PA, ZI and ZO: returns false when Escape cancelled it.
bool locateCentre(bool fromZoom, int& mx, int& my) {
  // mx and my are set only when true is returned. Keys other than Escape are read and dropped.
  auto& s = settings;
  input::limitPointerToDrawingArea();
  const std::string prompt = "Locate new center of screen";
  input::showPrompt(prompt);
  for (;;) {
    input::readPointer();
    input::updateReadout();
    const std::string key = input::readKey();
    if (key == "\x1b") {
      input::wipePrompt(prompt);
      // The zooms change zoom and offsets before asking for the centre, so Escape has to undo
      // that; pan has changed neither yet.
      if (fromZoom) restoreView();
      commands::cancel();
      return false;
    }
    if (s.buttonState != 0) break;
  }
  input::waitRelease();
  input::wipePrompt(prompt);
  mx = s.cursorX;
  my = s.cursorY;
  s.buttonState = 0;
  return true;
}

void zoomByFactor(bool in, const std::string& code) {
  auto& s = settings;
  const float oldZoom = s.zoom;
  saveView();
  // Dividing and multiplying by the same 0.7 makes one ZO undo the scale of one ZI, apart from
  // rounding.
  s.zoom = in ? s.zoom / 0.7f : s.zoom * 0.7f;
  const float oldOffsetX = s.offsetX, oldOffsetY = s.offsetY;
  s.offsetX = oldOffsetX * s.zoom / oldZoom;
  s.offsetY = oldOffsetY * s.zoom / oldZoom;
  int mx = 0, my = 0;
  if (!locateCentre(true, mx, my)) return;
  // A pixel is (coordinate + offset) * zoom. The pick was made on the old picture, so mx is
  // divided by oldZoom, while the half width uses the new zoom. With drawRight 560, old zoom 1,
  // offset 0 and mx 200, zooming in gives 196 - 200 = -4, which puts the picked point at pixel
  // 280, the middle.
  s.offsetX = static_cast<float>(s.drawRight) / s.zoom * 0.5f - static_cast<float>(mx) / oldZoom + oldOffsetX;
  s.offsetY = static_cast<float>(s.drawBottom) / s.zoom * 0.5f - static_cast<float>(my) / oldZoom + oldOffsetY;
  if (!withinPixelRange(computeExtents(code))) {
    zoomRefused();
    return;
  }
  menus::regenerateScreen(code);
  input::clearMessageArea();
}

}  // namespace

bool wheelZoom(int notches, int x, int y) {
  auto& s = settings;
  if (notches == 0) return false;
  const float px = static_cast<float>(x), py = static_cast<float>(y);
  const float worldX = screenToWorldX(px), worldY = screenToWorldY(py);
  saveView();
  for (int n = notches; n != 0; n += n > 0 ? -1 : 1) s.zoom = n > 0 ? s.zoom / 0.7f : s.zoom * 0.7f;
  s.offsetX = px / s.zoom - worldX;
  s.offsetY = py / s.zoom - worldY;
  const std::string code = notches > 0 ? "ZI" : "ZO";
  if (!withinPixelRange(computeExtents(code))) {
    restoreView();
    input::beepShort();
    input::flashMessage(10, s.commandLineY + 8, "Zoom factor to large", 14, 1);
    return false;
  }
  menus::regenerateScreen(code);
  return true;
}

void zoomAllFit(const std::string& code) {
  auto& s = settings;
  d::text(10, s.commandLineY + 33, "Checking size", 15);
  saveView();
  const Extents e = computeExtents(code);
  fitToExtents(e);
  // The check follows the fit because it depends on the new zoom and offsets. After a refusal the
  // repaint below still runs, with the restored view.
  if (!withinPixelRange(e)) {
    restoreView();
    input::beepShort();
  }
  // LP repaints under the code RG, while DL returns with the view set but nothing repainted.
  if (code == "LP")
    menus::regenerateScreen("RG");
  else if (code != "DL")
    menus::regenerateScreen(code);
  input::clearMessageArea();
  d::text(10, s.commandLineY + 33, "Checking size", 0);
}

void zoomIn() { zoomByFactor(true, "ZI"); }
void zoomOut() { zoomByFactor(false, "ZO"); }

void zoomAll() {
  const auto& s = settings;
  // With all three counts at zero there are no extents to fit, so the view stays as it is.
  if (s.lineCount == 0 && s.textStrokeCount == 0 && s.circleCount == 0) {
    input::clearMessageArea();
    return;
  }
  zoomAllFit("ZA");
}

void zoomWindow() {
  auto& s = settings;
  saveView();
  int x1, y1, x2, y2;
  if (!input::locateBox(x1, y1, x2, y2)) {
    commands::cancel();
    return;
  }
  // The corners may come in either order; the fit is given the smaller value first.
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // Dividing by zoom alone leaves the offset inside these values, which is why the fit is also
  // handed the previous offsets.
  const float wx1 = static_cast<float>(x1) / s.zoom, wx2 = static_cast<float>(x2) / s.zoom;
  const float wy1 = static_cast<float>(y1) / s.zoom, wy2 = static_cast<float>(y2) / s.zoom;
  // A window without width or height gives no scale to fit, so the current view is just repainted.
  if (wx2 - wx1 == 0 || wy2 - wy1 == 0) {
    menus::regenerateScreen("ZW");
    return;
  }
  fitToExtents(Extents{wx1, wx2, wy1, wy2}, s.previousOffsetX, s.previousOffsetY);
  // The whole drawing is tested, not just the window: a tiny window can be refused because distant
  // parts would leave the pixel range.
  if (!withinPixelRange(computeExtents("ZW"))) {
    // Nothing is repainted after a refusal, so the window's rubber box is taken away here.
    input::rubberBox(x1, y1, x2, y2);
    zoomRefused();
    return;
  }
  menus::regenerateScreen("ZW");
  input::clearMessageArea();
}

void zoomLast() {
  auto& s = settings;
  // A previousZoom of 0 means there is no earlier view. Swapping instead of copying lets a second
  // ZL return to the view just left.
  if (s.previousZoom == 0) return;
  std::swap(s.zoom, s.previousZoom);
  std::swap(s.offsetX, s.previousOffsetX);
  std::swap(s.offsetY, s.previousOffsetY);
  menus::regenerateScreen("ZL");
}

void pan() {
  auto& s = settings;
  saveView();
  int mx = 0, my = 0;
  if (!locateCentre(false, mx, my)) return;
  // The zoom does not change, so it serves both terms. With drawRight 560, zoom 2, offset 10 and
  // mx 400 the new offset is 140 - 200 + 10 = -50.
  s.offsetX = static_cast<float>(s.drawRight) / s.zoom * 0.5f - static_cast<float>(mx) / s.zoom + s.offsetX;
  s.offsetY = static_cast<float>(s.drawBottom) / s.zoom * 0.5f - static_cast<float>(my) / s.zoom + s.offsetY;
  menus::regenerateScreen("PA");
}

void redraw() { menus::regenerateScreen("RD"); }
void regen() { menus::regenerateScreen("RG"); }

}  // namespace view

// View mapping, extents, the 16-bit pixel range guard, repaint and the zoom and pan commands.
#include "core/view.h"

#include <algorithm>
#include <cmath>

#include "core/commands.h"
#include "core/database.h"
#include "core/menus.h"
#include "core/memory.h"
#include "core/numbertext.h"
#include "draw/box.h"
#include "draw/linetool.h"
#include "input/pointer.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"

namespace view {
namespace {
namespace d = platform::display;
using db::settings;

int clampPixel(double v) {
  // Far beyond any screen, but small enough that the line clipper's arithmetic stays exact.
  constexpr double kLimit = 1.0e9;
  if (!std::isfinite(v)) return v < 0 ? static_cast<int>(-kLimit) : static_cast<int>(kLimit);
  return numbertext::roundEven(std::clamp(v, -kLimit, kLimit));
}

// Minimum and maximum of a column over slots first..last.
void widen(const std::vector<float>& column, int first, int last, float& lo, float& hi) {
  if (first > last) return;
  const auto [mn, mx] = std::minmax_element(column.begin() + first, column.begin() + last + 1);
  lo = std::min(lo, *mn);
  hi = std::max(hi, *mx);
}

template <typename Layer>
int firstVisibleOrNot(const std::vector<Layer>& layer, int count) {
  for (int i = 1; i <= count; ++i)
    if (layer[static_cast<std::size_t>(i)] >= 0) return i;
  return 0;
}

void zoomRefused() {
  restoreView();
  input::beepShort();
  input::flashMessage(10, settings.commandLineY + 8, "Zoom factor to large", 14, 1);
  commands::cancel();
}

// The pan step shared by PA, ZI and ZO: returns false when Escape cancelled it.
bool locateCentre(bool fromZoom, int& mx, int& my) {
  auto& s = settings;
  input::limitPointerToDrawingArea();
  const std::string prompt = "Locate new center of screen";
  input::showPrompt(prompt);
  for (;;) {
    input::readPointer();
    input::updateReadout();
    const std::string key = platform::keyboard::readKey();
    if (key == "\x1b") {
      input::wipePrompt(prompt);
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
  s.zoom = in ? s.zoom / 0.7f : s.zoom * 0.7f;
  const float oldOffsetX = s.offsetX, oldOffsetY = s.offsetY;
  s.offsetX = oldOffsetX * s.zoom / oldZoom;
  s.offsetY = oldOffsetY * s.zoom / oldZoom;
  int mx = 0, my = 0;
  if (!locateCentre(true, mx, my)) return;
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

float worldToScreenX(float x) { return (x + settings.offsetX) * settings.zoom; }
float worldToScreenY(float y) { return (y + settings.offsetY) * settings.zoom; }
float screenToWorldX(float x) { return x / settings.zoom - settings.offsetX; }
float screenToWorldY(float y) { return y / settings.zoom - settings.offsetY; }
// lrint rounds halves to even in the default rounding mode, as the mapping asks.
int pixelX(float x) {
  const float v = worldToScreenX(x);
  return v > -1.0e9f && v < 1.0e9f ? static_cast<int>(std::lrint(v)) : clampPixel(static_cast<double>(v));
}
int pixelY(float y) {
  const float v = worldToScreenY(y);
  return v > -1.0e9f && v < 1.0e9f ? static_cast<int>(std::lrint(v)) : clampPixel(static_cast<double>(v));
}

Extents computeExtents(const std::string& code) {
  const auto& s = settings;
  const bool fromFirst = code == "ZW" || code == "ZI" || code == "ZO";
  Extents e;
  const int ls = fromFirst ? 1 : firstVisibleOrNot(db::lines.layer, s.lineCount);
  if (ls >= 1 && s.lineCount > 0) {
    auto& L = db::lines;
    e.xMin = std::min(L.x1[ls], L.x2[ls]);
    e.xMax = std::max(L.x1[ls], L.x2[ls]);
    e.yMin = std::min(L.y1[ls], L.y2[ls]);
    e.yMax = std::max(L.y1[ls], L.y2[ls]);
    widen(L.x1, ls, s.lineCount, e.xMin, e.xMax);
    widen(L.x2, ls, s.lineCount, e.xMin, e.xMax);
    widen(L.y1, ls, s.lineCount, e.yMin, e.yMax);
    widen(L.y2, ls, s.lineCount, e.yMin, e.yMax);
  }
  if (s.textStrokeCount > 0) {
    if (s.sharedBuffer) memory::swapSets(1);
    const bool shared = s.sharedBuffer == db::kTrue;
    const auto& lx1 = shared ? db::lines.x1 : db::strokes.x1;
    const auto& lx2 = shared ? db::lines.x2 : db::strokes.x2;
    const auto& ly1 = shared ? db::lines.y1 : db::strokes.y1;
    const auto& ly2 = shared ? db::lines.y2 : db::strokes.y2;
    const auto& layer = shared ? db::lines.layer : db::strokes.layer;
    int ts = fromFirst ? 1 : firstVisibleOrNot(layer, s.textStrokeCount);
    if (ts == 0 && !shared) ts = 1;  // all strokes hidden: they still count
    if (ts >= 1) {
      widen(lx1, ts, s.textStrokeCount, e.xMin, e.xMax);
      widen(lx2, ts, s.textStrokeCount, e.xMin, e.xMax);
      widen(ly1, ts, s.textStrokeCount, e.yMin, e.yMax);
      widen(ly2, ts, s.textStrokeCount, e.yMin, e.yMax);
    }
    if (s.sharedBuffer) memory::swapSets(2);
  }
  const int cs = fromFirst ? 1 : firstVisibleOrNot(db::circles.layer, s.circleCount);
  if (cs >= 1)
    for (int i = cs; i <= s.circleCount; ++i) {
      const float cx = db::circles.cx[i], cy = db::circles.cy[i], r = db::circles.radius[i];
      e.xMin = std::min(e.xMin, cx - r);
      e.xMax = std::max(e.xMax, cx + r);
      e.yMin = std::min(e.yMin, cy - r);
      e.yMax = std::max(e.yMax, cy + r);
    }
  return e;
}

bool withinPixelRange(const Extents& e) {
  // An empty drawing cannot leave the pixel range, whatever its placeholder extents say.
  const auto& s = settings;
  if (s.lineCount == 0 && s.textStrokeCount == 0 && s.circleCount == 0) return true;
  auto ok = [](float v) { return std::fabs(v) <= 32000.0f; };
  return ok(worldToScreenX(e.xMin)) && ok(worldToScreenX(e.xMax)) && ok(worldToScreenY(e.yMin) - 14.0f) &&
         ok(worldToScreenY(e.yMax) - 14.0f);
}

void saveView() {
  auto& s = settings;
  s.previousZoom = s.zoom;
  s.previousOffsetX = s.offsetX;
  s.previousOffsetY = s.offsetY;
}

void restoreView() {
  auto& s = settings;
  s.zoom = s.previousZoom;
  s.offsetX = s.previousOffsetX;
  s.offsetY = s.previousOffsetY;
}

void paintEntities() {
  const auto& s = settings;
  d::setWriteMode(d::WriteMode::Replace);
  d::setPenSize(1);
  // Inside the drawing-area viewport rows count from screen row 14.
  const auto& L = db::lines;
  for (int i = 1; i <= s.lineCount; ++i) {
    if (!(L.layer[i] > 0)) continue;
    d::line(pixelX(L.x1[i]), pixelY(L.y1[i]) - 14, pixelX(L.x2[i]), pixelY(L.y2[i]) - 14, db::attrColour(L.attr[i]),
            db::attrLineType(L.attr[i]));
  }
  if (s.textStrokeCount > 0) {
    if (s.sharedBuffer) memory::swapSets(1);
    const bool shared = s.sharedBuffer == db::kTrue;
    const auto& x1 = shared ? L.x1 : db::strokes.x1;
    const auto& y1 = shared ? L.y1 : db::strokes.y1;
    const auto& x2 = shared ? L.x2 : db::strokes.x2;
    const auto& y2 = shared ? L.y2 : db::strokes.y2;
    const auto& layer = shared ? L.layer : db::strokes.layer;
    for (int i = 1; i <= s.textStrokeCount; ++i)
      if (layer[i] > 0) d::line(pixelX(x1[i]), pixelY(y1[i]) - 14, pixelX(x2[i]), pixelY(y2[i]) - 14, 7, 0);
    if (s.sharedBuffer) memory::swapSets(2);
  }
  const auto& C = db::circles;
  for (int i = 1; i <= s.circleCount; ++i) {
    if (C.layer[i] <= 0) continue;
    const int cx = pixelX(C.cx[i]), cy = pixelY(C.cy[i]) - 14;
    // The radius is scaled in single precision before it is rounded, as every mapped value is.
    d::circle(cx, cy, clampPixel(static_cast<double>(C.radius[i] * s.zoom)), 7);
    d::pixel(cx, cy, 7);
  }
}

void drawLineSlot(int slot, int colour, int lineType) {
  const auto& L = db::lines;
  if (slot < 1 || slot >= static_cast<int>(L.x1.size())) return;
  d::line(pixelX(L.x1[slot]), pixelY(L.y1[slot]), pixelX(L.x2[slot]), pixelY(L.y2[slot]), colour, lineType);
}

void fitToExtents(const Extents& e) {
  auto& s = settings;
  float dx = e.xMax - e.xMin;
  if (dx == 0) dx = 1.0f;
  s.zoom = std::fabs(static_cast<float>(s.drawRight) / dx);
  const float dy = e.yMax - e.yMin;
  if (dy != 0 && static_cast<float>(s.drawBottom - 14) / dy < s.zoom)
    s.zoom = std::fabs(static_cast<float>(s.drawBottom - 14) / dy);
  s.zoom = s.zoom * 0.98f;
  if (!std::isfinite(s.zoom) || s.zoom == 0) s.zoom = 1;  // extents a damaged file gave
  s.offsetX = (static_cast<float>(s.drawRight) * 0.5f - (e.xMax + e.xMin) * s.zoom * 0.5f) / s.zoom;
  s.offsetY = (static_cast<float>(s.drawBottom + 14) * 0.5f - (e.yMax + e.yMin) * s.zoom * 0.5f) / s.zoom;
  if (!std::isfinite(s.offsetX) || !std::isfinite(s.offsetY)) s.offsetX = s.offsetY = 0;
}

void zoomAllFit(const std::string& code) {
  auto& s = settings;
  d::text(10, s.commandLineY + 33, "Checking size", 15);
  saveView();
  const Extents e = computeExtents(code);
  fitToExtents(e);
  if (!withinPixelRange(e)) {
    restoreView();
    input::beepShort();
  }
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
  if (s.lineCount == 0 && s.textStrokeCount == 0 && s.circleCount == 0) {
    input::clearMessageArea();
    return;
  }
  zoomAllFit("ZA");
}

void zoomWindow() {
  auto& s = settings;
  linetool::breakChain(false);
  saveView();
  int x1, y1, x2, y2;
  if (!box::locateBox(true, x1, y1, x2, y2)) {
    commands::cancel();
    return;
  }
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  float wx1 = static_cast<float>(x1) / s.zoom, wx2 = static_cast<float>(x2) / s.zoom;
  float wy1 = static_cast<float>(y1) / s.zoom, wy2 = static_cast<float>(y2) / s.zoom;
  if (wx2 - wx1 == 0 || wy2 - wy1 == 0) {
    menus::regenerateScreen("ZW");
    return;
  }
  s.zoom = static_cast<float>(s.drawRight) / (wx2 - wx1);
  if (static_cast<float>(s.drawBottom - 14) / (wy2 - wy1) < s.zoom)
    s.zoom = static_cast<float>(s.drawBottom - 14) / (wy2 - wy1);
  s.zoom = s.zoom * 0.98f;
  wx1 -= s.previousOffsetX;
  wx2 -= s.previousOffsetX;
  wy1 -= s.previousOffsetY;
  wy2 -= s.previousOffsetY;
  s.offsetX = (static_cast<float>(s.drawRight) * 0.5f - (wx1 + wx2) * s.zoom * 0.5f) / s.zoom;
  s.offsetY = (static_cast<float>(s.drawBottom + 14) * 0.5f - (wy1 + wy2) * s.zoom * 0.5f) / s.zoom;
  if (!withinPixelRange(computeExtents("ZW"))) {
    // Nothing is repainted after a refusal, so the window's rubber box is taken away here.
    box::rubberBox(x1, y1, x2, y2);
    zoomRefused();
    return;
  }
  menus::regenerateScreen("ZW");
  input::clearMessageArea();
}

void zoomLast() {
  auto& s = settings;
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
  s.offsetX = static_cast<float>(s.drawRight) / s.zoom * 0.5f - static_cast<float>(mx) / s.zoom + s.offsetX;
  s.offsetY = static_cast<float>(s.drawBottom) / s.zoom * 0.5f - static_cast<float>(my) / s.zoom + s.offsetY;
  menus::regenerateScreen("PA");
}

void redraw() { menus::regenerateScreen("RD"); }
void regen() { menus::regenerateScreen("RG"); }

}  // namespace view

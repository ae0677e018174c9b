// View mapping, extents, the 16-bit pixel range guard, the repaint and the fit of a view to extents.
#include "core/view.h"

#include <algorithm>
#include <cmath>

#include "core/database.h"
#include "core/numbertext.h"
#include "platform/display.h"

namespace view {
namespace {
namespace d = platform::display;
using db::settings;

// Maps world coordinates to screen pixels, measures the drawing's extents, fits a view to them and
// paints the stored lines, text strokes and circles. Zoom and offsets live in the shared settings,
// so a change made by fitToExtents or restoreView affects each later mapping. Mapped values are
// rounded halves to even and clamped before they reach the display calls. Painting subtracts the
// top of the drawing area from rows, and so relies on the matching viewport being set first.
int clampPixel(double v) {
  // Far beyond any screen, but small enough that the line clipper's arithmetic stays exact.
  constexpr double kLimit = 1.0e9;
  // NaN compares false with 0, so it goes to the positive limit together with positive infinity.
  if (!std::isfinite(v)) return v < 0 ? static_cast<int>(-kLimit) : static_cast<int>(kLimit);
  return numbertext::roundEven(std::clamp(v, -kLimit, kLimit));
}

// Minimum and maximum of a column over slots first..last.
void widen(const db::FloatColumn& column, int first, int last, float& lo, float& hi) {
  if (first > last) return;
  const auto [mn, mx] = std::minmax_element(column.begin() + first, column.begin() + last + 1);
  lo = std::min(lo, *mn);
  hi = std::max(hi, *mx);
}

// Halves to even, as nearbyint rounds in the default rounding mode, for |v| below 2^51: adding and
// taking off 1.5 * 2^52 leaves no bits below the unit.  The repaint rounds six values a line, and
// a call into libm for each was a fifth of its time.
inline double nearestEven(double v) {
  constexpr double kShift = 6755399441055744.0;
  return (v + kShift) - kShift;
}

// A mapped coordinate to its pixel, as pixelX and pixelY round it.
inline int mappedPixel(float v) {
  return v > -1.0e9f && v < 1.0e9f ? static_cast<int>(nearestEven(v)) : clampPixel(static_cast<double>(v));
}

// A line's colour and line type from its attribute, as db::attrColour and db::attrLineType give them.
struct Look {
  int colour, lineType;
};
inline Look lookOf(float attr) {
  if (attr >= 0.0f && attr < 1.0e7f) {
    const double whole = static_cast<double>(static_cast<long>(attr));  // the floor of a non-negative value
    return {static_cast<int>(nearestEven(attr)), static_cast<int>(nearestEven((static_cast<double>(attr) - whole) * 1000.0))};
  }
  return {db::attrColour(attr), db::attrLineType(attr)};
}

template <typename Layer>
int firstVisibleOrNot(const db::Column<Layer>& layer, int count) {
  for (int i = 1; i <= count; ++i)
    if (layer[static_cast<std::size_t>(i)] >= 0) return i;
  return 0;
}

}  // namespace

// The offset is added before scaling, so offsets are in world units. With offset 10 and zoom 2,
// world 5 maps to 30, and the inverse gives 30 / 2 - 10 = 5. The inverses divide by zoom, which
// must therefore not be 0.
float worldToScreenX(float x) { return (x + settings.offsetX) * settings.zoom; }
float worldToScreenY(float y) { return (y + settings.offsetY) * settings.zoom; }
float screenToWorldX(float x) { return x / settings.zoom - settings.offsetX; }
float screenToWorldY(float y) { return y / settings.zoom - settings.offsetY; }
// lrint rounds halves to even in the default rounding mode, as every mapped value is rounded.
int pixelX(float x) {
  const float v = worldToScreenX(x);
  // The range test is false for NaN as well, so NaN and huge values take the clampPixel path and
  // lrint sees just values that fit an int.
  return v > -1.0e9f && v < 1.0e9f ? static_cast<int>(std::lrint(v)) : clampPixel(static_cast<double>(v));
}
int pixelY(float y) {
  const float v = worldToScreenY(y);
  return v > -1.0e9f && v < 1.0e9f ? static_cast<int>(std::lrint(v)) : clampPixel(static_cast<double>(v));
}

Extents computeExtents(const std::string& code) {
  const auto& s = settings;
  // These three codes measure from slot 1, hidden entities included. Other codes start at the
  // first slot whose layer is not negative, but hidden slots after that one still count.
  const bool fromFirst = code == "ZW" || code == "ZI" || code == "ZO";
  Extents e;
  const int ls = fromFirst ? 1 : firstVisibleOrNot(db::lines.layer, s.lineCount);
  if (ls >= 1 && s.lineCount > 0) {
    auto& L = db::lines;
    // The first line replaces the placeholder extents outright, so 32000 and 0 do not survive into
    // a drawing that has lines. Text strokes and circles merely widen what they find.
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
    const bool shared = s.sharedBuffer == db::kTrue;
    const db::StrokeColumns t;
    int ts = fromFirst ? 1 : firstVisibleOrNot(t.layer, s.textStrokeCount);
    if (ts == 0 && !shared) ts = 1;  // all strokes hidden: they still count
    if (ts >= 1) {
      widen(t.x1, ts, s.textStrokeCount, e.xMin, e.xMax);
      widen(t.x2, ts, s.textStrokeCount, e.xMin, e.xMax);
      widen(t.y1, ts, s.textStrokeCount, e.yMin, e.yMax);
      widen(t.y2, ts, s.textStrokeCount, e.yMin, e.yMax);
    }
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
  // Rows are tested after taking off kDrawTop because paintEntities passes them that way: a screen
  // row of 32010 is drawn at 31996 and still passes.
  auto ok = [](float v) { return std::fabs(v) <= 32000.0f; };
  return ok(worldToScreenX(e.xMin)) && ok(worldToScreenX(e.xMax)) && ok(worldToScreenY(e.yMin) - static_cast<float>(kDrawTop)) &&
         ok(worldToScreenY(e.yMax) - static_cast<float>(kDrawTop));
}

// There is one saved view, so a second save replaces the first. Restoring copies it back without
// swapping, and a repeated restore changes nothing more.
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
  // The view read once; each end mapped as worldToScreenX/Y and pixelX/Y map it, in single precision.
  const float offsetX = s.offsetX, offsetY = s.offsetY, zoom = s.zoom;
  const auto px = [=](float x) { return mappedPixel((x + offsetX) * zoom); };
  // Inside the drawing-area viewport rows count from screen row kDrawTop.
  const auto py = [=](float y) { return mappedPixel((y + offsetY) * zoom) - kDrawTop; };
  const auto& L = db::lines;
  float lastAttr = -1.0f;
  Look look = lookOf(lastAttr);
  for (int i = 1; i <= s.lineCount; ++i) {
    if (!(L.layer[i] > 0)) continue;
    // Neighbouring lines mostly share their attribute: its decoding is kept from one to the next.
    if (L.attr[i] != lastAttr) {
      lastAttr = L.attr[i];
      look = lookOf(lastAttr);
    }
    d::line(px(L.x1[i]), py(L.y1[i]), px(L.x2[i]), py(L.y2[i]), look.colour, look.lineType);
  }
  if (s.textStrokeCount > 0) {
    const db::StrokeColumns t;
    for (int i = 1; i <= s.textStrokeCount; ++i)
      if (t.layer[i] > 0) d::line(px(t.x1[i]), py(t.y1[i]), px(t.x2[i]), py(t.y2[i]), 7, 0);
  }
  const auto& C = db::circles;
  for (int i = 1; i <= s.circleCount; ++i) {
    if (C.layer[i] <= 0) continue;
    const int cx = px(C.cx[i]), cy = py(C.cy[i]);
    // The radius is scaled in single precision before it is rounded, as every mapped value is.
    d::circle(cx, cy, clampPixel(static_cast<double>(C.radius[i] * s.zoom)), 7);
    d::pixel(cx, cy, 7);
  }
}

void drawLineSlot(int slot, int colour, int lineType) {
  const auto& L = db::lines;
  // The bound is the column's size, not lineCount, which keeps the indexing valid for whatever
  // slot number comes in, including 0. Rows keep their full screen value here, unlike in
  // paintEntities.
  if (slot < 1 || slot >= static_cast<int>(L.x1.size())) return;
  d::line(pixelX(L.x1[slot]), pixelY(L.y1[slot]), pixelX(L.x2[slot]), pixelY(L.y2[slot]), colour, lineType);
}

void fitToExtents(const Extents& e, float shiftX, float shiftY) {
  auto& s = settings;
  float dx = e.xMax - e.xMin;
  if (dx == 0) dx = 1.0f;
  // The smaller of the two scales wins so that both directions fit. With drawRight 600, drawBottom
  // 314 and extents 100 by 100, the width gives 6, the height gives 300 / 100 = 3, and the margin
  // leaves 2.94. A width of 0 counts as 1, and a height of 0 leaves the width's scale.
  s.zoom = std::fabs(static_cast<float>(s.drawRight) / dx);
  const float dy = e.yMax - e.yMin;
  if (dy != 0 && static_cast<float>(s.drawBottom - kDrawTop) / dy < s.zoom)
    s.zoom = std::fabs(static_cast<float>(s.drawBottom - kDrawTop) / dy);
  s.zoom = s.zoom * 0.98f;
  if (!std::isfinite(s.zoom) || s.zoom == 0) s.zoom = 1;  // extents a damaged file gave
  const float xMin = e.xMin - shiftX, xMax = e.xMax - shiftX, yMin = e.yMin - shiftY, yMax = e.yMax - shiftY;
  // Solves the mapping for the offset that puts the extents' midpoint at the middle of the drawing
  // area. The vertical middle is (drawBottom + kDrawTop) / 2, since the area starts below the menu
  // bar.
  s.offsetX = (static_cast<float>(s.drawRight) * 0.5f - (xMax + xMin) * s.zoom * 0.5f) / s.zoom;
  s.offsetY = (static_cast<float>(s.drawBottom + kDrawTop) * 0.5f - (yMax + yMin) * s.zoom * 0.5f) / s.zoom;
  if (!std::isfinite(s.offsetX) || !std::isfinite(s.offsetY)) s.offsetX = s.offsetY = 0;
}

void clipToDrawingArea() { d::setClipKeepOrigin(0, kDrawTop, settings.drawRight, settings.drawBottom); }

void setDrawingViewport() { d::setClip(0, kDrawTop, settings.drawRight, settings.drawBottom); }

}  // namespace view

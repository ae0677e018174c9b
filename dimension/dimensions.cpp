// Linear and angular dimensions and their settings.
#include "dimension/dimensions.h"

#include <cmath>
#include <cstdint>

#include "core/database.h"
#include "core/numbertext.h"
#include "core/view.h"
#include "dimension/measure.h"
#include "draw/arrow.h"
#include "draw/pointentry.h"
#include "draw/pointpairs.h"
#include "draw/shapes.h"
#include "input/commandline.h"
#include "input/pick.h"
#include "input/pointer.h"
#include "input/typedentry.h"
#include "platform/display.h"
#include "text/placetext.h"
#include "ui/menus.h"
#include "ui/statusfields.h"

namespace dimension {
namespace {
namespace d = platform::display;
using db::settings;
using numbertext::formatNumber;

// Measures, previews and stores linear and angular dimensions, and runs the small commands that
// change their settings. For a linear one, two points and a placement point go through
// buildLinear, which computes the geometry without storing it; the same geometry feeds the XOR
// preview and then the stored lines, circles and text. The current settings are read into a Shape,
// so a preview can be taken away with the values it was drawn with. Text size and angle in the
// settings are changed temporarily while text is placed, and the commands put them back before
// they end. Cumulative mode repeats a command from its first point or leg.
constexpr float kAdvance = 7.6f;       // one character of dimension text, in glyph units at width 1
constexpr float kLineDrop = 2.5f;      // what placeText adds below the located point
constexpr float kRadiansPerDegree = 3.14159265f / 180.0f;
constexpr float kOverflow = 32000.0f;
constexpr int kColour = 7;
constexpr int kBandColour = 14;
constexpr int kDashed = 204;
const char* const kPlacementPrompt = "Locate placement of dimension";
const char* const kFitPrompt = "Locate text placement or F to fit";

bool sameTenThousandth(float a, float b) {
  // Compares by truncated cell, not by distance: 1.00002 and 1.00008 both give 10000 and match,
  // while two values on either side of a cell boundary differ however close they are.
  return std::floor(static_cast<double>(a) * 10000.0) == std::floor(static_cast<double>(b) * 10000.0);
}

// One extension line's two coordinates across the dimension line: the near end (toward the measured
// point) and the far end (A beyond the dimension line, away from the point).
void extensionEnds(float dimension, float point, float toward, float away, bool stretch, float& nearEnd,
                   float& farEnd) {
  // With the dimension line at 50, the point at 10, toward 4 and away 2, stretching gives 14 to
  // 52, nearly the whole way from the point. Without it the line is a short stub from 46 to 52.
  if (dimension > point) {
    nearEnd = stretch ? point + toward : dimension - toward;
    farEnd = dimension + away;
  } else if (dimension < point) {
    nearEnd = stretch ? point - toward : dimension + toward;
    farEnd = dimension - away;
  } else {
    // The dimension line runs through the point: nothing to extend, a line of no length at its end.
    nearEnd = farEnd = dimension;
  }
}

// The two ends have separate centres because a stretched extension line starts near the measured
// point but ends near the dimension line, and each end must turn about the place it was laid out
// from.
Segment rotated(const Segment& s, float cx1, float cy1, float cx2, float cy2, float g) {
  Segment r;
  arrow::rotatePoint(cx1, cy1, s.x1, s.y1, r.x1, r.y1, g);
  arrow::rotatePoint(cx2, cy2, s.x2, s.y2, r.x2, r.y2, g);
  return r;
}

}  // namespace

// Takes a copy of the settings that shape a dimension. Callers keep it while commands may change
// the settings, so this has to be called again whenever current values are wanted.
Shape currentShape() {
  const auto& s = settings;
  Shape shape;
  shape.u = s.textSize;
  shape.w = s.textWidthFactor;
  shape.away = s.extendAway;
  shape.toward = s.extendToward;
  shape.stretch = s.extendStretch == db::kTrue;
  shape.rotateY = s.rotateYDimText == db::kTrue;
  shape.arrowType = s.arrowType;
  shape.placement = s.dimTextPlacement;
  return shape;
}

Linear buildLinear(const std::string& code, float x1, float y1, float x2, float y2, float mx, float my,
                   const Shape& shape) {
  Linear r;
  const float u = shape.u;
  // The extension distances are multiples of the text size, so with u = 3 a toward setting of 2
  // leaves 6 world units.
  const float T = shape.toward * u, A = shape.away * u;
  // Sorting by x makes x2 - x1 positive for the aligned case, and makes the first end the left one
  // for DX. The DY branches reorder the points by y afterwards.
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  // DA is the one code that may change: points with matching x become DY, points with matching y
  // become DX. Coinciding points become DY because x is tested first, so the aligned branch never
  // divides by zero. DX and DY are set back to the code that was asked for.
  r.code = code;
  if (sameTenThousandth(x1, x2))
    r.code = "DY";
  else if (sameTenThousandth(y1, y2))
    r.code = "DX";
  if (code != "DA") r.code = code;
  const bool dy = r.code == "DY", da = r.code == "DA";
  Segment& D = r.d;

  if (r.code == "DX") {
    D = {x1, my, x2, my};
  } else if (dy && shape.rotateY) {
    // The line runs from the larger y to the smaller, upward on the screen, which is the direction
    // the rotated text reads. The measured points are swapped with it so that the first point
    // still belongs to the first end.
    D = {mx, y1, mx, y2};
    if (D.y1 < D.y2) {
      std::swap(D.y1, D.y2);
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
  } else if (dy) {
    if (y1 > y2) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    // Horizontal text sits in a gap of 12u about the middle. With y from 0 to 100 and u = 1, m is
    // 50, the first half runs from 44 to 0, and D runs from 100 to 56.
    const float m = (y1 + y2) / 2;
    r.middleY = m;
    Segment half{mx, y1, mx, m - 6 * u};
    if (half.y1 < half.y2) {
      std::swap(half.x1, half.x2);
      std::swap(half.y1, half.y2);
    }
    r.dimensionLines.push_back(half);
    D = {mx, m + 6 * u, mx, y2};
    if (D.y1 < D.y2) {
      std::swap(D.y1, D.y2);
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
  } else {
    // World y grows downward, so y1 - y2 makes the angle positive for a line that rises to the
    // right. With the points sorted by x it stays between -90 and 90 degrees.
    r.g = std::atan((y1 - y2) / (x2 - x1)) / kRadiansPerDegree;
    const float nx = std::sin(r.g * kRadiansPerDegree), ny = std::cos(r.g * kRadiansPerDegree);
    // The vector (nx, ny) is square to the measured line, and s is the signed distance of the
    // placement point along it. For points (0,0) and (10,10) with placement (0,10), g is -45, s is
    // about 7.07, and D runs from (-5,5) to (5,15), parallel to the measured line.
    const float s = (mx - x1) * nx + (my - y1) * ny;
    D = {x1 + s * nx, y1 + s * ny, x2 + s * nx, y2 + s * ny};
  }
  // D is pushed last. storePieces relies on that to recognise it, and spotFor uses the number of
  // entries to tell the single line from the split one.
  r.dimensionLines.push_back(D);
  // The points are returned in their new order, because a cumulative chain takes its next first
  // point from here.
  r.x1 = x1;
  r.y1 = y1;
  r.x2 = x2;
  r.y2 = y2;

  // Extension lines.
  float nearEnd = 0, farEnd = 0;
  if (dy) {
    extensionEnds(D.x1, x1, T, A, shape.stretch, nearEnd, farEnd);
    r.extension1 = {nearEnd, y1, farEnd, y1};
    extensionEnds(D.x2, x2, T, A, shape.stretch, nearEnd, farEnd);
    r.extension2 = {nearEnd, y2, farEnd, y2};
  } else {
    // DX and DA share this step: the extension lines are first laid out vertically, comparing y
    // alone. For DA they are then turned by g, the near end about the measured point when
    // stretched and otherwise about the end of D.
    extensionEnds(D.y1, y1, T, A, shape.stretch, nearEnd, farEnd);
    r.extension1 = {shape.stretch ? x1 : D.x1, nearEnd, D.x1, farEnd};
    extensionEnds(D.y2, y2, T, A, shape.stretch, nearEnd, farEnd);
    r.extension2 = {shape.stretch ? x2 : D.x2, nearEnd, D.x2, farEnd};
    if (da) {
      r.extension1 = shape.stretch ? rotated(r.extension1, x1, y1, D.x1, D.y1, r.g)
                                   : rotated(r.extension1, D.x1, D.y1, D.x1, D.y1, r.g);
      r.extension2 = shape.stretch ? rotated(r.extension2, x2, y2, D.x2, D.y2, r.g)
                                   : rotated(r.extension2, D.x2, D.y2, D.x2, D.y2, r.g);
    }
  }

  // Terminators: each arm starts at its end of D and reaches out to the point of the table.
  if (shape.arrowType == 1 || shape.arrowType == 2) {
    struct Arm {
      float dx, dy;
    };
    Arm a1, b1, a2, b2;
    if (shape.arrowType == 2) {
      // The two arms of a slash leave the same point in opposite directions, so together they form
      // one diagonal stroke 12u wide and 12u high.
      a1 = {6, -6}, b1 = {-6, 6}, a2 = {6, -6}, b2 = {-6, 6};
    } else if (dy) {
      a1 = {-2, 6}, b1 = {2, 6}, a2 = {-2, -6}, b2 = {2, -6};
    } else {
      // For DX and DA the arms reach inward from both ends, 6u along the line and 2u to either
      // side. With u = 1 and the first end at (0,50), they end at (6,48) and (6,52).
      a1 = {6, -2}, b1 = {6, 2}, a2 = {-6, -2}, b2 = {-6, 2};
    }
    // DY with horizontal text: the first end's arrow, and the first arm of its slash, stand at the upper
    // measured point, the outer end of the first half.
    const bool split = dy && !shape.rotateY;
    const float firstAY = split ? y2 : D.y1;
    const float firstBY = split && shape.arrowType == 1 ? y2 : D.y1;
    Segment arms[4] = {{D.x1, firstAY, D.x1 + a1.dx * u, firstAY + a1.dy * u},
                       {D.x1, firstBY, D.x1 + b1.dx * u, firstBY + b1.dy * u},
                       {D.x2, D.y2, D.x2 + a2.dx * u, D.y2 + a2.dy * u},
                       {D.x2, D.y2, D.x2 + b2.dx * u, D.y2 + b2.dy * u}};
    for (int k = 0; k < 4; ++k) {
      Segment arm = arms[k];
      if (da) {
        // Arms 0 and 1 belong to the first end of D, and 2 and 3 to the second. An arm starts at
        // its centre of rotation, so just its outer point has to be turned.
        const float cx = k < 2 ? D.x1 : D.x2, cy = k < 2 ? D.y1 : D.y2;
        arrow::rotatePoint(cx, cy, arm.x2, arm.y2, arm.x2, arm.y2, r.g);
      }
      r.terminators.push_back(arm);
    }
  }
  // Circles are merely flagged here, and their size is chosen when they are stored. Arrow type 0
  // leaves both the flag and the terminator list empty.
  r.circles = shape.arrowType == 3;
  return r;
}

namespace {

TextSpot spotFor(const Linear& dim, int n, float u, float w, int placement, float offsetU) {
  TextSpot t;
  const Segment& D = dim.d;
  const float advance = kAdvance * w * u;
  const float half = static_cast<float>(n) * kAdvance / 2 * w * u;
  const float length = static_cast<float>(n) * advance;
  // Draws the two guide lines that stand for the text, 4u and 12u off the dimension line. The
  // along vector is the reading direction and the up vector points to the side the text stands on.
  auto band = [&](float sx, float sy, float alongX, float alongY, float upX, float upY) {
    for (int k = 0; k < 2; ++k) {
      const float off = (k == 0 ? 4 : 12) * u;
      t.band[k] = {sx + off * upX, sy + off * upY, sx + off * upX + length * alongX, sy + off * upY + length * alongY};
    }
  };
  if (dim.code == "DX") {
    const float mid = (D.x1 + D.x2) / 2;
    // Left placement starts one character in from the first end, centre splits the rest evenly,
    // and right ends flush with the second end. With D from 0 to 100, five characters and u = w =
    // 1, half is 19 and the starts are 7.6, 31 and 62.
    const float sx = placement < 0 ? D.x1 + advance : placement == 0 ? mid - half : D.x2 - 2 * half;
    t.x = sx;
    t.y = D.y2 - 2 * offsetU;
    // Text that starts before the line does is too long for it. On a line from 0 to 30 the same
    // five characters, centred, would start at 15 - 19 = -4. Left placement starts inside the line
    // and so never raises the check here.
    t.fitCheck = t.x < D.x1;
    band(sx, D.y2, 1, 0, 0, -1);
  } else if (dim.code == "DY" && dim.dimensionLines.size() == 1) {
    const float mid = (D.y1 + D.y2) / 2;
    // Same three choices as for DX, but the text reads upward, so moving along it lowers y and the
    // signs are reversed. The fit check therefore looks for a start greater than D.y1.
    const float sy = placement < 0 ? D.y1 - advance : placement == 0 ? mid + half : D.y2 + 2 * half;
    t.x = D.x1 - 2 * offsetU;
    t.y = sy;
    t.angle = 90;
    t.fitCheck = t.y > D.y1;
    band(D.x1, sy, 0, -1, -1, 0);
  } else if (dim.code == "DY") {
    const float m = dim.middleY;
    // Centred across the line in the gap that buildLinear left open, so neither the placement
    // setting nor offsetU has any effect in this branch.
    t.x = D.x1 - half;
    t.y = m + 6.5f * u;
    t.band[0] = {D.x1 - half, m + 4 * u, D.x1 + half, m + 4 * u};
    t.band[1] = {D.x1 - half, m - 4 * u, D.x1 + half, m - 4 * u};
  } else {
    const float rad = dim.g * kRadiansPerDegree;
    // Unit vectors for the reading direction and for the side the text stands on, with y growing
    // downward. At g = 0 they are (1,0) and (0,-1), the same pair the DX branch passes.
    const float dx = std::cos(rad), dyy = -std::sin(rad);
    const float upX = -std::sin(rad), upY = -std::cos(rad);
    float sx, sy;
    if (placement < 0) {
      sx = D.x1 + advance * dx;
      sy = D.y1 + advance * dyy;
    } else if (placement == 0) {
      sx = (D.x1 + D.x2) / 2 - half * dx;
      sy = (D.y1 + D.y2) / 2 - half * dyy;
    } else {
      sx = D.x2 - 2 * half * dx;
      sy = D.y2 - 2 * half * dyy;
    }
    t.x = sx + 2 * offsetU * upX;
    t.y = sy + 2 * offsetU * upY;
    t.angle = dim.g;
    t.fitCheck = t.x < D.x1;
    band(sx, sy, dx, dyy, upX, upY);
  }
  return t;
}

}  // namespace

TextSpot textSpot(const Linear& dim, int n, const Shape& shape) {
  return spotFor(dim, n, shape.u, shape.w, shape.placement, shape.u);
}

float fitSize(const Linear& dim, int n, const Shape& shape) {
  const float length = std::hypot(dim.d.x2 - dim.d.x1, dim.d.y2 - dim.d.y1);
  return length / (static_cast<float>(n + 1) * kAdvance * shape.w);
}

// Passes 0 as the placement, so fitted text is centred whatever side the settings name, and the
// spare width is shared between the two ends.
TextSpot fittedSpot(const Linear& dim, int n, const Shape& shape, float newSize) {
  // The offset from the line keeps the old size's 2u for DX and DY; DA's is the new size's.
  return spotFor(dim, n, newSize, shape.w, 0, dim.code == "DA" ? newSize : shape.u);
}

namespace {

// ---- drawing ----

void xorLine(const Segment& s, int colour, int pattern) {
  d::line(view::pixelX(s.x1), view::pixelY(s.y1), view::pixelX(s.x2), view::pixelY(s.y2), colour, pattern);
}

// What the placement preview was drawn with, so that drawing it again takes it away.
struct Preview {
  bool shown = false;
  int screenX = 0, screenY = 0;  // the pointer it followed
  float mx = 0, my = 0;          // the placement point, world units
  Shape shape;
};

// Drawing in XOR means a second call with the same arguments removes the first. That holds while
// the points, n, the Preview and the view mapping are unchanged, so the caller has to erase before
// altering any of them. The write mode is put back and the clip reset at the end.
void drawPreview(const std::string& code, const TwoPoints& p, const Preview& v, int n) {
  auto& s = settings;
  const db::Flag changed = s.drawingChanged;
  const Linear dim = buildLinear(code, p.x1, p.y1, p.x2, p.y2, v.mx, v.my, v.shape);
  s.drawingChanged = changed;  // a preview changes nothing
  const TextSpot spot = textSpot(dim, n, v.shape);
  const auto mode = d::writeMode();
  d::setWriteMode(d::WriteMode::Xor);
  view::clipToDrawingArea();
  for (const Segment& line : dim.dimensionLines) xorLine(line, kColour, 0);
  xorLine(dim.extension1, kColour, 0);
  xorLine(dim.extension2, kColour, 0);
  // Empty text has no guide lines. The count must be the same when erasing, or the guides would be
  // left behind.
  if (n > 0) {
    xorLine(spot.band[0], kBandColour, kDashed);
    xorLine(spot.band[1], kBandColour, kDashed);
  }
  d::resetClip();
  d::setWriteMode(mode);
}

// Lists the commands after which locatePlacement treats the old preview as already gone from the
// screen. Erasing it by XOR after such a redraw would paint it instead.
bool isViewCommand(const std::string& code) {
  for (const char* c : {"RD", "PA", "RG", "ZA", "ZW", "ZL", "ZI", "ZO"})
    if (code == c) return true;
  return false;
}

void showTitle(const std::string& code) {
  const commands::Command* c = commands::findCommand(code);
  input::showCommandLine(code + (c ? c->title : ""));
}

// Step 4 and 5 of a pass: the preview follows the pointer until a click gives the placement point M.
// Keys go to the dispatcher as at the command line.  False when Escape ended it, the preview gone.
bool locatePlacement(const std::string& code, const std::string& titleCode, const TwoPoints& points, int n,
                     float& mx, float& my) {
  auto& s = settings;
  auto& ptr = input::pointer;
  input::showPrompt(kPlacementPrompt);
  input::limitPointerToDrawingArea();
  s.buttonState = 0;
  ptr.typedPointPending = db::kFalse;
  input::clearSnap();
  Preview v;
  bool pending = true;  // a preview is to be drawn at the next poll
  auto place = [&](int x, int y) {
    v.screenX = x;
    v.screenY = y;
    v.mx = view::screenToWorldX(static_cast<float>(x));
    v.my = view::screenToWorldY(static_cast<float>(y));
    v.shape = currentShape();
    drawPreview(code, points, v, n);
    v.shown = true;
  };
  auto erase = [&] {
    if (v.shown) drawPreview(code, points, v, n);
    v.shown = false;
  };
  for (;;) {
    input::readPointer();
    input::updateReadout();
    if (pending || s.cursorX != v.screenX || s.cursorY != v.screenY) {
      erase();
      place(s.cursorX, s.cursorY);
      pending = false;
    }
    if (s.buttonState != 0) break;
    const std::string key = input::readKey();
    if (key.empty()) continue;
    if (key == "\x1b") {
      erase();
      input::wipePrompt(kPlacementPrompt);
      ptr.typedPointPending = db::kFalse;
      return false;
    }
    // What the preview on the screen was drawn with: a command may change the settings that shape it.
    const Shape before = v.shape;
    input::eraseCommandLine();
    input::wipePrompt(kPlacementPrompt);
    if (commands::commandBuffer.size() >= 2) commands::commandBuffer.clear();
    const int repaintsBefore = menus::regenerationCount();
    commands::dispatch(key);
    const std::string ran = commands::commandBuffer.size() == 2 ? commands::commandBuffer : std::string();
    if (commands::commandBuffer.size() != 1) showTitle(titleCode);
    if (!ran.empty() && commands::findCommand(ran)) {
      const auto mode = d::writeMode();
      d::setWriteMode(d::WriteMode::Replace);
      d::fillBox(284, s.drawBottom + 21, 500, s.drawBottom + 27, 0);
      d::setWriteMode(mode);
      if (isViewCommand(ran)) {
        // The screen was drawn anew without the preview: it comes back where the pointer was.  A view
        // command that repainted nothing (ZA on an empty drawing, ZL with no earlier view) left the
        // preview as it was.
        if (v.shown && menus::regenerationCount() != repaintsBefore) {
          v.shown = false;
          place(v.screenX, v.screenY);
        }
      } else if (v.shown) {
        // Taken away as it was drawn; the next one, when the pointer moves, has what the command left.
        v.shape = before;
        erase();
        v.screenX = s.cursorX;
        v.screenY = s.cursorY;
      }
    }
    input::showPrompt(kPlacementPrompt);
    input::limitPointerToDrawingArea();
    if (s.buttonState != 0) break;  // a typed point, or a snap that left its click pending
  }
  erase();
  input::waitRelease();
  float sx = static_cast<float>(s.cursorX), sy = static_cast<float>(s.cursorY);
  bool world = false;
  if (ptr.typedPointPending != db::kTrue && (s.buttonState & 2)) {
    float distance = 0, ex = 0, ey = 0;
    if (input::snapNearestEnd(distance, db::kTrue, ex, ey, true)) {
      mx = ex;
      my = ey;
      world = true;
      input::clearSnap();
    }
  } else if (ptr.typedPointPending == db::kTrue) {
    sx = ptr.nextX;
    sy = ptr.nextY;
    ptr.typedPointPending = db::kFalse;
  } else if (input::hasSnap()) {
    sx = ptr.snapPointX;
    sy = ptr.snapPointY;
    input::clearSnap();
  }
  if (!world) {
    mx = view::screenToWorldX(sx);
    my = view::screenToWorldY(sy);
  }
  input::wipePrompt(kPlacementPrompt);
  s.buttonState = 0;
  return true;
}

void drawStoredLine(int slot) {
  // Slot 0 is how a failed append is reported, so nothing is drawn for a line that was not stored.
  if (slot == 0) return;
  d::setWriteMode(d::WriteMode::Replace);
  view::drawLineSlot(slot, kColour, 0);
}

int storeLine(const Segment& s) {
  const int slot = db::appendLine(s.x1, s.y1, s.x2, s.y2, static_cast<float>(kColour),
                                  static_cast<float>(settings.currentLayer));
  drawStoredLine(slot);
  return slot;
}

void storeCircle(float cx, float cy, float radius) {
  auto& s = settings;
  if (s.circleCount + 2 > s.circleCapacity) return;
  if (db::appendCircle(cx, cy, radius, s.currentLayer) == 0) return;
  d::setWriteMode(d::WriteMode::Replace);
  view::clipToDrawingArea();
  // As the repaint draws it, so that a repaint changes nothing.
  const int x = view::pixelX(cx), y = view::pixelY(cy);
  d::circle(x, y, numbertext::roundEven(static_cast<double>(radius * s.zoom)), kColour);
  d::pixel(x, y, kColour);
  d::resetClip();
}

// Stores the pieces in their order; false when the dimension line itself found no slot.
bool storePieces(const Linear& dim) {
  const auto& s = settings;
  // Failure counts just for the last entry, D itself. A first half that finds no slot is passed
  // over, as are extension lines and arms.
  for (std::size_t k = 0; k < dim.dimensionLines.size(); ++k)
    if (storeLine(dim.dimensionLines[k]) == 0 && k + 1 == dim.dimensionLines.size()) return false;
  storeLine(dim.extension1);
  storeLine(dim.extension2);
  for (const Segment& arm : dim.terminators) storeLine(arm);
  if (dim.circles) {
    // The radius comes from the current text size, so the pieces must be stored before the text is
    // placed, because fitting the text may change that size.
    storeCircle(dim.d.x1, dim.d.y1, 3 * s.textSize);
    storeCircle(dim.d.x2, dim.d.y2, 3 * s.textSize);
  }
  return true;
}

// The fit check: a click puts the text at the pointer, F fits it on D.  Returns the spot to use.
TextSpot fitCheck(const Linear& dim, int n, const Shape& shape, const TextSpot& proposed) {
  auto& s = settings;
  input::showPrompt(kFitPrompt);
  // Starts the pointer at the proposed spot, so a click without moving accepts it to the nearest
  // pixel.
  input::setPointer(view::pixelX(proposed.x), view::pixelY(proposed.y));
  s.buttonState = 0;
  TextSpot spot = proposed;
  for (;;) {
    input::readPointer();
    input::updateReadout();
    if (s.buttonState != 0) {
      input::waitRelease();
      // A click changes the position alone. The angle of the proposed spot and the current text
      // size are kept.
      spot.x = view::screenToWorldX(static_cast<float>(s.cursorX));
      spot.y = view::screenToWorldY(static_cast<float>(s.cursorY));
      break;
    }
    const std::string key = input::readKey();
    // Other keys, Escape included, are ignored, so the loop ends with a click or with F.
    if (key == "F" || key == "f") {
      const float size = fitSize(dim, n, shape);
      // The fitted size goes into the settings because the text is placed from there.
      // linearDimension puts the old size back.
      s.textSize = size;
      spot = fittedSpot(dim, n, shape, size);
      break;
    }
  }
  s.buttonState = 0;
  input::wipePrompt(kFitPrompt);
  return spot;
}

void placeDimensionText(const std::string& code, const Linear& dim, const std::string& text, const Shape& shape) {
  auto& s = settings;
  const int n = static_cast<int>(text.size());
  // An empty text leaves the dimension without one and also skips the fit question.
  if (n == 0) return;
  TextSpot spot = textSpot(dim, n, shape);
  if (spot.fitCheck) spot = fitCheck(dim, n, shape, spot);
  s.textAngle = spot.angle;
  // placeText puts the line origin 2.5 glyph units below the point it is given: given that much higher,
  // the origin is the spot itself.
  const float screenX = view::worldToScreenX(spot.x);
  // Uses the size in the settings, not shape.u, because fitCheck may just have replaced it. The
  // drop is in glyph units, so it is scaled by both the text size and the zoom: size 2 at zoom 3
  // raises the point by 15 pixels.
  const float screenY = view::worldToScreenY(spot.y) - kLineDrop * s.textSize * s.zoom;
  input::hideCrosshair();
  text::placeText(screenX, screenY, text + "\x1b", code);
  input::showCrosshair();
}

void endCommand() {
  auto& s = settings;
  s.buttonState = 0;
  s.clickKind = 0;
  input::clearSnap();
  input::pointer.typedPointPending = db::kFalse;
  input::clearMessageArea();
}

}  // namespace

void linearDimension(const std::string& runCode) {
  auto& s = settings;
  std::string code = runCode;
  TwoPoints points;
  bool haveFirst = false;
  const float keptSize = s.textSize, keptAngle = s.textAngle;
  // The status fields show the settings in force: those restored after a pass, not those a TZ or TA
  // typed while placing had shown.
  const auto restoreText = [&] {
    s.textSize = keptSize;
    s.textAngle = keptAngle;
    menus::drawTextSizeField();
    menus::drawTextAngleField();
  };
  for (;;) {
    restoreText();
    if (!locateTwoPoints(code, haveFirst ? LocateMode::ReuseFirst : LocateMode::Quiet, points)) break;
    const double p = std::pow(10.0, s.decimalPlaces);
    const float R = static_cast<float>(std::floor(p * (static_cast<double>(points.distance) + 0.5 / p)) / p);
    if (R == 0) break;
    const std::string value = R >= kOverflow ? std::string(" OVERFLOW") : formatDistance(R).substr(1);
    showResult(code + " =" + value);
    const float savedX1 = points.x1, savedY1 = points.y1;
    // DA on two points of one x or one y is a DY or a DX from here on, preview and later passes included.
    code = buildLinear(code, points.x1, points.y1, points.x2, points.y2, points.x1, points.y1, currentShape()).code;
    haveFirst = true;
    float mx = 0, my = 0;
    if (!locatePlacement(code, runCode, points, static_cast<int>(value.size()), mx, my)) {
      points.x1 = savedX1;
      points.y1 = savedY1;
      if (s.cumulativeDims == db::kTrue) continue;
      break;
    }
    std::string text = value;
    if (s.dimTextOn != db::kTrue) {
      text.clear();
      if (!input::readText("Enter text ", text)) {
        if (s.cumulativeDims == db::kTrue) continue;
        break;
      }
    }
    const Shape shape = currentShape();
    const Linear dim = buildLinear(code, points.x1, points.y1, points.x2, points.y2, mx, my, shape);
    input::hideCrosshair();
    const bool built = storePieces(dim);
    input::showCrosshair();
    if (built) placeDimensionText(code, dim, text, shape);
    s.drawingChanged = db::kTrue;
    menus::drawUsageText();
    // The next pass of a chain measures from this one's first point, as ordered.
    points.x1 = dim.x1;
    points.y1 = dim.y1;
    if (s.cumulativeDims != db::kTrue) break;
  }
  restoreText();
  endCommand();
}

namespace {

// The third point of an angle again, for a chain of angle dimensions from the same vertex and first leg.
bool nextThirdPoint(const std::string& code, Angle& angle) {
  if (!draw::locateThirdPoint(code, angle)) return false;
  showResult(formatNumber(angle.degrees) + " degrees");
  return true;
}

}  // namespace

// Measures an angle, then for each pass draws the arc, puts arrowheads on its ends and places the
// degrees where the user clicks. In cumulative mode nextThirdPoint supplies a new second leg and
// the loop draws another arc from the same start angle.
void angleDimension(const std::string& code) {
  auto& s = settings;
  Angle angle;
  if (!measureAngle(code, angle)) {
    endCommand();
    return;
  }
  const float keptAngle = s.textAngle;
  for (;;) {
    draw::ArcMade made;
    if (!draw::drawArcShape(code, view::worldToScreenX(angle.centreX), view::worldToScreenY(angle.centreY),
                            angle.degrees, angle.startAngle, 0, made))
      break;
    if (made.stored > 0) {
      const auto& L = db::lines;
      // The arc is stored as a run of consecutive line slots, so its two ends are the start of the
      // first line and the end of the last.
      const int first = made.firstSlot, last = made.firstSlot + made.stored - 1;
      input::hideCrosshair();
      // The arc's outer end is passed first and the other end of the same segment second. The last
      // line therefore gives its coordinates in reverse order, and the first gives them as stored.
      arrow::addArrowhead(L.x2[last], L.y2[last], L.x1[last], L.y1[last], code);
      arrow::addArrowhead(L.x1[first], L.y1[first], L.x2[first], L.y2[first], code);
      input::showCrosshair();
    }
    draw::PointRequest r;
    r.prompt = "Locate text placement";
    r.keys = draw::KeyUse::Ignore;
    draw::TakenPoint p;
    if (!draw::takePoint(r, p)) break;
    // The degrees are written level, whatever angle is set. The kept angle returns right after,
    // and again below for the ways out of the loop that skip this.
    s.textAngle = 0;
    input::hideCrosshair();
    text::placeText(p.screenX, p.screenY, formatNumber(angle.degrees) + "\x1b", code);
    input::showCrosshair();
    s.textAngle = keptAngle;
    menus::drawUsageText();
    if (s.cumulativeDims != db::kTrue || !nextThirdPoint(code, angle)) break;
  }
  s.textAngle = keptAngle;
  input::releasePointerLimit();
  endCommand();
}

void dimensionText() {
  auto& s = settings;
  s.dimTextOn = s.dimTextOn == db::kTrue ? db::kFalse : db::kTrue;
  menus::drawDimTextField();
}

void placeTextSide() {
  std::string answer;
  if (!input::readText("Place Dim Text (L-C-R) ", answer)) return;
  const std::string a = numbertext::upperCase(answer);
  // The numbers are the ones spotFor tests: below 0 for the first end, 0 for the centre, above 0
  // for the second end. An answer other than L, C or R leaves the setting alone.
  if (a == "L") settings.dimTextPlacement = -1;
  else if (a == "C") settings.dimTextPlacement = 0;
  else if (a == "R") settings.dimTextPlacement = 1;
}

namespace {

// Writes in Replace mode and restores the mode found. The commands below erase a line by writing
// the same text again in colour 0, so they must keep the exact string they showed.
void lineAt(int row, const std::string& text, int colour) {
  const auto mode = d::writeMode();
  d::setWriteMode(d::WriteMode::Replace);
  d::text(10, settings.commandLineY + row, text, colour);
  d::setWriteMode(mode);
}

// Waits for one of the keys (upper-cased) or Escape; returns it.
std::string awaitKey(const std::string& keys) {
  for (;;) {
    const std::string key = input::readKey();
    // Skips an empty result, meaning no key yet, and longer key strings, so the search below tests
    // exactly one character.
    if (key.size() != 1) continue;
    if (key == "\x1b") return key;
    const std::string upper = numbertext::upperCase(key);
    if (keys.find(upper) != std::string::npos) return upper;
  }
}

}  // namespace

void arrowTypeCommand() {
  auto& s = settings;
  const std::string question = "0=none 1=arrow 2=slash 3=circle";
  const std::string current = "Current arrow type =" + formatNumber(s.arrowType);
  lineAt(8, question, 14);
  lineAt(24, current, 15);
  s.drawingChanged = db::kTrue;
  const std::string key = awaitKey("0123");
  // awaitKey lets through just 0 to 3 or Escape, so the subtraction gives a valid type. Escape
  // keeps the old one, and the lines are wiped either way.
  if (key != "\x1b") s.arrowType = key[0] - '0';
  lineAt(8, question, 0);
  lineAt(24, current, 0);
}

void rotateYCommand() {
  auto& s = settings;
  const std::string question = "Rotate text Y dimension (Y or N)";
  const std::string current = s.rotateYDimText == db::kTrue ? "Current Rotate = YES" : "Current Rotate = NO";
  lineAt(8, question, 14);
  lineAt(24, current, 15);
  s.drawingChanged = db::kTrue;
  const std::string key = awaitKey("YN");
  if (key == "Y") s.rotateYDimText = db::kTrue;
  else if (key == "N") s.rotateYDimText = db::kFalse;
  lineAt(8, question, 0);
  lineAt(24, current, 0);
}

namespace {

std::string extendLine() {
  const auto& s = settings;
  std::string line = "       A=     T=       S=        ";
  // Writes a text over fixed columns of the template, lengthening the line with blanks if needed.
  // The fields are put from left to right, so a later one overwrites whatever an earlier one left
  // in its columns.
  auto put = [&line](std::size_t at, const std::string& text) {
    if (line.size() < at + text.size()) line.resize(at + text.size(), ' ');
    line.replace(at, text.size(), text);
  };
  put(7, "A=" + formatNumber(s.extendAway).substr(1));
  put(14, "T=" + formatNumber(s.extendToward).substr(1));
  put(23, s.extendStretch == db::kTrue ? "S=ON " : "S=OFF");
  return line;
}

}  // namespace

void extendCommand() {
  auto& s = settings;
  const std::string question = "Enter (A)way-(T)oward-(S)tretch ";
  const std::string exitLine = "Press ESC to exit";
  for (;;) {
    // Built once per round and kept, because the settings change before the line is wiped and a
    // text rebuilt then would not cover the old one.
    const std::string values = extendLine();
    lineAt(8, question, 14);
    lineAt(16, values, 15);
    lineAt(24, exitLine, 15);
    const std::string key = awaitKey("ATS");
    if (key == "\x1b") {
      lineAt(16, values, 0);
      lineAt(24, exitLine, 0);
      lineAt(8, question, 0);
      return;
    }
    if (key == "S") {
      s.extendStretch = s.extendStretch == db::kTrue ? db::kFalse : db::kTrue;
    } else {
      lineAt(8, question, 0);
      float value = 0;
      const bool away = key == "A";
      // The sign is dropped, so both distances stay non-negative; extensionEnds picks the
      // direction itself. If the entry is abandoned, the old value remains.
      if (input::readNumber(away ? "Enter AWAY Extend distance " : "Enter TOWARD Extend distance ", value))
        (away ? s.extendAway : s.extendToward) = std::fabs(value);
    }
    lineAt(16, values, 0);
    lineAt(24, exitLine, 0);
  }
}

void cumulativeCommand() {
  auto& s = settings;
  s.cumulativeDims = s.cumulativeDims == db::kTrue ? db::kFalse : db::kTrue;
  // Switching the mode off clears the running total, so the next chain starts from 0. Switching it
  // on leaves the total untouched.
  if (s.cumulativeDims != db::kTrue) cumulativeTotal = 0;
  const auto mode = d::writeMode();
  d::setWriteMode(d::WriteMode::Replace);
  d::fillBox(284, s.screenBottom - 10, 514, s.screenBottom - 1, 0);
  d::setWriteMode(mode);
  menus::drawCumulField();
  d::setWriteMode(mode);
}

std::vector<commands::Command> dimensionRows() {
  using commands::plain;
  // DX, DY and DA share one function, which tells them apart by the code it receives. The setting
  // commands take no arguments and are wrapped by plain to fit the same run slot.
  return {
      {.code = "AD", .title = "-Angle Dimension", .run = angleDimension, .clearAfter = true, .endsChain = true},
      {.code = "DX", .title = "-Dimension X", .run = linearDimension, .clearAfter = true, .endsChain = true},
      {.code = "DY", .title = "-Dimension Y", .run = linearDimension, .clearAfter = true, .endsChain = true},
      {.code = "DA", .title = "-Dimension Aligned", .run = linearDimension, .clearAfter = true, .endsChain = true},
      {.code = "DT", .title = "-Dimension Text", .run = plain<dimensionText>, .clearAfter = true, .endsChain = true},
      {.code = "PT", .title = "-Place Text", .run = plain<placeTextSide>, .clearAfter = true, .endsChain = true},
      {.code = "AT", .title = "-Arrow type", .run = plain<arrowTypeCommand>, .clearAfter = true, .endsChain = true},
      {.code = "CU", .title = "", .run = plain<cumulativeCommand>, .clearAfter = true, .endsChain = true},
      {.code = "DE", .title = "-Dim. Extend", .run = plain<extendCommand>, .clearAfter = true, .endsChain = true},
      {.code = "YR", .title = "-Y rotate", .run = plain<rotateYCommand>, .clearAfter = true, .endsChain = true},
  };
}

}  // namespace dimension

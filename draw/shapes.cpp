// The shapes: circle, polygon and arc, and the arc segment generator shared with fillets and angle dimensions.
#include "draw/shapes.h"

#include <cmath>

#include "core/database.h"
#include "core/numbertext.h"
#include "core/view.h"
#include "draw/pointentry.h"
#include "draw/pointpairs.h"
#include "input/pointer.h"
#include "input/typedentry.h"
#include "platform/display.h"
#include "platform/mouse.h"
#include "ui/statusfields.h"

namespace draw {
namespace {
namespace d = platform::display;
using db::settings;
using numbertext::roundEven;


// attr is the packed value kept in the line table, while colour and lineType go to the drawing
// call. The two must describe the same look, or a line would change when it is next drawn from its
// stored attribute.
struct Attributes {
  float attr;
  int colour, lineType;
};

Attributes attributesFor(const std::string& code) {
  const auto& s = settings;
  if (code == "AD") return {7.0f, 7, 0};
  return {db::makeAttr(s.currentColour, s.currentLineType), s.currentColour, s.currentLineType};
}

// Everything these commands draw stays inside the drawing area, whatever write mode is in force.
class DrawingAreaClip {
 public:
  // The destructor resets the clip instead of restoring an earlier one, so these scopes do not
  // nest. A caller that had set a clip of its own must set it again after calling a function that
  // holds one of these.
  DrawingAreaClip() { view::clipToDrawingArea(); }
  ~DrawingAreaClip() { d::resetClip(); }
  DrawingAreaClip(const DrawingAreaClip&) = delete;
  DrawingAreaClip& operator=(const DrawingAreaClip&) = delete;
};

// A second call at the same pixel undoes the first, so calls have to come in pairs. The caller's
// write mode is put back afterwards.
void xorPixel(int x, int y) {
  const auto mode = d::writeMode();
  d::setWriteMode(d::WriteMode::Xor);
  const DrawingAreaClip clip;
  d::pixel(x, y, 7);
  d::setWriteMode(mode);
}

// Erasing a circle takes the same centre and the same integer radius that drew it. Any other
// radius would leave the old ring and add a new one.
void xorCircle(int x, int y, int radius) {
  const auto mode = d::writeMode();
  d::setWriteMode(d::WriteMode::Xor);
  const DrawingAreaClip clip;
  d::circle(x, y, radius, 7);
  d::setWriteMode(mode);
}

// The pointer stays a column inside the drawing area's edges while a centre is sought.
void limitPointerInside() { platform::mouse::setLimitsX(1, settings.drawRight - 1); }

float distanceTo(float x1, float y1, float x2, float y2) { return std::hypot(x2 - x1, y2 - y1); }

// The centre of a circle or polygon: the point, its world position as the read-out's reference, and a
// mark in exclusive-or that the command takes away again when it ends (the stored shape has no mark of
// its own, or has the circle's centre dot, drawn in replace mode).
struct Centre {
  int x = 0, y = 0;
};

// On false no mark has been drawn; on true the caller owes one more xorPixel at the same centre.
// The pointer limit stays in force either way, so the caller has to release it on both paths.
bool locateCentre(const std::string& prompt, Centre& c) {
  auto& s = settings;
  limitPointerInside();
  PointRequest request;
  request.prompt = prompt;
  request.entryPrompt = prompt + " ";
  TakenPoint p;
  if (!takePoint(request, p)) return false;
  s.referencePointX = p.worldX;
  s.referencePointY = p.worldY;
  // The reference point keeps the unrounded world position, but the shape is built around this
  // whole pixel, so the fraction of a typed or snapped centre does not reach it.
  c.x = roundEven(p.screenX);
  c.y = roundEven(p.screenY);
  xorPixel(c.x, c.y);
  return true;
}

}  // namespace

// The points are worked out in world units: a radius of 50 pixels at zoom 2 becomes 25.
// drawArcPreview does the same conversion, and the two must stay in step for the preview to match
// the result.
int generateArcSegments(float sweep, int count, float centreX, float centreY, float radius, float& centreWorldX,
                        float& centreWorldY, const std::string& commandCode, float startAngle) {
  const auto& s = settings;
  const DrawingAreaClip clip;
  centreWorldX = view::screenToWorldX(centreX);
  centreWorldY = view::screenToWorldY(centreY);
  const auto points = arcPoints(sweep, count, centreWorldX, centreWorldY, radius / s.zoom, commandCode, startAngle);
  const Attributes a = attributesFor(commandCode);
  int stored = 0;
  for (std::size_t k = 1; k < points.size(); ++k) {
    const int slot = db::appendLine(points[k - 1].x, points[k - 1].y, points[k].x, points[k].y, a.attr,
                                    static_cast<float>(s.currentLayer), false);
    // Slot 0 means the table took nothing, so there is nothing to draw or count, but the loop goes
    // on to the remaining segments.
    if (slot == 0) continue;
    view::drawLineSlot(slot, a.colour, a.lineType);
    ++stored;
  }
  return stored;
}

void drawArcPreview(float sweep, int count, float centreX, float centreY, float radius, const std::string& commandCode,
                    float startAngle) {
  const auto& s = settings;
  const auto mode = d::writeMode();
  d::setWriteMode(d::WriteMode::Xor);
  const DrawingAreaClip clip;
  // Drawn from the same world points, mapped the same way, as the segments the shape will store.
  const auto points = arcPoints(sweep, count, view::screenToWorldX(centreX), view::screenToWorldY(centreY),
                                radius / s.zoom, commandCode, startAngle);
  const Attributes a = attributesFor(commandCode);
  for (std::size_t k = 1; k < points.size(); ++k)
    d::line(view::pixelX(points[k - 1].x), view::pixelY(points[k - 1].y), view::pixelX(points[k].x),
            view::pixelY(points[k].y), a.colour, a.lineType);
  d::setWriteMode(mode);
}

bool drawArcShape(const std::string& commandCode, float centreX, float centreY, float sweep, float startAngle,
                  int sides, ArcMade& made) {
  auto& s = settings;
  const bool polygon = commandCode == "PO";
  // The preview of an arc is coarser than what is stored: a sweep of 200 degrees is previewed with
  // 10 segments and stored with 40. A polygon has the same sides in both.
  const int previewCount = polygon ? sides : 10;
  const int count = polygon ? sides : arcSegmentCount(sweep);
  const std::string prompt = polygon ? "Enter radius of polygon " : "Enter radius point ";
  s.buttonState = 0;
  // The anchor is set here directly; request.anchored stays false, so takePoint leaves it alone.
  input::pointer.anchorX = centreX;
  input::pointer.anchorY = centreY;
  input::setPointer(roundEven(centreX), roundEven(centreY));
  // The preview follows every move of the pointer; the first one appears when it leaves the centre.
  bool shown = false;
  float shownRadius = 0;
  int lastX = roundEven(centreX), lastY = roundEven(centreY);
  // The flag matters because drawing in exclusive-or with no preview on the screen would create
  // one instead of removing it.
  auto erasePreview = [&] {
    if (shown) drawArcPreview(sweep, previewCount, centreX, centreY, shownRadius, commandCode, startAngle);
    shown = false;
  };
  PointRequest request;
  request.prompt = prompt;
  request.entryPrompt = prompt;
  request.follow = [&] {
    if (s.cursorX == lastX && s.cursorY == lastY) return;
    // The old preview must go before shownRadius changes, since erasing repeats the drawing with
    // the radius it was made with.
    erasePreview();
    lastX = s.cursorX;
    lastY = s.cursorY;
    shownRadius = distanceTo(centreX, centreY, static_cast<float>(s.cursorX), static_cast<float>(s.cursorY));
    drawArcPreview(sweep, previewCount, centreX, centreY, shownRadius, commandCode, startAngle);
    shown = true;
  };
  TakenPoint p;
  const bool taken = takePoint(request, p);
  // Done before the result is tested, so Escape and a given radius both leave the screen free of
  // the preview.
  erasePreview();
  if (!taken) return false;
  // The radius is in pixels here, as generateArcSegments expects. A typed -12 at zoom 4 becomes 48
  // pixels, which the generator divides back to 12 world units.
  float radius;
  // A typed radius is a length, whatever its sign.
  if (p.typed)
    radius = std::fabs(p.offsetX) * s.zoom;
  else if (p.rightClick)
    radius = distanceTo(centreX, centreY, p.screenX, p.screenY);
  else
    radius = distanceTo(centreX, centreY, static_cast<float>(s.cursorX), static_cast<float>(s.cursorY));
  input::hideCrosshair();
  d::setWriteMode(d::WriteMode::Replace);
  // Taken before anything is appended: with 10 lines in the table and 16 segments stored, the
  // shape occupies slots 11 to 26.
  made.firstSlot = s.lineCount + 1;
  made.stored = generateArcSegments(sweep, count, centreX, centreY, radius, made.centreWorldX, made.centreWorldY,
                                    commandCode, startAngle);
  input::showCrosshair();
  menus::drawUsageText();
  s.drawingChanged = db::kTrue;
  input::setPointer(s.cursorX, s.cursorY);
  // True means that a radius was given; made.stored tells how many segments the table accepted.
  return true;
}

void circleCommand() {
  auto& s = settings;
  Centre c;
  if (!locateCentre("Locate center of circle", c)) {
    input::releasePointerLimit();
    return;
  }
  const std::string prompt = "Enter radius of circle ";
  input::pointer.anchorX = static_cast<float>(c.x);
  input::pointer.anchorY = static_cast<float>(c.y);
  input::setPointer(c.x, c.y);
  bool shown = false;
  int shownRadius = 0, lastX = c.x, lastY = c.y;
  auto eraseRubber = [&] {
    if (shown) xorCircle(c.x, c.y, shownRadius);
    shown = false;
  };
  PointRequest request;
  request.prompt = prompt;
  request.entryPrompt = prompt;
  request.follow = [&] {
    if (s.cursorX == lastX && s.cursorY == lastY) return;
    eraseRubber();
    lastX = s.cursorX;
    lastY = s.cursorY;
    shownRadius = roundEven(distanceTo(static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(lastX),
                                       static_cast<float>(lastY)));
    xorCircle(c.x, c.y, shownRadius);
    shown = true;
  };
  TakenPoint p;
  const bool taken = takePoint(request, p);
  eraseRubber();
  xorPixel(c.x, c.y);  // the centre's mark
  if (taken) {
    const float cx = static_cast<float>(c.x), cy = static_cast<float>(c.y);
    float radius;  // world units
    if (p.typed)
      radius = std::fabs(p.offsetX);
    else if (p.rightClick)
      radius = distanceTo(cx, cy, p.screenX, p.screenY) / s.zoom;
    else
      radius = distanceTo(cx, cy, static_cast<float>(s.cursorX), static_cast<float>(s.cursorY)) / s.zoom;
    if (s.circleCount + 2 <= s.circleCapacity && roundEven(radius) != 0) {
      const int i = db::appendCircle(view::screenToWorldX(cx), view::screenToWorldY(cy), radius, s.currentLayer);
      if (i == 0) {
        input::releasePointerLimit();
        return;
      }
      const auto& C = db::circles;
      s.drawingChanged = db::kTrue;
      input::hideCrosshair();
      d::setWriteMode(d::WriteMode::Replace);
      {
        const DrawingAreaClip clip;
        // As the repaint draws it, so that a repaint changes nothing.
        const int x = view::pixelX(C.cx[i]), y = view::pixelY(C.cy[i]);
        d::circle(x, y, roundEven(static_cast<double>(C.radius[i] * s.zoom)), 7);
        d::pixel(x, y, 7);
      }
      input::showCrosshair();
    }
  }
  input::releasePointerLimit();
}

void polygonArc(const std::string& code) {
  ArcMade made;
  if (code == "PO") {
    Centre c;
    if (!locateCentre("Locate center of polygon", c)) {
      input::releasePointerLimit();
      return;
    }
    const std::string sidesPrompt = "Enter number of sides ";
    input::showPrompt(sidesPrompt);
    std::string key;
    while (key.empty()) key = input::readKey();
    input::wipePrompt(sidesPrompt);
    std::string text;
    int sides = 0;
    if (key != "\x1b" && input::readNumberText(sidesPrompt, text, key)) {
      const double n = numbertext::val(text);
      // A count beyond a 16-bit integer was an overflow in the DOS program; it makes no polygon.
      sides = n > 2 && n < 32767.5 ? roundEven(n) : 0;
    }
    if (sides > 2) drawArcShape("PO", static_cast<float>(c.x), static_cast<float>(c.y), 360.0f, 0.0f, sides, made);
    xorPixel(c.x, c.y);
    input::releasePointerLimit();
    return;
  }
  Angle angle;
  if (!locateAngle(code, angle)) return;
  menus::showResult(numbertext::formatNumber(angle.degrees) + " degrees");
  drawArcShape(code, view::worldToScreenX(angle.centreX), view::worldToScreenY(angle.centreY), angle.degrees,
               angle.startAngle, 0, made);
  input::releasePointerLimit();
}

}  // namespace draw

namespace draw {

// PO and AR share one function, which tells them apart by the code it receives; circleCommand
// takes no code and is wrapped by plain. With endsChain an open line chain is ended before the
// command runs.
std::vector<commands::Command> shapeRows() {
  return {
      {.code = "CI", .title = "-Circle", .run = commands::plain<circleCommand>, .clearAfter = true, .endsChain = true},
      {.code = "PO", .title = "-Polygon", .run = polygonArc, .clearAfter = true, .endsChain = true},
      {.code = "AR", .title = "-Arc", .run = polygonArc, .clearAfter = true, .endsChain = true},
  };
}

}  // namespace draw

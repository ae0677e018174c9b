// The curves through three and four points: the located points, the exclusive-or preview and the stored lines.
#include "draw/curves.h"

#include <algorithm>

#include "core/database.h"
#include "core/numbertext.h"
#include "core/view.h"
#include "draw/pointentry.h"
#include "input/pointer.h"
#include "platform/display.h"
#include "ui/statusfields.h"

namespace draw {

CurvePoint bezierPoint(const ControlPoints& p, float t) {
  const float t2 = t * t, t3 = t2 * t;
  const float b0 = 3 * t2 - 3 * t - t3 + 1;
  const float b1 = 3 * t3 - 6 * t2 + 3 * t;
  const float b2 = -3 * t3 + 3 * t2;
  const float b3 = t3;
  return {p[0].x * b0 + p[1].x * b1 + p[2].x * b2 + p[3].x * b3,
          p[0].y * b0 + p[1].y * b1 + p[2].y * b2 + p[3].y * b3};
}

std::vector<CurvePoint> curveSamples(const ControlPoints& p, float step) {
  std::vector<CurvePoint> samples;
  // The limit of 1.01 lets the accumulated t, a little off 1 after its additions, still give the end.
  for (float t = 0; t <= 1.01f; t += step) samples.push_back(bezierPoint(p, t));
  return samples;
}

ControlPoints controlPoints(const std::string& code, const std::vector<CurvePoint>& located, CurvePoint pointer) {
  auto point = [&](std::size_t k) { return k < located.size() ? located[k] : pointer; };
  if (code == "C3") return {point(0), point(2), point(2), point(1)};
  return {point(0), point(1), point(2), point(3)};
}

namespace {
namespace d = platform::display;
using db::settings;

// The coarse curve that follows the pointer, in exclusive-or so that drawing it again takes it away.
class Preview {
 public:
  void show(const ControlPoints& p) {
    if (shown_ && p == points_) return;
    hide();
    draw(p);
    points_ = p;
    shown_ = true;
  }
  void hide() {
    if (shown_) draw(points_);
    shown_ = false;
  }

 private:
  static void draw(const ControlPoints& p) {
    using numbertext::roundEven;
    const auto mode = d::writeMode();
    d::setWriteMode(d::WriteMode::Xor);
    d::setPenSize(1);
    view::clipToDrawingArea();
    const auto samples = curveSamples(p, 0.1f);
    for (std::size_t i = 1; i < samples.size(); ++i)
      d::line(roundEven(samples[i - 1].x), roundEven(samples[i - 1].y), roundEven(samples[i].x),
              roundEven(samples[i].y), 7);
    d::resetClip();
    d::setWriteMode(mode);
  }

  bool shown_ = false;
  ControlPoints points_{};
};

// The slots a curve is about to take, so that a refused curve leaves them (the lines UE would bring
// back) as they were.
struct SavedSlots {
  int first = 0;
  std::vector<std::array<float, 6>> values;

  SavedSlots(int firstSlot, int count) : first(firstSlot) {
    const auto& L = db::lines;
    const int last = std::min(firstSlot + count - 1, static_cast<int>(L.x1.size()) - 1);
    for (int i = firstSlot; i <= last; ++i) values.push_back({L.x1[i], L.y1[i], L.x2[i], L.y2[i], L.attr[i], L.layer[i]});
  }
  void restore() const {
    auto& L = db::lines;
    for (std::size_t k = 0; k < values.size(); ++k) {
      const auto i = static_cast<std::size_t>(first) + k;
      if (i >= L.x1.size()) break;
      const auto& v = values[k];
      L.x1[i] = v[0];
      L.y1[i] = v[1];
      L.x2[i] = v[2];
      L.y2[i] = v[3];
      L.attr[i] = v[4];
      L.layer[i] = v[5];
    }
  }
};

// Stores the curve's lines, each from one sample to the next, the first of zero length at P0, and draws
// them as a repaint would.  All or nothing: false when the table refused one of them.
bool storeCurve(const ControlPoints& p) {
  auto& s = settings;
  const auto samples = curveSamples(p, 0.025f);
  const int before = s.lineCount;
  const db::Flag changedBefore = s.drawingChanged;
  const SavedSlots saved(before + 1, static_cast<int>(samples.size()));
  const float attr = db::makeAttr(s.currentColour, s.currentLineType);
  const float layer = static_cast<float>(s.currentLayer);
  CurvePoint from = samples.front();
  for (const CurvePoint& to : samples) {
    const int slot = db::appendLine(view::screenToWorldX(from.x), view::screenToWorldY(from.y),
                                    view::screenToWorldX(to.x), view::screenToWorldY(to.y), attr, layer, false);
    if (slot == 0) {
      saved.restore();
      s.lineCount = before;
      s.drawingChanged = changedBefore;
      return false;
    }
    from = to;
  }
  const auto mode = d::writeMode();
  input::hideCrosshair();
  d::setWriteMode(d::WriteMode::Replace);
  d::setPenSize(1);
  view::clipToDrawingArea();
  for (int i = before + 1; i <= s.lineCount; ++i) view::drawLineSlot(i, s.currentColour, s.currentLineType);
  d::resetClip();
  d::setWriteMode(mode);
  input::showCrosshair();
  menus::drawUsageText();
  return true;
}

}  // namespace

void drawCurve(const std::string& code) {
  auto& s = settings;
  static const char* const kPrompts[] = {"Locate first point", "Locate second point", "Locate third point",
                                         "Locate fourth point"};
  const std::size_t count = code == "C3" ? 3 : 4;
  std::vector<CurvePoint> located;
  Preview preview;
  input::limitPointerToDrawingArea();
  for (std::size_t k = 0; k < count; ++k) {
    PointRequest request;
    request.prompt = request.entryPrompt = kPrompts[k];
    request.follow = [&] {
      if (located.empty()) return;  // no preview before the first point
      const CurvePoint pointer{static_cast<float>(s.cursorX), static_cast<float>(s.cursorY)};
      preview.show(controlPoints(code, located, pointer));
    };
    TakenPoint taken;
    if (!takePoint(request, taken)) {
      preview.hide();
      input::pointer.typedPointPending = db::kFalse;
      return;
    }
    if (k == 0) {
      s.referencePointX = taken.worldX;
      s.referencePointY = taken.worldY;
    }
    // Typed offsets count from the point taken last.
    input::pointer.anchorX = taken.screenX;
    input::pointer.anchorY = taken.screenY;
    located.push_back({taken.screenX, taken.screenY});
  }
  preview.hide();
  if (!storeCurve(controlPoints(code, located, {}))) input::beepLong();
}

std::vector<commands::Command> curveRows() {
  return {
      {.code = "C3", .title = "-Curve 3 point", .run = drawCurve, .clearAfter = true, .endsChain = true},
      {.code = "C4", .title = "-Curve 4 point", .run = drawCurve, .clearAfter = true, .endsChain = true},
  };
}

}  // namespace draw

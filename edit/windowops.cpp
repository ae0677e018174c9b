// The window operations: move, copy, mirror, resize, rotate, stretch, extend, change and radial copy of what lies in a window.
#include "edit/windowops.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/database.h"
#include "core/memory.h"
#include "core/numbertext.h"
#include "core/view.h"
#include "draw/arrow.h"
#include "input/drawscope.h"
#include "input/locate.h"
#include "input/pick.h"
#include "input/pointer.h"
#include "input/typedentry.h"
#include "platform/display.h"
#include "tools/colours.h"
#include "ui/statusfields.h"

namespace edit {
namespace {
namespace d = platform::display;
using db::settings;

constexpr const char* kEscape = "\x1b";

// ---- Drawing what a pass changes ----

// Replace mode, clipped to the drawing area, the crosshair out of the way, for as long as a pass runs.
class PassScope {
 public:
  PassScope() : mode_(d::writeMode()) {
    input::hideCrosshair();
    d::setWriteMode(d::WriteMode::Replace);
    d::setPenSize(1);
    view::clipToDrawingArea();
  }
  ~PassScope() {
    d::resetClip();
    d::setWriteMode(mode_);
    input::showCrosshair();
  }
  PassScope(const PassScope&) = delete;
  PassScope& operator=(const PassScope&) = delete;

 private:
  d::WriteMode mode_;
};

void clearUsageBox() {
  const auto& s = settings;
  d::fillBox(284, s.drawBottom + 21, 500, s.drawBottom + 27, 0);
}

// The lines or the text strokes, wherever the memory method keeps them, with the count they run to.
// Strokes have no attr column: they are drawn in colour 7, solid.
struct Segments {
  db::FloatColumn& x1;
  db::FloatColumn& y1;
  db::FloatColumn& x2;
  db::FloatColumn& y2;
  db::FloatColumn& layer;
  const db::FloatColumn* attr;
  int& count;
};

Segments lineSegments() {
  auto& L = db::lines;
  return {L.x1, L.y1, L.x2, L.y2, L.layer, &L.attr, settings.lineCount};
}

Segments strokeSegments(db::StrokeColumns& t) { return {t.x1, t.y1, t.x2, t.y2, t.layer, nullptr, settings.textStrokeCount}; }

void drawSegment(const Segments& g, int i, int colour, int pattern) {
  d::line(view::pixelX(g.x1[i]), view::pixelY(g.y1[i]), view::pixelX(g.x2[i]), view::pixelY(g.y2[i]), colour, pattern);
}

void drawOwn(const Segments& g, int i) {
  if (g.attr) drawSegment(g, i, db::attrColour((*g.attr)[i]), db::attrLineType((*g.attr)[i]));
  else drawSegment(g, i, 7, 0);
}

void wipe(const Segments& g, int i) { drawSegment(g, i, 0, 0); }

void normalise(Segments& g, int i) {
  if (g.x1[i] > g.x2[i]) {
    std::swap(g.x1[i], g.x2[i]);
    std::swap(g.y1[i], g.y2[i]);
  }
}

// As the repaint draws a circle: the scaled radius rounded, and a dot at the centre.
void drawCircle(int i, int colour) {
  const auto& C = db::circles;
  const int cx = view::pixelX(C.cx[i]), cy = view::pixelY(C.cy[i]);
  const double r = std::clamp(static_cast<double>(C.radius[i] * settings.zoom), -1.0e9, 1.0e9);
  d::circle(cx, cy, numbertext::roundEven(r), colour);
  d::pixel(cx, cy, colour);
}

// ---- Appending copies ----

// The capacity manager's request 2 reads the stroke count and capacity where the line ones stand:
// the stroke copies always asked for room through the line code with the two exchanged.  On success
// it has advanced the stroke count by the slot asked for.
bool growStrokeRoom() {
  auto& s = settings;
  std::swap(s.lineCount, s.textStrokeCount);
  std::swap(s.lineCapacity, s.textStrokeCapacity);
  const bool granted = memory::growCapacity(2);
  std::swap(s.lineCount, s.textStrokeCount);
  std::swap(s.lineCapacity, s.textStrokeCapacity);
  return granted;
}

int appendStroke(Segments& g, float x1, float y1, float x2, float y2, float layer, bool normalised) {
  auto& s = settings;
  if (!db::finite({x1, y1, x2, y2, layer})) return 0;
  if (s.textStrokeCount + 1 > s.textStrokeCapacity) {
    if (!growStrokeRoom()) return 0;
  } else {
    ++s.textStrokeCount;
  }
  const int i = s.textStrokeCount;
  // Whatever a capacity manager answered, nothing is written beyond the columns.
  if (static_cast<std::size_t>(i) >= g.x1.size()) {
    --s.textStrokeCount;
    return 0;
  }
  g.x1[i] = x1;
  g.y1[i] = y1;
  g.x2[i] = x2;
  g.y2[i] = y2;
  g.layer[i] = layer;
  if (normalised) normalise(g, i);
  s.drawingChanged = db::kTrue;
  return i;
}

// A new slot after the table's rule (a full line table asks the capacity manager); 0 when refused.
int appendSegment(Segments& g, float x1, float y1, float x2, float y2, float attr, float layer, bool normalised) {
  if (g.attr) return db::appendLine(x1, y1, x2, y2, attr, layer, normalised);
  return appendStroke(g, x1, y1, x2, y2, layer, normalised);
}

std::vector<int> selectSegments(const Segments& g, const Window& w, Rule rule) {
  std::vector<int> picked;
  for (int i = 1; i <= g.count; ++i)
    if (lineSelected(w, rule, g.x1[i], g.y1[i], g.x2[i], g.y2[i], g.layer[i])) picked.push_back(i);
  return picked;
}

std::vector<int> selectCircles(const Window& w, Rule rule) {
  const auto& C = db::circles;
  std::vector<int> picked;
  for (int i = 1; i <= settings.circleCount; ++i)
    if (circleSelected(w, rule, C.cx[i], C.cy[i], C.layer[i])) picked.push_back(i);
  return picked;
}

// Both passes of a command over lines and then strokes; the stroke set is switched in for its pass.
template <typename Pass>
void segmentPasses(Pass pass) {
  {
    Segments g = lineSegments();
    pass(g);
  }
  if (settings.textStrokeCount > 0) {
    db::StrokeColumns t;
    Segments g = strokeSegments(t);
    pass(g);
  }
}

// ---- WM, WC, WR, WX ----

struct CopyJob {
  bool move = false, mirror = false, join = false;
  float dx = 0, dy = 0;
  float mirrorX = 0, mirrorY = 0;  // WR: the mirror lines x = mirrorX (when dx != 0) and y = mirrorY (dy != 0)
  int copies = 1;
};

// The copy of (x, y) for copy number k: moved by k times the displacement, or mirrored.
float copiedX(const CopyJob& j, float x, int k) {
  return j.mirror && j.dx != 0 ? 2 * j.mirrorX - x : x + static_cast<float>(k) * j.dx;
}
float copiedY(const CopyJob& j, float y, int k) {
  return j.mirror && j.dy != 0 ? 2 * j.mirrorY - y : y + static_cast<float>(k) * j.dy;
}

void copySegments(Segments& g, const Window& w, const CopyJob& j, PassReport& report) {
  auto& s = settings;
  // Taken before the first copy, so that copies falling inside the window are never copied again.
  const std::vector<int> picked = selectSegments(g, w, Rule::Strict);
  if (picked.empty()) return;
  if (j.move) {
    for (int i : picked) {
      if (!db::finite({g.x1[i] + j.dx, g.y1[i] + j.dy, g.x2[i] + j.dx, g.y2[i] + j.dy})) continue;
      wipe(g, i);
      g.x1[i] += j.dx;
      g.y1[i] += j.dy;
      g.x2[i] += j.dx;
      g.y2[i] += j.dy;
      drawOwn(g, i);
    }
    s.drawingChanged = db::kTrue;
    return;
  }
  const bool lines = g.attr != nullptr;
  for (int k = 1; k <= j.copies; ++k) {
    for (int i : picked) {
      const float attr = lines ? (*g.attr)[i] : 0.0f;
      // A copy keeps its source's end order; only the mirror image is normalised.
      const int c = appendSegment(g, copiedX(j, g.x1[i], k), copiedY(j, g.y1[i], k), copiedX(j, g.x2[i], k),
                                  copiedY(j, g.y2[i], k), attr, g.layer[i], j.mirror);
      if (c == 0) {
        (lines ? report.linesRefused : report.strokesRefused) = true;
        return;
      }
      drawOwn(g, c);
      if (!j.join || !lines) continue;
      // The joining lines were stored without asking for room: they are stored only when both fit
      // below the block lines.
      if (s.lineCount + 2 + s.blockLineCount > s.lineCapacity) {
        report.joinsSkipped = true;
        continue;
      }
      const int a = db::appendLine(g.x1[c], g.y1[c], g.x1[i], g.y1[i], attr, g.layer[i], false);
      const int b = db::appendLine(g.x2[c], g.y2[c], g.x2[i], g.y2[i], attr, g.layer[i], false);
      if (a) drawOwn(g, a);
      if (b) drawOwn(g, b);
    }
  }
}

void copyCircles(const Window& w, const CopyJob& j, PassReport& report) {
  auto& s = settings;
  auto& C = db::circles;
  const std::vector<int> picked = selectCircles(w, Rule::Strict);
  if (picked.empty()) return;
  if (j.move) {
    for (int i : picked) {
      if (!db::finite({C.cx[i] + j.dx, C.cy[i] + j.dy})) continue;
      drawCircle(i, 0);
      C.cx[i] += j.dx;
      C.cy[i] += j.dy;
      drawCircle(i, 7);
    }
    return;
  }
  for (int k = 1; k <= j.copies; ++k) {
    for (int i : picked) {
      if (s.circleCount + 2 > s.circleCapacity) {
        report.circlesRefused = true;
        return;
      }
      const int c = db::appendCircle(copiedX(j, C.cx[i], k), copiedY(j, C.cy[i], k), C.radius[i], C.layer[i]);
      if (c != 0) drawCircle(c, 7);
    }
  }
}

float cutToThousandths(float v) { return std::floor(v * 1000.0f) / 1000.0f; }

}  // namespace

PassReport copyPasses(const std::string& code, const Window& w, float rx, float ry, float dx, float dy, int copies) {
  CopyJob j;
  j.move = code == "WM";
  j.mirror = code == "WR";
  j.join = code == "WX";
  j.copies = j.move || j.mirror ? 1 : copies;
  if (j.mirror) {
    dx = cutToThousandths(dx);
    dy = cutToThousandths(dy);
    j.mirrorX = rx + dx / 2;
    j.mirrorY = ry + dy / 2;
  }
  j.dx = dx;
  j.dy = dy;
  PassReport report;
  PassScope scope;
  clearUsageBox();
  segmentPasses([&](Segments& g) { copySegments(g, w, j, report); });
  copyCircles(w, j, report);
  return report;
}

void changePass(const Window& w, bool byColour, int value) {
  PassScope scope;
  clearUsageBox();
  Segments g = lineSegments();
  auto& attr = db::lines.attr;
  for (int i : selectSegments(g, w, Rule::Strict)) {
    wipe(g, i);
    const float whole = std::floor(attr[i]);
    if (byColour) attr[i] = (attr[i] - whole) + static_cast<float>(value);
    else attr[i] = value != 0 ? whole + 0.204f : whole;
    drawOwn(g, i);
  }
  settings.drawingChanged = db::kTrue;
}

void stretchPasses(const Window& w, float dx, float dy) {
  PassScope scope;
  segmentPasses([&](Segments& g) {
    for (int i = 1; i <= g.count; ++i) {
      if (!(g.layer[i] > 0)) continue;
      // Each end on its own: with both inside the line moves whole, with one it stretches.  The ends
      // keep their order.
      if (endInside(w, g.x1[i], g.y1[i]) && db::finite({g.x1[i] + dx, g.y1[i] + dy})) {
        wipe(g, i);
        g.x1[i] += dx;
        g.y1[i] += dy;
        drawOwn(g, i);
      }
      if (endInside(w, g.x2[i], g.y2[i]) && db::finite({g.x2[i] + dx, g.y2[i] + dy})) {
        wipe(g, i);
        g.x2[i] += dx;
        g.y2[i] += dy;
        drawOwn(g, i);
      }
    }
  });
  auto& C = db::circles;
  for (int i : selectCircles(w, Rule::PerEnd)) {
    if (!db::finite({C.cx[i] + dx, C.cy[i] + dy})) continue;
    drawCircle(i, 0);
    C.cx[i] += dx;
    C.cy[i] += dy;
    drawCircle(i, 7);
  }
  settings.drawingChanged = db::kTrue;
}

void rotatePasses(const Window& w, float cx, float cy, float angle) {
  PassScope scope;
  segmentPasses([&](Segments& g) {
    for (int i : selectSegments(g, w, Rule::Inclusive)) {
      float x1, y1, x2, y2;
      arrow::rotatePoint(cx, cy, g.x1[i], g.y1[i], x1, y1, angle);
      arrow::rotatePoint(cx, cy, g.x2[i], g.y2[i], x2, y2, angle);
      if (!db::finite({x1, y1, x2, y2})) continue;
      wipe(g, i);
      g.x1[i] = x1;
      g.y1[i] = y1;
      g.x2[i] = x2;
      g.y2[i] = y2;
      normalise(g, i);
      drawOwn(g, i);
    }
  });
  auto& C = db::circles;
  for (int i : selectCircles(w, Rule::Inclusive)) {
    float x, y;
    arrow::rotatePoint(cx, cy, C.cx[i], C.cy[i], x, y, angle);
    if (!db::finite({x, y})) continue;
    drawCircle(i, 0);
    C.cx[i] = x;
    C.cy[i] = y;
    drawCircle(i, 7);
  }
  settings.drawingChanged = db::kTrue;
}

void scalePasses(const Window& w, float cx, float cy, float fx, float fy) {
  PassScope scope;
  auto sx = [&](float x) { return cx + (x - cx) * fx; };
  auto sy = [&](float y) { return cy + (y - cy) * fy; };
  segmentPasses([&](Segments& g) {
    // Not normalised afterwards: a negative factor leaves x1 > x2, as such drawings always had.
    for (int i : selectSegments(g, w, Rule::Strict)) {
      // A line the factors would carry beyond the float range stays as it was.
      if (!db::finite({sx(g.x1[i]), sy(g.y1[i]), sx(g.x2[i]), sy(g.y2[i])})) continue;
      wipe(g, i);
      g.x1[i] = sx(g.x1[i]);
      g.y1[i] = sy(g.y1[i]);
      g.x2[i] = sx(g.x2[i]);
      g.y2[i] = sy(g.y2[i]);
      drawOwn(g, i);
    }
  });
  auto& C = db::circles;
  for (int i : selectCircles(w, Rule::Strict)) {
    if (!db::finite({sx(C.cx[i]), sy(C.cy[i]), C.radius[i] * std::fabs(fx)})) continue;
    drawCircle(i, 0);
    C.cx[i] = sx(C.cx[i]);
    C.cy[i] = sy(C.cy[i]);
    // A mirrored circle keeps its size: a negative factor must not leave a negative radius.
    C.radius[i] *= std::fabs(fx);
    drawCircle(i, 7);
  }
  settings.drawingChanged = db::kTrue;
}

float radialStep(int copies, float sweep) {
  const float shares = static_cast<float>(copies) + (sweep == 360.0f ? 1.0f : 0.0f);
  return shares == 0 ? 0.0f : sweep / shares;
}

PassReport radialPasses(const Window& w, float cx, float cy, int copies, float step) {
  auto& s = settings;
  PassReport report;
  PassScope scope;
  clearUsageBox();
  segmentPasses([&](Segments& g) {
    const std::vector<int> picked = selectSegments(g, w, Rule::Strict);
    for (int k = 1; k <= copies && !picked.empty(); ++k) {
      const float angle = static_cast<float>(k) * step;
      for (int i : picked) {
        float x1, y1, x2, y2;
        arrow::rotatePoint(cx, cy, g.x1[i], g.y1[i], x1, y1, angle);
        arrow::rotatePoint(cx, cy, g.x2[i], g.y2[i], x2, y2, angle);
        const float attr = g.attr ? (*g.attr)[i] : 0.0f;
        const int c = appendSegment(g, x1, y1, x2, y2, attr, g.layer[i], true);
        if (c == 0) {
          (g.attr ? report.linesRefused : report.strokesRefused) = true;
          return;
        }
        drawOwn(g, c);
      }
    }
  });
  auto& C = db::circles;
  const std::vector<int> picked = selectCircles(w, Rule::Strict);
  for (int k = 1; k <= copies && !picked.empty() && !report.circlesRefused; ++k) {
    const float angle = static_cast<float>(k) * step;
    for (int i : picked) {
      // RC always kept one circle slot more free than the other copies do.
      if (!(s.circleCount + 2 < s.circleCapacity)) {
        report.circlesRefused = true;
        break;
      }
      const int c = ++s.circleCount;
      arrow::rotatePoint(cx, cy, C.cx[i], C.cy[i], C.cx[c], C.cy[c], angle);
      C.radius[c] = C.radius[i];
      C.layer[c] = C.layer[i];
      drawCircle(c, 7);
    }
  }
  s.drawingChanged = db::kTrue;
  return report;
}

// ---- The dialogue ----

namespace {

// The window's rubber box while the dialogue runs, and the end every window command comes to,
// Escape or not.
class WindowDialogue {
 public:
  WindowDialogue(int x1, int y1, int x2, int y2) : x1_(x1), y1_(y1), x2_(x2), y2_(y2) {}
  ~WindowDialogue() {
    removeBox();
    auto& s = settings;
    s.clickKind = 0;
    s.buttonState = 0;
    input::pointer.typedPointPending = db::kFalse;
    input::clearSnap();
    input::releasePointerLimit();
    menus::drawUsageText();
  }
  WindowDialogue(const WindowDialogue&) = delete;
  WindowDialogue& operator=(const WindowDialogue&) = delete;

  // The box is taken away before anything is drawn in replace mode: drawn over, its exclusive-or
  // removal would flip the pixels of every line on the window's border.
  void removeBox() {
    if (!boxShown_) return;
    input::rubberBox(x1_, y1_, x2_, y2_);
    boxShown_ = false;
  }

 private:
  int x1_, y1_, x2_, y2_;
  bool boxShown_ = true;
};

float cursorWorldX() { return view::screenToWorldX(static_cast<float>(settings.cursorX)); }
float cursorWorldY() { return view::screenToWorldY(static_cast<float>(settings.cursorY)); }

// A taken click in world units: the nearest visible line end for the right button, else the cursor.
void clickedPoint(float& x, float& y) {
  auto& s = settings;
  x = cursorWorldX();
  y = cursorWorldY();
  if (s.buttonState & 2) {
    float distance = 0, ex = 0, ey = 0;
    if (input::snapNearestEnd(distance, db::kTrue, ex, ey, true)) {
      x = ex;
      y = ey;
    }
    input::clearSnap();
  }
  s.referencePointX = x;
  s.referencePointY = y;
  s.buttonState = 0;
}

// "Locate reference point": keys other than Escape are ignored here.
bool locateReference(float& rx, float& ry) {
  auto& s = settings;
  const std::string prompt = "Locate reference point";
  input::showPrompt(prompt);
  s.buttonState = 0;
  while (s.buttonState == 0) {
    input::readPointer();
    input::updateReadout();
    if (s.buttonState != 0) break;
    if (input::readKey() == kEscape) {
      input::wipePrompt(prompt);
      return false;
    }
  }
  input::waitRelease();
  clickedPoint(rx, ry);
  input::wipePrompt(prompt);
  return true;
}

// The rubber band from the reference point to the crosshair.
using input::rubberBand;

// Parsed typed entry that leaves the pointer and the cursor where they were; false on Escape.
bool typedOffset(const std::string& key, const std::string& prompt, float& x, float& y) {
  auto& s = settings;
  const int cx = s.cursorX, cy = s.cursorY;
  std::string buffer, code = "  ";
  db::Flag cancelled = db::kFalse;
  input::EntryFlags flags;
  flags.keepPointer = db::kTrue;
  x = y = 0;
  input::editTypedEntry(key, buffer, prompt, code, flags, x, y, cancelled);
  s.cursorX = cx;
  s.cursorY = cy;
  s.buttonState = 0;
  input::pointer.typedPointPending = db::kFalse;
  return cancelled != db::kTrue;
}

// "Locate move destination" (WM) or "Locate copy destination": a click, a right click for the
// nearest line end, or a typed offset from the reference point (y upward).
bool locateDestination(const std::string& code, float rx, float ry, float& dx, float& dy) {
  auto& s = settings;
  const std::string prompt = code == "WM" ? "Locate move destination" : "Locate copy destination";
  const int ax = view::pixelX(rx), ay = view::pixelY(ry);
  bool shown = false;
  int bx = 0, by = 0;
  auto dropBand = [&] {
    if (shown) rubberBand(ax, ay, bx, by);
    shown = false;
  };
  input::showPrompt(prompt);
  s.buttonState = 0;
  input::pointer.typedPointPending = db::kFalse;
  float x = 0, y = 0;
  for (;;) {
    input::readPointer();
    input::updateReadout();
    if (!shown || bx != s.cursorX || by != s.cursorY) {
      dropBand();
      bx = s.cursorX;
      by = s.cursorY;
      rubberBand(ax, ay, bx, by);
      shown = true;
    }
    if (s.buttonState != 0) {
      input::waitRelease();
      clickedPoint(x, y);
      break;
    }
    const std::string key = input::readKey();
    if (key.empty()) continue;
    input::wipePrompt(prompt);
    if (key == kEscape) {
      dropBand();
      return false;
    }
    float ox = 0, oy = 0;
    if (!typedOffset(key, prompt + " " + key, ox, oy)) {
      dropBand();
      return false;
    }
    x = rx + ox;
    y = ry - oy;
    break;
  }
  dropBand();
  input::wipePrompt(prompt);
  dx = x - rx;
  dy = y - ry;
  return true;
}

bool readValue(const std::string& prompt, float& value) {
  std::string text;
  if (!input::readNumberText(prompt, text)) return false;
  value = static_cast<float>(numbertext::val(text));
  return true;
}

// "Change line 1=color 2=type": 1 colour, 2 line type, 0 Escape.
int chooseChange() {
  auto& s = settings;
  const std::string prompt = "Change line 1=color 2=type";
  for (;;) {
    input::showPrompt(prompt);
    s.buttonState = 0;
    std::string key;
    while (s.buttonState == 0 && key.empty()) {
      input::readPointer();
      input::updateReadout();
      if (s.buttonState == 0) key = input::readKey();
    }
    input::wipePrompt(prompt);
    if (s.buttonState != 0) {
      input::waitRelease();
      const int buttons = s.buttonState;
      s.buttonState = 0;
      if (buttons & 1) return 1;
      if (buttons & 2) return 2;
      continue;
    }
    if (key == kEscape) return 0;
    std::string text;
    if (!input::readText(prompt, text, key)) return 0;
    if (key == "1") return 1;
    if (key == "2") return 2;
  }
}

bool isDashed(float attr) { return attr - std::floor(attr) != 0.0f; }

// The colour of WG: the palette (or a line's colour), currentColour left as it was.
bool chooseNewColour(int& colour) {
  auto& s = settings;
  const int saved = s.currentColour;
  do colour = colours::chooseColour("WG");
  while (colour > 15);
  s.currentColour = saved;
  return colour >= 0;
}

// The line type of WG: 0 solid, 1 dashed, or that of a picked line.
bool chooseNewLineType(int& type) {
  for (;;) {
    std::string text;
    if (!input::readNumberText("(0)=solid, (1)=dashed, (L)=like ", text)) return false;
    float value;
    if (text == "L" || text == "l") {
      std::string prompt = "Line type like what?";
      int index = 0;
      float px = 0, py = 0;
      db::Flag cancelled = db::kFalse;
      input::pickObject(index, px, py, prompt, 0, cancelled);
      if (cancelled == db::kTrue || index == 0) return false;
      value = isDashed(db::lines.attr[index]) ? 1.0f : 0.0f;
    } else {
      value = static_cast<float>(numbertext::val(text));
    }
    if (value > 1) continue;
    type = numbertext::roundEven(std::fabs(value));
    return true;
  }
}

void flashWarning(const std::string& text) { input::flashMessage(10, settings.commandLineY + 40, text, 15, 1); }

// A copy that did not fit is never left unsaid.
void tell(const std::string& code, const PassReport& r) {
  if (code == "RC") {
    if (r.linesRefused || r.strokesRefused) flashWarning("Out of memory for text");
  } else {
    if (r.linesRefused) flashWarning("Out of memory for lines");
    if (r.strokesRefused) flashWarning("Out of memory for text");
  }
  if (r.circlesRefused) flashWarning("Out of memory for circles");
  if (r.joinsSkipped) flashWarning("No room for joining lines");
}

}  // namespace

void windowOperation(const std::string& code) {
  auto& s = settings;
  s.drawingChanged = db::kTrue;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (!input::locateBox(x1, y1, x2, y2)) {
    s.clickKind = 0;
    s.buttonState = 0;
    input::clearSnap();
    input::releasePointerLimit();
    menus::drawUsageText();
    return;
  }
  WindowDialogue dialogue(x1, y1, x2, y2);
  const Window w = windowFromCorners(x1, y1, x2, y2);
  input::limitPointerToDrawingArea();

  if (code == "WG") {
    const int change = chooseChange();
    int value = 0;
    if (change == 0) return;
    if (change == 1 ? !chooseNewColour(value) : !chooseNewLineType(value)) return;
    dialogue.removeBox();
    changePass(w, change == 1, value);
    return;
  }

  float rx = 0, ry = 0;
  if (!locateReference(rx, ry)) return;
  s.buttonState = 0;

  if (code == "RC") {
    dialogue.removeBox();
    float count = 0, sweep = 0;
    if (!typedOffset("", "Enter Number of copies ", count, sweep)) return;
    float unused = 0;
    if (!typedOffset("", "Thru how many degrees (360) ", sweep, unused)) return;
    if (sweep == 0) sweep = 360;
    const int copies = numbertext::roundEven(count);
    tell(code, radialPasses(w, rx, ry, copies, radialStep(copies, sweep)));
    return;
  }
  if (code == "WO") {
    float angle = 0;
    if (!readValue("Input angle to rotate ", angle)) return;
    dialogue.removeBox();
    rotatePasses(w, rx, ry, angle);
    return;
  }
  if (code == "WZ") {
    float fx = 0, fy = 0;
    if (!readValue("Input x scale factor ", fx)) return;
    if (fx == 0) fx = 1;
    if (!readValue("Input y scale factor ", fy)) return;
    if (fy == 0) fy = fx;
    dialogue.removeBox();
    scalePasses(w, rx, ry, fx, fy);
    return;
  }

  float dx = 0, dy = 0;
  if (!locateDestination(code, rx, ry, dx, dy)) return;
  if (code == "WS") {
    dialogue.removeBox();
    stretchPasses(w, dx, dy);
    return;
  }
  int copies = 1;
  if (code == "WC" || code == "WX") {
    float n = 0;
    if (!readValue("Enter Number of copies ", n)) return;
    copies = numbertext::roundEven(n);
  }
  dialogue.removeBox();
  tell(code, copyPasses(code, w, rx, ry, dx, dy, copies));
}

std::vector<commands::Command> windowRows() {
  const auto row = [](const char* code, const char* title) {
    return commands::Command{.code = code, .title = title, .run = windowOperation, .clearAfter = true, .endsChain = true};
  };
  return {
      row("WM", "-Window Move"),   row("WC", "-Window Copy"),    row("WR", "-Window Mirror"),
      row("WZ", "-Window Resize"), row("WO", "-Window Rotate"),  row("WS", "-Window Stretch"),
      row("WX", "-Window Extend"), row("WG", "-Window Change"),  row("RC", "-Radial Copy"),
  };
}

}  // namespace edit

// Text placing: locating, the key loop with Enter, Backspace and Escape, glyph geometry and the store.
#include "text/placetext.h"

#include <algorithm>
#include <cmath>

#include "core/database.h"
#include "core/memory.h"
#include "core/numbertext.h"
#include "core/view.h"
#include "input/pointer.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "text/font.h"

namespace text {
namespace {

namespace d = platform::display;
using db::settings;

constexpr int kBackspace = 8;
constexpr int kEnter = 13;
constexpr int kEscape = 27;
constexpr int kGlyphColour = 7;
constexpr int kCursorColour = 13;
constexpr float kAdvance = 7.6f;        // glyph units along the text from one cell to the next
constexpr float kVerticalUnit = 1.25f;  // a glyph unit upward is 1.25 text-size units
constexpr float kLineDrop = 2.5f;       // the located point is the top of the first line's cell
constexpr float kCursorLength = 6.0f;

const char* const kLocatePrompt = "Locate starting point";
const char* const kEntryPrompt = "Enter text (esc) to exit";

struct Direction {
  float alongX, alongY;  // d: along the text
  float upX, upY;        // n: up from the base line
  float downX, downY;    // the next line's way
};

Direction directionOf(float degrees) {
  // An angle so large that its radians pass the float range is a whole number of turns and some:
  // only the turn it ends in matters.
  if (!(std::fabs(degrees) < 1.0e30f)) degrees = static_cast<float>(std::fmod(static_cast<double>(degrees), 360.0));
  const float r = degrees * 3.14159265f / 180.0f;
  const float c = std::cos(r), s = std::sin(r);
  return {c, -s, -s, -c, s, c};
}

int toPixel(float v) { return numbertext::roundEven(static_cast<double>(v)); }

class Placer {
 public:
  explicit Placer(bool loading) : loading_(loading) {}

  // Sets the first line's origin O from the located point and the line-start reference L.
  void start(float x, float y) {
    const auto& s = settings;
    originX_ = x;
    originY_ = y + kLineDrop * s.textSize * s.zoom;
    const Direction dir = directionOf(angle_);
    const float back = kAdvance * s.textWidthFactor * s.textSize * s.zoom;
    lineStartX_ = originX_ - back * dir.alongX;
    lineStartY_ = originY_ - back * dir.alongY;
  }

  void latchAngle() { angle_ = settings.textAngle; }

  void setTextClip() {
    const auto& s = settings;
    d::setClip(0, 0, s.drawRight - 1, s.drawBottom);
  }

  void drawCursor(int index) {
    if (loading_) return;
    const auto& s = settings;
    const Direction dir = directionOf(angle_);
    const float unit = s.textWidthFactor * s.textSize * s.zoom;
    const float from = (static_cast<float>(penX_) + kAdvance * static_cast<float>(index)) * unit;
    const float near = static_cast<float>(toPixel(from));
    const float far = static_cast<float>(toPixel(from + kCursorLength * unit));
    cursor_[0] = toPixel(originX_ + near * dir.alongX);
    cursor_[1] = toPixel(originY_ + near * dir.alongY);
    cursor_[2] = toPixel(originX_ + far * dir.alongX);
    cursor_[3] = toPixel(originY_ + far * dir.alongY);
    d::setWriteMode(d::WriteMode::Replace);
    d::line(cursor_[0], cursor_[1], cursor_[2], cursor_[3], kCursorColour, 0);
    cursorShown_ = true;
  }

  // Erased where it was drawn, so a change of angle or pen since then cannot leave it behind.
  void eraseCursor() {
    if (loading_ || !cursorShown_) return;
    d::setWriteMode(d::WriteMode::Replace);
    d::line(cursor_[0], cursor_[1], cursor_[2], cursor_[3], 0, 0);
    cursorShown_ = false;
  }

  // One character (or key) of the text; true when it was the Escape that ends the text.
  bool process(int code) {
    auto& s = settings;
    d::setWriteMode(d::WriteMode::Replace);
    eraseCursor();
    bool removal = false;
    if (code == kBackspace) {
      s.journalCount -= 2;
      if (index_ > -1) {
        const int last = readJournalCode(s.journalCount + 2);
        drawGlyph(readGlyph(last), index_, 0, true);
        eraseCursor();
      }
      index_ -= 2;
      if (index_ < -2) {  // nothing on this line to take back
        index_ += 2;
        s.journalCount += 2;
        drawCursor(index_);
        return false;
      }
      removal = true;
    }
    if (code < kFirstCode || code > kLastCode) {
      drawCursor(index_);
      return false;
    }
    if (code == kEnter) {
      eraseCursor();
      ++lineCounter_;
      index_ = -1;
      const Direction dir = directionOf(angle_);
      const float pitch = s.textLineSpacing * s.textSize * 1.625f / 0.125f * s.zoom;
      originX_ = lineStartX_ + static_cast<float>(lineCounter_) * pitch * dir.downX;
      originY_ = lineStartY_ + static_cast<float>(lineCounter_) * pitch * dir.downY;
    }
    ++s.journalCount;
    latchAngle();
    ++index_;
    d::setWriteMode(d::WriteMode::Replace);
    const std::vector<GlyphStep> glyph = readGlyph(code);
    if (!removal) journal(code);
    drawGlyph(glyph, index_, removal ? 0 : kGlyphColour, removal);
    if (code == kEscape) return true;
    drawCursor(index_);
    return false;
  }

  void finish() { eraseCursor(); }

 private:
  // Screen point of glyph coordinate (gx, gy) in cell `index` of the current line, unrounded.
  void glyphPoint(int gx, int gy, int index, float& px, float& py) const {
    const auto& s = settings;
    const Direction dir = directionOf(angle_);
    const float along = (static_cast<float>(gx) + kAdvance * static_cast<float>(index)) * s.textWidthFactor *
                        s.textSize * s.zoom;
    const float up = kVerticalUnit * static_cast<float>(gy) * s.textSize * s.zoom;
    px = originX_ + along * dir.alongX + up * dir.upX;
    py = originY_ + along * dir.alongY + up * dir.upY;
  }

  void journal(int code) {
    const auto& s = settings;
    const Direction dir = directionOf(angle_);
    const float along = kAdvance * static_cast<float>(index_) * s.textWidthFactor * s.textSize * s.zoom;
    const float cellX = originX_ + along * dir.alongX;
    const float cellY = originY_ + along * dir.alongY;
    JournalEntry e;
    e.size = s.textSize;
    e.angle = s.textAngle;
    // Nothing reads the position back, so a cell far off the 16-bit range is simply clamped.
    e.x = numbertext::roundToInt16(static_cast<double>(view::screenToWorldX(cellX)));
    e.y = numbertext::roundToInt16(static_cast<double>(view::screenToWorldY(cellY)));
    e.code = code;
    writeJournal(s.journalCount, e);
  }

  // Room for one more stroke; the capacity manager is asked (and may report) with the text clip
  // lifted, since its message sits below the drawing area.
  bool makeRoom() {
    auto& s = settings;
    const db::StrokeColumns t(false);
    const auto& column = t.x1;
    const auto fits = [&] {
      return s.textStrokeCount + 1 <= s.textStrokeCapacity &&
             static_cast<std::size_t>(s.textStrokeCount + 1) < column.size();
    };
    if (fits()) return true;
    d::resetClip();
    const bool grown = memory::growCapacity(1) && fits();
    if (!grown) {
      const auto mode = d::writeMode();
      d::setWriteMode(d::WriteMode::Replace);
      d::text(10, s.commandLineY + 40, "Out of memory for text", 15);
      d::setWriteMode(mode);
    }
    setTextClip();
    return grown;
  }

  // A stroke in world units as the table holds it: the left end first.
  struct WorldStroke {
    float x1, y1, x2, y2;
  };
  static WorldStroke worldStroke(float sx1, float sy1, float sx2, float sy2) {
    WorldStroke w{view::screenToWorldX(sx1), view::screenToWorldY(sy1), view::screenToWorldX(sx2),
                  view::screenToWorldY(sy2)};
    if (w.x1 > w.x2) {
      std::swap(w.x1, w.x2);
      std::swap(w.y1, w.y2);
    }
    return w;
  }

  // Drawn from the stored ends, mapped and in the order the repaint uses, so that a repaint puts the
  // stroke on the very pixels it has now (a line drawn from its other end can choose other pixels).
  static void drawStroke(const WorldStroke& w, int colour) {
    d::line(view::pixelX(w.x1), view::pixelY(w.y1), view::pixelX(w.x2), view::pixelY(w.y2), colour, 0);
  }

  void store(const WorldStroke& w) {
    auto& s = settings;
    ++s.textStrokeCount;
    const auto i = static_cast<std::size_t>(s.textStrokeCount);
    // The stroke set is switched in for the whole of the placing.
    db::StrokeColumns t(false);
    t.x1[i] = w.x1;
    t.y1[i] = w.y1;
    t.x2[i] = w.x2;
    t.y2[i] = w.y2;
    t.layer[i] = static_cast<float>(s.currentLayer);
  }

  void drawGlyph(const std::vector<GlyphStep>& steps, int index, int colour, bool removal) {
    auto& s = settings;
    for (const GlyphStep& step : steps) {
      if (step.draw) {
        float ax, ay, bx, by;
        glyphPoint(penX_, penY_, index, ax, ay);
        glyphPoint(step.x, step.y, index, bx, by);
        const WorldStroke w = worldStroke(ax, ay, bx, by);
        // A stroke settings too large for a float would carry off the screen is neither stored nor drawn
        // (nor taken back: it was never stored).
        if (!db::finite({w.x1, w.y1, w.x2, w.y2})) {
          penX_ = step.x;
          penY_ = step.y;
          continue;
        }
        if (removal) {
          // The glyph being taken back holds the newest strokes: each one leaves the table.
          if (!loading_) drawStroke(w, colour);
          s.textStrokeCount = std::max(0, s.textStrokeCount - 1);
        } else {
          if (!makeRoom()) return;  // the rest of this glyph is neither stored nor drawn
          if (!loading_) drawStroke(w, colour);
          store(w);
        }
      }
      penX_ = step.x;
      penY_ = step.y;
    }
  }

  bool loading_;
  float angle_ = 0;
  float originX_ = 0, originY_ = 0;
  float lineStartX_ = 0, lineStartY_ = 0;
  int lineCounter_ = 0;
  int index_ = -1;
  int penX_ = 0, penY_ = 0;  // the pen's previous point carries over from glyph to glyph
  bool cursorShown_ = false;
  int cursor_[4] = {0, 0, 0, 0};
};

// The locate step of interactive entry; false when Escape cancelled it.
bool locateStart(float& x, float& y) {
  auto& s = settings;
  input::showPrompt(kLocatePrompt);
  for (;;) {
    input::readPointer();
    const std::string key = input::readKey();
    input::updateReadout();
    if (key == "\x1b") {
      input::wipePrompt(kLocatePrompt);
      input::clearMessageArea();
      return false;
    }
    if (s.buttonState & platform::mouse::kLeft) break;  // both buttons count as the left one
  }
  x = static_cast<float>(s.cursorX);
  y = static_cast<float>(s.cursorY);
  return true;
}

}  // namespace

void placeText(float x, float y, const std::string& given, const std::string& commandCode) {
  auto& s = settings;
  const bool interactive = given.empty();
  const bool loading = commandCode == "LP" || commandCode == "RX";
  const bool hidesCrosshair = commandCode == "TP";
  Placer placer(loading);

  s.drawingChanged = db::kTrue;
  if (s.sharedBuffer == db::kTrue) memory::swapSets(1);
  placer.latchAngle();
  input::limitPointerToDrawingArea();

  if (interactive && !locateStart(x, y)) {
    if (s.sharedBuffer == db::kTrue) memory::swapSets(2);
    input::releasePointerLimit();
    return;
  }
  placer.start(x, y);
  if (hidesCrosshair) input::hideCrosshair();

  if (interactive) input::wipePrompt(kLocatePrompt);
  if (!loading) {
    placer.drawCursor(0);
    input::showPrompt(kEntryPrompt);
  }
  placer.setTextClip();

  std::size_t next = 0;
  for (;;) {
    int code = 0;
    if (interactive) {
      const std::string key = input::readKey();
      if (key.empty()) {
        // The mouse keeps being read while the user types, so the crosshair comes back where
        // the pointer is; its buttons mean nothing here and are cleared at the end.
        input::readPointer();
        continue;
      }
      code = static_cast<unsigned char>(key[0]);  // an extended key's zero byte is ignored below
    } else {
      // A text without its closing Escape ends where it ends, as if the Escape were there.
      code = next < given.size() ? static_cast<unsigned char>(given[next++]) : kEscape;
    }
    if (placer.process(code)) break;
  }

  placer.finish();
  s.buttonState = 0;
  d::setClip(0, 0, s.screenRight, s.screenBottom);
  if (!loading) input::wipePrompt(kEntryPrompt);
  if (s.sharedBuffer == db::kTrue) memory::swapSets(2);
  input::releasePointerLimit();
  if (hidesCrosshair) input::showCrosshair();
}

}  // namespace text

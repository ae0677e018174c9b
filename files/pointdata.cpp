// DI and ST: point-data records read into the tables and drawn, and the drawing written as records.
#include "files/pointdata.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/database.h"
#include "core/numbertext.h"
#include "core/view.h"
#include "draw/linetool.h"
#include "files/filecommands.h"
#include "files/messagearea.h"
#include "formats/textfields.h"
#include "input/pick.h"
#include "input/pointer.h"
#include "platform/display.h"
#include "platform/files.h"
#include "text/placetext.h"
#include "ui/commands.h"
#include "ui/statusfields.h"

namespace files {
namespace {
namespace d = platform::display;
using db::settings;
using numbertext::upperCase;
using formats::textfields::readFields;

constexpr double kPi = 3.14159265358979323846;

void say(int y, const std::string& text, int colour) {
  d::setWriteMode(d::WriteMode::Replace);
  d::text(10, settings.commandLineY + y, text, colour);
}

bool finite(std::initializer_list<float> values) {
  return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

struct Segment {
  float x1, y1, x2, y2;
};

// Reads the records of one file into the drawing.
class Reader {
 public:
  Reader(float ox, float oy, int colourBefore) : ox_(ox), oy_(oy), colourBefore_(colourBefore) {}

  // False when the store was full: the record and everything after it are left out.
  bool run(const std::vector<std::string>& records) {
    for (std::size_t i = 0; i < records.size(); ++i) {
      const std::string& record = records[i];
      const std::string command = upperCase(record.substr(0, 2));
      const std::string rest = record.size() > 3 ? record.substr(3) : "";
      if (command == "DU") {
        settings.unitsName = rest;
        continue;
      }
      static const char* const kWithValues[] = {"LI", "RE", "CI", "PO", "TP", "LC", "LT", "TA", "TZ", "TH"};
      if (std::find(std::begin(kWithValues), std::end(kWithValues), command) != std::end(kWithValues))
        readValues(rest, v_);
      if (command == "LI") {
        if (!finite({v_[0], v_[1], v_[2], v_[3]})) continue;
        if (!addLines({{v_[0] + ox_, oy_ - v_[1], v_[2] + ox_, oy_ - v_[3]}})) return false;
      } else if (command == "RE") {
        if (!finite({v_[0], v_[1], v_[2], v_[3]})) continue;
        const float x = v_[0], y = -v_[1], w = v_[2], h = v_[3];
        if (!addLines({{x, y, x + w, y}, {x + w, y, x + w, y - h}, {x, y - h, x + w, y - h}, {x, y, x, y - h}}))
          return false;
      } else if (command == "CI") {
        if (!addCircle(v_[0], -v_[1], v_[2])) return false;
      } else if (command == "PO") {
        if (!addPolygon(v_[0], -v_[1], v_[2], v_[3])) return false;
      } else if (command == "TP") {
        i = placeTexts(records, i);
      } else if (command == "LC") {
        // The palette has 16 colours: any other number would paint with what lies beyond it.
        if (v_[0] >= -0.5f && v_[0] <= 15.5f) settings.currentColour = std::clamp(numbertext::roundEven(v_[0]), 0, 15);
      } else if (command == "LT") {
        settings.currentLineType = v_[0] == 1.0f ? 204 : 0;  // the status field shows it at its next redraw
      } else if (command == "TA") {
        if (std::isfinite(v_[0])) settings.textAngle = v_[0];
      } else if (command == "TZ") {
        if (std::isfinite(v_[0])) settings.textSize = v_[0] * 0.125f;
      } else if (command == "DD") {
        linetool::doubleDraw();
      } else if (command == "ZA" || command == "RD" || command == "RG") {
        const int fileColour = settings.currentColour;
        settings.currentColour = colourBefore_;
        commands::dispatch(command);
        settings.currentColour = fileColour;
        input::hideCrosshair();
      }
      // TH is read and ignored, and so is any other record.
    }
    return true;
  }

  const std::string& fullMessage() const { return fullMessage_; }

 private:
  // Every line of a record goes in, or none: a rectangle is never left with a side missing.
  bool addLines(const std::vector<Segment>& segments) {
    auto& s = settings;
    const int before = s.lineCount;
    const float attr = db::makeAttr(s.currentColour, s.currentLineType);
    const auto layer = static_cast<float>(s.currentLayer);
    for (const Segment& g : segments) {
      if (db::appendLine(g.x1, g.y1, g.x2, g.y2, attr, layer) == 0) {
        s.lineCount = before;
        fullMessage_ = "Out of memory for lines";
        return false;
      }
    }
    input::hideCrosshair();
    d::setWriteMode(d::WriteMode::Replace);
    view::clipToDrawingArea();
    const auto& L = db::lines;
    for (int i = before + 1; i <= s.lineCount; ++i)
      if (L.layer[i] > 0) view::drawLineSlot(i, db::attrColour(L.attr[i]), db::attrLineType(L.attr[i]));
    d::resetClip();
    return true;
  }

  bool addCircle(float cx, float cy, float radius) {
    auto& s = settings;
    if (!finite({cx, cy, radius}) || radius < 0) return true;  // no circle to store
    if (s.circleCount >= s.circleCapacity) {
      fullMessage_ = "Out of memory for circles";
      return false;
    }
    const int i = db::appendCircle(cx, cy, radius, s.currentLayer);
    auto& C = db::circles;
    s.drawingChanged = db::kTrue;
    if (C.layer[i] > 0) {
      input::hideCrosshair();
      d::setWriteMode(d::WriteMode::Replace);
      view::clipToDrawingArea();
      // As the repaint draws it, so that a repaint changes nothing.
      const int x = view::pixelX(cx), y = view::pixelY(cy);
      const double r = std::clamp(static_cast<double>(radius * s.zoom), -32000.0, 32000.0);
      d::circle(x, y, numbertext::roundEven(r), 7);
      d::pixel(x, y, 7);
      d::resetClip();
    }
    return true;
  }

  bool addPolygon(float x, float y, float r, float n) {
    // Fewer than one side has no angle to step by: nothing to draw.
    if (!finite({x, y, r, n}) || n < 1) return true;
    std::vector<Segment> sides;
    float px = 0, py = 0;
    for (int i = 0; i <= n; ++i) {
      const double angle = (360.0 * i / n + 180.0 / n - 90.0) * kPi / 180.0;
      const auto vx = static_cast<float>(x + r * std::cos(angle)), vy = static_cast<float>(y + r * std::sin(angle));
      if (i > 0) sides.push_back({px, py, vx, vy});
      px = vx;
      py = vy;
      // A count beyond the store's room ends with the store full anyway.
      if (static_cast<int>(sides.size()) > settings.lineCapacity) break;
    }
    return addLines(sides);
  }

  // The k records after a TP record are its lines of text; returns the index of the last one.
  std::size_t placeTexts(const std::vector<std::string>& records, std::size_t at) {
    const auto& s = settings;
    const float k = v_[2];
    if (!finite({v_[0], v_[1], k})) return at;
    float sx = view::worldToScreenX(v_[0] + ox_), sy = view::worldToScreenY(oy_ - v_[1]);
    const double angle = s.textAngle * kPi / 180.0;
    const float step = 10.0f * s.textSize * s.zoom;
    // Down the text: the direction the lines of a paragraph follow, turned with the text.
    const auto dx = static_cast<float>(step * std::sin(angle)), dy = static_cast<float>(step * std::cos(angle));
    std::size_t i = at;
    for (int line = 1; line <= k && i + 1 < records.size(); ++line) {
      ++i;
      input::hideCrosshair();
      text::placeText(sx, sy, records[i] + "\x1b", "DI");
      sx += dx;
      sy += dy;
    }
    return i;
  }

  float ox_, oy_;
  int colourBefore_;
  std::array<float, 4> v_{};
  std::string fullMessage_;
};

}  // namespace

bool locateWorldPoint(const std::string& prompt, bool escHint, float& worldX, float& worldY) {
  auto& s = settings;
  const std::string hint = "Press esc to exit";
  say(10, prompt, 15);
  if (escHint) say(18, hint, 15);
  input::limitPointerToDrawingArea();
  s.buttonState = 0;
  bool taken = false;
  for (;;) {
    input::readPointer();
    input::updateReadout();
    // Only Esc means something here: a typed offset has no anchor to count from.
    if (input::readKey() == "\x1b") break;
    if (s.buttonState & 1) {
      input::waitRelease();
      worldX = view::screenToWorldX(static_cast<float>(s.cursorX));
      worldY = view::screenToWorldY(static_cast<float>(s.cursorY));
      taken = true;
      break;
    }
    if (s.buttonState & 2) {
      bool snapped = false;
      if (s.lineCount > 0) {
        s.clickKind = 3;
        commands::dispatch("NP");
        s.clickKind = 0;
        if (input::hasSnap()) {
          // The snap leaves the line end itself as the reference point, exact in world units.
          worldX = s.referencePointX;
          worldY = s.referencePointY;
          input::clearSnap();
          snapped = true;
        }
      } else {
        input::waitRelease();
      }
      if (!snapped) {  // no visible line end to go to: the pointer's own place
        worldX = view::screenToWorldX(static_cast<float>(s.cursorX));
        worldY = view::screenToWorldY(static_cast<float>(s.cursorY));
      }
      taken = true;
      break;
    }
  }
  s.buttonState = 0;
  say(10, prompt, 0);
  if (escHint) say(18, hint, 0);
  input::releasePointerLimit();
  return taken;
}

DataInEnd dataIn(const std::string& name) {
  auto& s = settings;
  std::vector<std::string> records;
  if (!platform::files::exists(name) || !readFields(name, records)) {
    tellUntilKey(24, "File not found", 14);
    return DataInEnd::NotFound;
  }
  s.drawingChanged = db::kTrue;
  const int colourBefore = s.currentColour;
  float ox = 0, oy = 0;
  if (records.empty() || !originRecord(records.front(), ox, oy)) {
    if (!locateWorldPoint("Locate orgin point", true, ox, oy)) return DataInEnd::Cancelled;
  }
  Reader reader(ox, oy, colourBefore);
  const bool whole = reader.run(records);
  s.currentColour = colourBefore;
  menus::drawUsageText();
  input::showCrosshair();
  if (whole) return DataInEnd::Read;
  tellUntilKey(40, reader.fullMessage(), 15);
  return DataInEnd::StoreFull;
}

bool saveText(const std::string& name) {
  std::string file = name;
  if (!platform::files::hasExtension(file)) file += ".PDI";
  file = upperCase(file);
  if (platform::files::exists(file)) {
    const std::string question = "(" + file + ") exists, overwrite?";
    say(8, question, 14);
    const std::string key = upperCase(waitKey());
    say(8, question, 0);
    if (key != "Y" && key != "O") return false;
  }
  const std::string progress = "Saving, (" + file + ")";
  say(33, progress, 15);
  const std::string text = pointDataText();
  const int error = platform::files::writeAtomic(file, std::vector<std::uint8_t>(text.begin(), text.end()));
  say(33, progress, 0);
  if (error != platform::files::kOk) {
    tellUntilKey(24, errorLine(error), 14);
    return false;
  }
  return true;
}

}  // namespace files

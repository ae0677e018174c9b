// Writes the tables, counts, settings and beeps as JSON (the replay's dump format, docs/replay.md).
#include "app/dump.h"

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <sstream>
#include <vector>

#include "core/calculatordisplay.h"
#include "core/database.h"
#include "core/memory.h"
#include "draw/linetool.h"
#include "input/pointer.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "text/font.h"
#include "ui/commands.h"

namespace dump {
namespace {

// Turns the program's global state into one JSON text in a fixed order: counts and the journal,
// then lines, strokes, circles and blocks, then the settings, and the beeps last. num and str make
// the values that need checking or escaping, and Object sets the commas among the settings. The
// line set must be resident while the tables are read, so drawingJson sees to that first.
// writeDump has the whole text built before it hands the bytes to the file layer.
std::string num(double v) {
  // JSON cannot express infinity or NaN, so they become null and the text still parses.
  if (!std::isfinite(v)) return "null";
  char buf[40];
  // Nine significant digits are enough to get the same float back: 0.1f is written as 0.100000001,
  // while 2.0f stays a plain 2.
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

std::string str(const std::string& s) {
  std::string out = "\"";
  // The bytes are read as unsigned, or one above 127 could be negative and its escape would run to
  // eight hex digits instead of four.
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 32 || c > 126) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Writes the members of a JSON object whose opening brace is already in the stream; the caller
// writes the closing one. It keeps a reference to the stream, so the stream has to outlive it.
class Object {
 public:
  explicit Object(std::ostringstream& o) : out_(o) {}
  // The value goes in as it stands, so it must be valid JSON already; number and text encode
  // theirs before they come here. The comma goes before every member but the first, which leaves
  // none trailing at the end.
  void field(const char* name, const std::string& json) {
    out_ << (first_ ? "\n    " : ",\n    ") << str(name) << ": " << json;
    first_ = false;
  }
  void number(const char* name, double v) { field(name, num(v)); }
  void text(const char* name, const std::string& v) { field(name, str(v)); }

 private:
  std::ostringstream& out_;
  bool first_ = true;
};

// Two lower-case digits a byte, high half first: 0x4F gives 4f. With no journal open the result is
// empty. Hex digits need no escaping, so the caller only puts quotes round it.
std::string journalHex() {
  if (!text::journalFile.isOpen()) return "";
  std::vector<std::uint8_t> bytes;
  platform::files::readHostFile(text::journalFile.path(), bytes);
  static const char* kDigits = "0123456789abcdef";
  std::string hex;
  for (std::uint8_t b : bytes) {
    hex += kDigits[b >> 4];
    hex += kDigits[b & 15];
  }
  return hex;
}

}  // namespace

std::string drawingJson() {
  // A dump may be taken between two keys of text entry, with the stroke set in the shared columns.
  const memory::LineSetResident linesBack;
  const auto& s = db::settings;
  std::ostringstream o;
  o << "{\n";
  o << "  \"lineCount\": " << s.lineCount << ",\n  \"lineCapacity\": " << s.lineCapacity
    << ",\n  \"textStrokeCount\": " << s.textStrokeCount << ",\n  \"textStrokeCapacity\": " << s.textStrokeCapacity
    << ",\n  \"circleCount\": " << s.circleCount << ",\n  \"circleCapacity\": " << s.circleCapacity
    << ",\n  \"blockCount\": " << s.blockCount << ",\n  \"blockLineCount\": " << s.blockLineCount
    << ",\n  \"journalCount\": " << s.journalCount << ",\n";
  // The journal file's bytes as they stand, in hex: the file itself is gone when the run ends.
  o << "  \"journal\": \"" << journalHex() << "\",\n";
  const auto& L = db::lines;
  o << "  \"lines\": [";
  // Table slots count from 1, so the loop runs up to and including lineCount and leaves slot 0
  // out. No lines give an empty array.
  for (int i = 1; i <= s.lineCount; ++i)
    o << (i > 1 ? ",\n    " : "\n    ") << "[" << num(L.x1[i]) << ", " << num(L.y1[i]) << ", " << num(L.x2[i])
      << ", " << num(L.y2[i]) << ", " << num(L.attr[i]) << ", " << num(L.layer[i]) << "]";
  o << "],\n  \"strokes\": [";
  {
    const db::StrokeColumns T;
    for (int i = 1; i <= s.textStrokeCount; ++i)
      o << (i > 1 ? ",\n    " : "\n    ") << "[" << num(T.x1[i]) << ", " << num(T.y1[i]) << ", " << num(T.x2[i])
        << ", " << num(T.y2[i]) << ", " << num(T.layer[i]) << "]";
  }
  o << "],\n  \"circles\": [";
  const auto& C = db::circles;
  for (int i = 1; i <= s.circleCount; ++i)
    o << (i > 1 ? ",\n    " : "\n    ") << "[" << num(C.cx[i]) << ", " << num(C.cy[i]) << ", " << num(C.radius[i])
      << ", " << C.layer[i] << "]";
  o << "],\n  \"blocks\": [";
  // Blocks count from 0, and their number is taken from the list itself, not from blockCount,
  // which is written separately.
  for (std::size_t i = 0; i < db::blocks.size(); ++i)
    o << (i ? ", " : "") << "{\"name\": " << str(db::blocks[i].name) << ", \"firstSlot\": " << db::blocks[i].firstSlot
      << ", \"lastSlot\": " << db::blocks[i].lastSlot << "}";
  o << "],\n  \"settings\": {";
  Object f(o);
  f.number("lineCount", s.lineCount);
  f.number("textStrokeCount", s.textStrokeCount);
  f.number("circleCount", s.circleCount);
  f.number("blockCount", s.blockCount);
  f.number("lineCapacity", s.lineCapacity);
  f.number("textStrokeCapacity", s.textStrokeCapacity);
  f.number("circleCapacity", s.circleCapacity);
  f.number("initialLineCapacity", s.initialLineCapacity);
  f.number("initialTextCapacity", s.initialTextCapacity);
  f.number("blockLineCount", s.blockLineCount);
  // Flags go through number like the rest; a bool would come out as 1 or 0, not as true or false.
  f.number("drawingChanged", s.drawingChanged);
  f.number("currentLayer", s.currentLayer);
  f.number("currentColour", s.currentColour);
  f.number("currentLineType", s.currentLineType);
  f.number("cursorColour", s.cursorColour);
  f.number("cursorSize", s.cursorSize);
  f.number("memoryMethod", s.memoryMethod);
  f.number("sharedBuffer", s.sharedBuffer);
  f.number("diskSwap", s.diskSwap);
  f.number("textSize", s.textSize);
  f.number("textWidthFactor", s.textWidthFactor);
  f.number("textLineSpacing", s.textLineSpacing);
  f.number("textAngle", s.textAngle);
  f.text("unitsName", s.unitsName);
  f.number("decimalPlaces", s.decimalPlaces);
  f.number("extendAway", s.extendAway);
  f.number("extendToward", s.extendToward);
  f.number("extendStretch", s.extendStretch);
  f.number("rotateYDimText", s.rotateYDimText);
  f.number("arrowType", s.arrowType);
  f.number("dimTextPlacement", s.dimTextPlacement);
  f.number("cumulativeDims", s.cumulativeDims);
  f.number("doubleLineMode", s.doubleLineMode);
  f.number("doubleLineOffset1", s.doubleLineOffset1);
  f.number("doubleLineOffset2", s.doubleLineOffset2);
  f.number("referencePointX", s.referencePointX);
  f.number("referencePointY", s.referencePointY);
  f.number("coordDisplayOn", s.coordDisplayOn);
  f.number("zoom", s.zoom);
  f.number("offsetX", s.offsetX);
  f.number("offsetY", s.offsetY);
  f.number("previousZoom", s.previousZoom);
  f.number("previousOffsetX", s.previousOffsetX);
  f.number("previousOffsetY", s.previousOffsetY);
  f.number("cursorX", s.cursorX);
  f.number("cursorY", s.cursorY);
  f.number("buttonState", s.buttonState);
  f.number("clickKind", s.clickKind);
  f.number("screenWidth", s.screenWidth);
  f.number("screenHeight", s.screenHeight);
  f.number("drawRight", s.drawRight);
  f.number("drawBottom", s.drawBottom);
  f.number("commandLineY", s.commandLineY);
  f.number("screenRight", s.screenRight);
  f.number("screenBottom", s.screenBottom);
  f.number("sideMenuOn", s.sideMenuOn);
  f.number("sideMenuPage", s.sideMenuPage);
  f.text("drawingName", s.drawingName);
  f.text("workDirectory", s.workDirectory);
  f.text("plotDirectory", s.plotDirectory);
  f.text("dxfDirectory", s.dxfDirectory);
  f.text("lineSwapFile", s.lineSwapFile);
  f.text("textSwapFile", s.textSwapFile);
  f.number("journalCount", s.journalCount);
  f.number("dimTextOn", s.dimTextOn);
  // Pointer, line tool and command state join the settings in the same flat object, so a new key
  // must not repeat one used above.
  const auto& p = input::pointer;
  f.number("typedPointPending", p.typedPointPending);
  f.number("snapPointX", p.snapPointX);
  f.number("snapPointY", p.snapPointY);
  f.number("anchorPointX", p.anchorX);
  f.number("anchorPointY", p.anchorY);
  f.number("nextPointX", p.nextX);
  f.number("nextPointY", p.nextY);
  f.number("lastCrosshairX", p.lastCrosshairX);
  f.number("lastCrosshairY", p.lastCrosshairY);
  const auto& t = linetool::tool;
  f.number("pointState", t.pointState);
  f.number("bandShown", t.bandShown);
  f.number("orthoActive", t.orthoActive);
  f.number("orthoHorizontal", t.orthoHorizontal);
  f.number("doubleSegmentCount", t.doubleSegmentCount);
  f.number("arrowPending", t.arrowPending);
  f.text("commandBuffer", commands::commandBuffer);
  f.text("lastCommand", commands::lastCommand);
  f.number("idleTimerStart", commands::idleTimerStart);
  f.text("calculatorDisplay", calculator::calculatorDisplay);
  f.text("journalFile", text::journalFile.isOpen() ? text::journalFile.path() : std::string());
  o << "\n  },\n  \"beeps\": [";
  const auto& beeps = platform::sound::history();
  for (std::size_t i = 0; i < beeps.size(); ++i)
    o << (i ? ", " : "") << "[" << beeps[i].first << ", " << beeps[i].second << "]";
  o << "]\n}\n";
  return o.str();
}

// True only when the file layer reports kOk; the text goes out as raw bytes.
bool writeDump(const std::string& hostPath) {
  const std::string json = drawingJson();
  return platform::files::writeHostFile(hostPath, std::vector<std::uint8_t>(json.begin(), json.end())) ==
         platform::files::kOk;
}

}  // namespace dump

// libFuzzer entry: arbitrary bytes through the DXF reader, which must keep to its limits and read back what it wrote.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/database.h"
#include "formats/drawingfile.h"
#include "formats/dxfreader.h"
#include "formats/dxfwriter.h"

namespace {

namespace dxf = formats::dxf;

// The trap ends the process, so libFuzzer keeps the input as a crash and no check runs on after a
// broken rule.
void fail(const char* what) {
  std::fprintf(stderr, "DXF reader broke a rule: %s\n", what);
  __builtin_trap();
}

// Small limits, so that inputs of a few kilobytes already reach every one of them.
dxf::Limits smallLimits() {
  dxf::Limits l;
  l.lines = 400;
  l.strokes = 200;
  l.circles = 50;
  l.texts = 50;
  l.characters = 2000;
  l.work = 20000;
  return l;
}

// The isfinite test is needed beside the range test: a NaN compares false with everything and
// would pass "> kMaxCoordinate".
bool coordinates(std::initializer_list<float> values) {
  for (float v : values)
    if (!std::isfinite(v) || std::fabs(v) > dxf::kMaxCoordinate) return false;
  return true;
}

// Either sign is allowed, so -499 to -1 and 1 to 499 pass; only 0 and larger magnitudes are
// refused.
bool layerOk(int layer) { return layer != 0 && std::abs(layer) <= 499; }

// What a reading must hold whatever the bytes were.
void checkReading(const dxf::Reading& r, const dxf::Limits& limits) {
  if (r.lines.size() > static_cast<std::size_t>(limits.lines)) fail("more lines than the limit");
  if (r.strokes.size() > static_cast<std::size_t>(limits.strokes)) fail("more strokes than the limit");
  if (r.circles.size() > static_cast<std::size_t>(limits.circles)) fail("more circles than the limit");
  if (r.texts.size() > static_cast<std::size_t>(limits.texts)) fail("more texts than the limit");
  for (const auto& l : r.lines) {
    if (!coordinates({l.x1, l.y1, l.x2, l.y2})) fail("a line holds an absurd number");
    if (l.colour < 1 || l.colour > 15) fail("a line colour outside 1..15");
    if (l.lineType != 0 && l.lineType != 204) fail("a line type other than 0 and 204");
    if (!layerOk(l.layer)) fail("a line layer outside 1..499");
  }
  for (const auto& s : r.strokes) {
    if (!coordinates({s.x1, s.y1, s.x2, s.y2})) fail("a stroke holds an absurd number");
    // Equal x values pass, so a vertical stroke may run either way.
    if (s.x1 > s.x2) fail("a stroke not kept left to right");
    if (!layerOk(s.layer)) fail("a stroke layer outside 1..499");
  }
  for (const auto& c : r.circles) {
    // A radius of zero is refused along with negative ones.
    if (!coordinates({c.cx, c.cy, c.radius}) || !(c.radius > 0)) fail("a circle holds an absurd number");
    if (!layerOk(c.layer)) fail("a circle layer outside 1..499");
  }
  long characters = 0;
  for (const auto& t : r.texts) {
    // Size, angle and width factor need only be finite, with size and width factor above zero;
    // kMaxCoordinate binds the position alone.
    if (!coordinates({t.x, t.y}) || !std::isfinite(t.size) || !(t.size > 0) || !std::isfinite(t.angle) ||
        !std::isfinite(t.widthFactor) || !(t.widthFactor > 0))
      fail("a text holds an absurd number");
    // Bytes from 128 up fail whether char is signed or not: they are either negative, so below 32,
    // or above 126.
    for (char ch : t.text)
      if (ch < 32 || ch > 126) fail("a text holds a character placeText would take for a key");
    if (!layerOk(t.layer)) fail("a text layer outside 1..499");
    // The limit holds for the sum over the texts, so it can only be tested after the loop.
    characters += static_cast<long>(t.text.size());
  }
  if (characters > limits.characters) fail("more characters than the limit");
  for (const std::string& n : r.notes())
    if (n.size() > 33) fail("a note wider than the message area");
}

// The reading put into the tables, written out and read again, comes back the same.
void checkRoundTrip(const dxf::Reading& r) {
  db::settings = db::Settings{};
  db::settings.initialLineCapacity = 500;
  db::settings.initialTextCapacity = 250;
  formats::drawingfile::resetDrawingDatabase();
  auto& s = db::settings;
  for (const auto& l : r.lines)
    if (db::appendLine(l.x1, l.y1, l.x2, l.y2, db::makeAttr(l.colour, l.lineType), static_cast<float>(l.layer), false) == 0)
      break;
  for (const auto& k : r.strokes) {
    if (s.textStrokeCount + 1 > s.textStrokeCapacity) break;
    const auto i = static_cast<std::size_t>(++s.textStrokeCount);
    db::strokes.x1[i] = k.x1;
    db::strokes.y1[i] = k.y1;
    db::strokes.x2[i] = k.x2;
    db::strokes.y2[i] = k.y2;
    db::strokes.layer[i] = static_cast<float>(k.layer);
  }
  for (const auto& c : r.circles) {
    if (s.circleCount + 2 > s.circleCapacity) break;
    const auto i = static_cast<std::size_t>(++s.circleCount);
    db::circles.cx[i] = c.cx;
    db::circles.cy[i] = c.cy;
    db::circles.radius[i] = c.radius;
    db::circles.layer[i] = static_cast<std::int16_t>(c.layer);
  }
  const std::string written = dxf::writeDrawing();
  const dxf::Reading back = dxf::readDxf(written, s.unitsName);
  if (!back.notes().empty()) {
    std::fprintf(stderr, "note: %s\n", back.notes().front().c_str());
    fail("a written DXF reads back with a note");
  }
  if (back.lines.size() != static_cast<std::size_t>(s.lineCount)) fail("a written DXF reads back other lines");
  for (std::size_t i = 0; i < back.lines.size(); ++i) {
    const auto& l = back.lines[i];
    const auto k = i + 1;
    if (l.x1 != db::lines.x1[k] || l.y1 != db::lines.y1[k] || l.x2 != db::lines.x2[k] || l.y2 != db::lines.y2[k] ||
        db::makeAttr(l.colour, l.lineType) != db::lines.attr[k] ||
        std::abs(l.layer) != std::abs(static_cast<int>(db::lines.layer[k])))
      fail("a written line reads back changed");
  }
  if (back.strokes.size() != static_cast<std::size_t>(s.textStrokeCount)) fail("a written DXF reads back other strokes");
  for (std::size_t i = 0; i < back.strokes.size(); ++i) {
    const auto& t = back.strokes[i];
    const auto k = i + 1;
    if (t.x1 != db::strokes.x1[k] || t.y1 != db::strokes.y1[k] || t.x2 != db::strokes.x2[k] || t.y2 != db::strokes.y2[k])
      fail("a written stroke reads back changed");
  }
  if (back.circles.size() != static_cast<std::size_t>(s.circleCount)) fail("a written DXF reads back other circles");
  for (std::size_t i = 0; i < back.circles.size(); ++i) {
    const auto& c = back.circles[i];
    const auto k = i + 1;
    if (c.cx != db::circles.cx[k] || c.cy != db::circles.cy[k] || c.radius != db::circles.radius[k])
      fail("a written circle reads back changed");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The bytes carry no closing zero, so the reader has to go by the view's size.
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const dxf::Limits limits = smallLimits();
  // Each input is read under both units names. The two rounds do not affect each other, as
  // checkRoundTrip rebuilds the tables each time.
  for (const char* units : {"FIS", "mm"}) {
    const dxf::Reading r = dxf::readDxf(bytes, units, limits);
    // This comes first, so that only values that passed the checks go into the tables.
    checkReading(r, limits);
    checkRoundTrip(r);
  }
  return 0;
}

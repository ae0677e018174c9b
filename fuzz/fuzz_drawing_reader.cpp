// libFuzzer entry: arbitrary bytes through both drawing readers, which must neither crash nor overrun.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <vector>

#include "core/database.h"
#include "formats/drawingfile.h"

namespace {

void fail(const char* what) {
  std::fprintf(stderr, "drawing reader broke a rule: %s\n", what);
  __builtin_trap();
}

// What a load must leave whatever the bytes were.
void checkDatabase() {
  const auto& s = db::settings;
  const auto lineSlots = static_cast<std::size_t>(s.lineCapacity) + 1;
  for (const auto* c : {&db::lines.x1, &db::lines.y1, &db::lines.x2, &db::lines.y2, &db::lines.attr, &db::lines.layer})
    if (c->size() != lineSlots) fail("line columns differ from lineCapacity");
  const auto textSlots = static_cast<std::size_t>(s.textStrokeCapacity) + 1;
  for (const auto* c : {&db::strokes.x1, &db::strokes.y1, &db::strokes.x2, &db::strokes.y2, &db::strokes.layer})
    if (c->size() != textSlots) fail("text columns differ from textStrokeCapacity");
  if (s.lineCount < 0 || s.lineCount > s.lineCapacity) fail("lineCount outside the line store");
  if (s.textStrokeCount < 0 || s.textStrokeCount > s.textStrokeCapacity) fail("textStrokeCount outside the text store");
  if (s.circleCount < 0 || s.circleCount > s.circleCapacity - 1) fail("circleCount beyond 299");
  if (s.lineCapacity > formats::drawingfile::kMaxCount + 12000) fail("line store grew without bound");
  if (s.unitsName.size() > 99) fail("units name too long");
  auto finite = [](std::initializer_list<float> values) {
    for (float v : values)
      if (!std::isfinite(v)) return false;
    return true;
  };
  for (std::size_t k = 1; k <= static_cast<std::size_t>(s.lineCount); ++k) {
    const auto& l = db::lines;
    if (!finite({l.attr[k], l.x1[k], l.y1[k], l.x2[k], l.y2[k], l.layer[k]})) fail("a loaded line holds a non-number");
  }
  for (std::size_t k = 1; k <= static_cast<std::size_t>(s.textStrokeCount); ++k) {
    const auto& t = db::strokes;
    if (!finite({t.x1[k], t.y1[k], t.x2[k], t.y2[k], t.layer[k]})) fail("a loaded stroke holds a non-number");
  }
  for (std::size_t k = 1; k <= static_cast<std::size_t>(s.circleCount); ++k) {
    const auto& c = db::circles;
    if (!finite({c.cx[k], c.cy[k], c.radius[k]})) fail("a loaded circle holds a non-number");
  }
  if (!finite({s.textSize, s.textWidthFactor, s.textLineSpacing})) fail("a text setting is not a number");
}

// Small stores, so that inputs of a few kilobytes already reach the enlargement of the line store,
// the fitting of the text store and both branches of the restore fitting; they also keep each
// reset cheap under the sanitizers.
void resetAll() {
  db::settings = db::Settings{};
  db::settings.initialLineCapacity = 2500;
  db::settings.initialTextCapacity = 100;
  formats::drawingfile::resetDrawingDatabase();
}

// A load leaves a drawing that this program writes and reads back exactly.
void checkRoundTrip() {
  const std::vector<std::uint8_t> written = formats::drawingfile::writeDrawing();
  resetAll();
  const auto report = formats::drawingfile::readDrawing(written);
  if (report.damaged) {
    std::fprintf(stderr, "note: %s\n", report.note.c_str());
    fail("a written drawing reads back as damaged");
  }
  checkDatabase();
  if (formats::drawingfile::writeDrawing() != written) fail("a written drawing does not read back the same");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  resetAll();
  formats::drawingfile::readDrawing(bytes);
  checkDatabase();
  checkRoundTrip();
  resetAll();
  formats::drawingfile::readRestoreFile(bytes);
  checkDatabase();
  checkRoundTrip();
  return 0;
}

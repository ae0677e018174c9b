// The entity tables and the settings record, and the table operations several commands share.
#include "core/database.h"

#include <algorithm>
#include <cmath>

#include "core/memory.h"
#include "core/numbertext.h"
#include "platform/display.h"

namespace db {

LineTable lines;
TextStrokeTable strokes;
CircleTable circles;
std::vector<Block> blocks;
Settings settings;

namespace {
// Slots 0..capacity, the first ones kept; a column that gives slots up gives their memory back too,
// since the line and stroke tables share the room.  Slots that come with new memory are already
// zero, so only a fill of another value, or slots reused within the old memory, are written.
template <typename T>
void grow(Column<T>& column, int capacity, T fill) {
  const auto slots = static_cast<std::size_t>(std::max(0, capacity)) + 1;
  const auto old = column.size();
  if (slots < old) {
    column.resize(slots);
    column.shrink_to_fit();
    return;
  }
  const bool freshMemory = slots > column.capacity();
  column.resize(slots);
  if (!freshMemory || fill != T{}) std::fill(column.begin() + static_cast<std::ptrdiff_t>(old), column.end(), fill);
}
}  // namespace

void LineTable::resize(int capacity) {
  for (auto* c : {&x1, &y1, &x2, &y2, &attr}) grow(*c, capacity, 0.0f);
  grow(layer, capacity, 1.0f);
}

void TextStrokeTable::resize(int capacity) {
  for (auto* c : {&x1, &y1, &x2, &y2}) grow(*c, capacity, 0.0f);
  grow(layer, capacity, 1.0f);
}

void CircleTable::resize(int capacity) {
  for (auto* c : {&cx, &cy, &radius}) grow(*c, capacity, 0.0f);
  grow(layer, capacity, static_cast<std::int16_t>(1));
}

void createTables() {
  auto& s = settings;
  lines = LineTable{};
  lines.resize(s.lineCapacity);
  strokes = TextStrokeTable{};
  strokes.resize(s.sharedBuffer ? 1 : s.textStrokeCapacity);
  circles = CircleTable{};
  circles.resize(s.circleCapacity);
  blocks.clear();
}

int attrColour(float attr) { return numbertext::roundEven(attr); }

int attrLineType(float attr) {
  return numbertext::roundEven((attr - std::floor(attr)) * 1000.0);
}

void normaliseLine(int i) {
  if (lines.x1[i] > lines.x2[i]) {
    std::swap(lines.x1[i], lines.x2[i]);
    std::swap(lines.y1[i], lines.y2[i]);
  }
}

bool finite(std::initializer_list<float> values) {
  for (float v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

int appendLine(float x1, float y1, float x2, float y2, float attr, float layer, bool normalise) {
  auto& s = settings;
  // A value that is not a number would destroy the drawing's extents and make its file unreadable.
  if (!finite({x1, y1, x2, y2, attr, layer})) return 0;
  if (s.lineCount + 1 + s.blockLineCount > s.lineCapacity) {
    if (!memory::growCapacity(3)) return 0;  // the manager advances lineCount itself
  } else {
    ++s.lineCount;
  }
  const int i = s.lineCount;
  lines.x1[i] = x1;
  lines.y1[i] = y1;
  lines.x2[i] = x2;
  lines.y2[i] = y2;
  lines.attr[i] = attr;
  lines.layer[i] = layer;
  if (normalise) normaliseLine(i);
  s.drawingChanged = kTrue;
  return i;
}

int appendCircle(float cx, float cy, float radius, int layer) {
  if (!finite({cx, cy, radius})) return 0;
  const int i = ++settings.circleCount;
  circles.cx[i] = cx;
  circles.cy[i] = cy;
  circles.radius[i] = radius;
  circles.layer[i] = static_cast<std::int16_t>(layer);
  return i;
}

void eraseLine(int i) {
  auto& s = settings;
  if (i < 1 || i > s.lineCount) return;
  const int last = s.lineCount;
  for (auto* c : {&lines.x1, &lines.y1, &lines.x2, &lines.y2, &lines.attr, &lines.layer})
    std::swap((*c)[i], (*c)[last]);
  --s.lineCount;
}

namespace {
// The switch comes before the columns are chosen: a swap store that fails falls back to RAM, and
// the strokes are then in their own table.
bool switchStrokesIn(bool wanted) {
  if (!wanted || settings.sharedBuffer != kTrue) return false;
  memory::swapSets(1);
  return true;
}
}  // namespace

StrokeColumns::StrokeColumns(bool switchSets)
    : switched(switchStrokesIn(switchSets)),
      shared(settings.sharedBuffer == kTrue),
      x1(shared ? lines.x1 : strokes.x1),
      y1(shared ? lines.y1 : strokes.y1),
      x2(shared ? lines.x2 : strokes.x2),
      y2(shared ? lines.y2 : strokes.y2),
      layer(shared ? lines.layer : strokes.layer) {}

StrokeColumns::~StrokeColumns() {
  if (switched) memory::swapSets(2);
}

std::string usageText() {
  const auto& s = settings;
  // Single precision, as the DOS program worked it: 3012 of 12000 lines read 25%, not 25.1%.
  const float l = std::floor(static_cast<float>(s.blockLineCount + s.lineCount) /
                             static_cast<float>(s.lineCapacity) * 1000.0f) / 10.0f;
  const float t = std::floor(static_cast<float>(s.textStrokeCount) /
                             static_cast<float>(std::max(1, s.textStrokeCapacity)) * 1000.0f) / 10.0f;
  return "lines " + numbertext::formatNumber(l) + "% Text" + numbertext::formatNumber(t) + "%";
}

bool eraseLast() {
  auto& s = settings;
  if (s.lineCount <= 0) return false;
  --s.lineCount;
  s.drawingChanged = kTrue;
  return true;
}

bool unerase() {
  auto& s = settings;
  const int i = s.lineCount + 1;
  // The slot above the drawing belongs to a block when the drawing reaches the block lines.
  if (s.lineCount + s.blockLineCount >= s.lineCapacity || lines.x1[i] == 0.0f || lines.y1[i] == 0.0f) return false;
  ++s.lineCount;
  s.drawingChanged = kTrue;
  return true;
}

void clearDrawing() {
  auto& s = settings;
  const bool shared = s.sharedBuffer == kTrue;
  // The parked stroke set goes with the drawing; the store is set up afresh for the new one.
  if (shared) memory::swapSets(4);
  s.lineCapacity = s.initialLineCapacity;
  s.textStrokeCapacity = s.sharedBuffer == kTrue ? s.lineCapacity : s.initialTextCapacity;
  createTables();
  s.lineCount = s.textStrokeCount = s.circleCount = s.blockCount = s.blockLineCount = 0;
  s.journalCount = 0;
  s.currentLineType = 0;
  s.referencePointX = 0;
  s.referencePointY = 400;
  s.zoom = 1.0f;
  s.offsetX = s.offsetY = 0;
  if (shared) memory::swapSets(3);
}

bool scaleDrawing(float f) {
  auto& s = settings;
  // Checked before anything moves: a drawing half resized could not be put back.
  const auto scales = [f](float v) { return std::isfinite(v * f); };
  if (!std::isfinite(f)) return false;
  for (int i = 1; i <= s.lineCount; ++i)
    if (!scales(lines.x1[i]) || !scales(lines.y1[i]) || !scales(lines.x2[i]) || !scales(lines.y2[i])) return false;
  for (int i = 1; i <= s.circleCount; ++i)
    if (!scales(circles.cx[i]) || !scales(circles.cy[i]) || !scales(circles.radius[i])) return false;
  {
    StrokeColumns t;
    for (int i = 1; i <= s.textStrokeCount; ++i)
      if (!scales(t.x1[i]) || !scales(t.y1[i]) || !scales(t.x2[i]) || !scales(t.y2[i])) return false;
  }
  for (int i = 1; i <= s.lineCount; ++i) {
    lines.x1[i] *= f;
    lines.y1[i] *= f;
    lines.x2[i] *= f;
    lines.y2[i] *= f;
  }
  {
    StrokeColumns t;
    for (int i = 1; i <= s.textStrokeCount; ++i) {
      t.x1[i] *= f;
      t.y1[i] *= f;
      t.x2[i] *= f;
      t.y2[i] *= f;
    }
  }
  for (int i = 1; i <= s.circleCount; ++i) {
    circles.cx[i] *= f;
    circles.cy[i] *= f;
    circles.radius[i] *= f;
  }
  s.textSize *= f;
  if (s.textSize > 1.125f) s.textSize = 1.125f;
  s.drawingChanged = kTrue;
  return true;
}

}  // namespace db

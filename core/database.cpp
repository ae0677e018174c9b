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
template <typename T>
void grow(std::vector<T>& column, int capacity, T fill) {
  column.resize(static_cast<std::size_t>(std::max(0, capacity)) + 1, fill);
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

int appendLine(float x1, float y1, float x2, float y2, float attr, float layer, bool normalise) {
  auto& s = settings;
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

void eraseLine(int i) {
  auto& s = settings;
  if (i < 1 || i > s.lineCount) return;
  const int last = s.lineCount;
  for (auto* c : {&lines.x1, &lines.y1, &lines.x2, &lines.y2, &lines.attr, &lines.layer})
    std::swap((*c)[i], (*c)[last]);
  --s.lineCount;
}

std::string usageText() {
  const auto& s = settings;
  const double l = std::floor(static_cast<double>(s.blockLineCount + s.lineCount) / s.lineCapacity * 1000.0) / 10.0;
  const double t = std::floor(static_cast<double>(s.textStrokeCount) / std::max(1, s.textStrokeCapacity) * 1000.0) / 10.0;
  return "lines " + numbertext::formatNumber(l) + "% Text" + numbertext::formatNumber(t) + "%";
}

void drawUsageText() {
  namespace d = platform::display;
  const auto& s = settings;
  const auto mode = d::writeMode();
  d::setWriteMode(d::WriteMode::Replace);
  d::fillBox(284, s.drawBottom + 21, 500, s.drawBottom + 27, 0);
  d::text(284, s.drawBottom + 21, usageText(), 14);
  d::setWriteMode(mode);
}

}  // namespace db

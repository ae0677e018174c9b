// The undo store.  A step is the difference between the drawing before and after one thing the
// user did: for every column, the runs of slots that changed with their values from the other side
// of the change, and the settings that changed with their other values.  Taking a step back or
// giving it again exchanges those values with the tables', so one copy serves both ways: a segment
// costs about 220 bytes (its slot, the count and the step's own record), a load that replaced a full
// drawing about one drawing's worth.
//
// The difference is found by comparing the tables with a copy of them as the last step left them
// (the picture), so no command has to say what it changed.  Under the shared-buffer memory methods
// the strokes are parked outside the line columns between commands; the store keeps its own copy of
// the stroke set as the swap manager last parked it, so comparing never has to switch the sets.
#include "core/undo.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/database.h"
#include "core/memory.h"

namespace undo {
namespace {
using db::settings;
using Column = db::FloatColumn;

// The columns a step may change: the line table's six, the stroke table's five, the circle table's
// four (the circle layers, 16-bit integers, held as floats, which keep every such value exactly).
constexpr int kColumns = 15;
constexpr int kFirstStroke = 6, kFirstCircle = 11;
enum Group { kLines, kStrokes, kCircles };
constexpr int groupOf(int column) { return column < kFirstStroke ? kLines : column < kFirstCircle ? kStrokes : kCircles; }

// The settings the drawing carries.  `drawing` marks those whose change is a change of the drawing
// by itself (a step of its own); the others go with a step but make none.
struct IntField {
  int db::Settings::*member;
  bool drawing;
};
// The first seven, in this order, are read by name below.
enum IntFieldIndex { kLineCount, kStrokeCount, kCircleCount, kBlockCount, kBlockLineCount, kCurrentLayer, kLineCapacity };
constexpr IntField kIntFields[] = {
    {&db::Settings::lineCount, true},         {&db::Settings::textStrokeCount, true},
    {&db::Settings::circleCount, true},       {&db::Settings::blockCount, true},
    {&db::Settings::blockLineCount, true},    {&db::Settings::currentLayer, true},
    {&db::Settings::lineCapacity, false},     {&db::Settings::textStrokeCapacity, false},
    {&db::Settings::circleCapacity, false},   {&db::Settings::currentLineType, false},
    {&db::Settings::journalCount, false},     {&db::Settings::arrowType, false},
    {&db::Settings::decimalPlaces, false},
};
constexpr float db::Settings::*kFloatFields[] = {
    &db::Settings::textSize,     &db::Settings::textWidthFactor, &db::Settings::textLineSpacing,
    &db::Settings::zoom,         &db::Settings::offsetX,         &db::Settings::offsetY,
    &db::Settings::previousZoom, &db::Settings::previousOffsetX, &db::Settings::previousOffsetY,
};
constexpr std::string db::Settings::*kTextFields[] = {&db::Settings::drawingName, &db::Settings::unitsName};
constexpr int kIntCount = static_cast<int>(std::size(kIntFields));
constexpr int kFloatCount = static_cast<int>(std::size(kFloatFields));
constexpr int kTextCount = static_cast<int>(std::size(kTextFields));

struct Run {
  std::uint8_t column;
  std::int32_t first, count;
};

// A setting's other value: an int field's value, or a float field's bits (field index past the ints).
struct Setting {
  std::uint8_t field;
  std::uint32_t bits;
};

struct Step {
  std::string label;
  std::array<std::int32_t, 3> lengths{};  // each group's column length on the other side
  std::vector<Run> runs;
  std::vector<float> values;  // the runs' slots, run after run
  std::vector<Setting> settings;
  std::vector<std::pair<std::uint8_t, std::string>> texts;
  std::optional<std::vector<db::Block>> blocks;
};

struct Picture {
  bool taken = false;
  bool shared = false;
  std::array<Column, kColumns> columns;
  std::array<int, kIntCount> ints{};
  std::array<float, kFloatCount> floats{};
  std::array<std::string, kTextCount> texts;
  std::vector<db::Block> blocks;
};

Picture gPicture;
std::deque<Step> gUndo, gRedo;
std::size_t gBytes = 0;
std::size_t gLimit = kDefaultByteLimit;
// The stroke set as the swap manager last parked it (shared buffer only), slots 0..count.
std::array<Column, 5> gParkedStrokes;
bool gParkedStrokesKnown = false;
Column gCircleLayers;  // the circle layers as floats, for comparing

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::uint32_t bitsOf(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

float floatOf(std::uint32_t u) {
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

bool sharedNow() { return settings.sharedBuffer == db::kTrue; }

// The swap manager is about to park the stroke set, which still fills the line columns.
void strokeSetLeaving() {
  auto& L = db::lines;
  const int t = std::clamp(settings.textStrokeCount, 0, static_cast<int>(L.x1.size()) - 1);
  const std::array<const Column*, 5> from = {&L.x1, &L.y1, &L.x2, &L.y2, &L.layer};
  for (std::size_t k = 0; k < from.size(); ++k)
    gParkedStrokes[k].assign(from[k]->begin(), from[k]->begin() + t + 1);
  gParkedStrokesKnown = true;
}

// Slots 0..textStrokeCount of the parked set: what a switch would bring back.
void settleParkedStrokes() {
  if (!gParkedStrokesKnown) {
    if (settings.textStrokeCount > 0) {
      db::StrokeColumns fetch;  // switching in and back out lets the watcher see the set
    }
    gParkedStrokesKnown = true;
  }
  const auto slots = static_cast<std::size_t>(std::max(0, settings.textStrokeCount)) + 1;
  for (auto& c : gParkedStrokes) c.resize(slots, 0.0f);
}

// The tables as they stand, column k.  settleParkedStrokes and the circle layers come first.
const Column& current(int k) {
  auto& L = db::lines;
  auto& T = db::strokes;
  auto& C = db::circles;
  switch (k) {
    case 0: return L.x1;
    case 1: return L.y1;
    case 2: return L.x2;
    case 3: return L.y2;
    case 4: return L.attr;
    case 5: return L.layer;
    case 6: return sharedNow() ? gParkedStrokes[0] : T.x1;
    case 7: return sharedNow() ? gParkedStrokes[1] : T.y1;
    case 8: return sharedNow() ? gParkedStrokes[2] : T.x2;
    case 9: return sharedNow() ? gParkedStrokes[3] : T.y2;
    case 10: return sharedNow() ? gParkedStrokes[4] : T.layer;
    case 11: return C.cx;
    case 12: return C.cy;
    case 13: return C.radius;
    default: return gCircleLayers;
  }
}

void prepareCurrent() {
  if (sharedNow()) settleParkedStrokes();
  const auto& layer = db::circles.layer;
  gCircleLayers.resize(layer.size());
  std::copy(layer.begin(), layer.end(), gCircleLayers.begin());
}

void takePicture() {
  auto& p = gPicture;
  prepareCurrent();
  p.shared = sharedNow();
  for (int k = 0; k < kColumns; ++k) p.columns[static_cast<std::size_t>(k)] = current(k);
  for (int i = 0; i < kIntCount; ++i) p.ints[static_cast<std::size_t>(i)] = settings.*kIntFields[i].member;
  for (int i = 0; i < kFloatCount; ++i) p.floats[static_cast<std::size_t>(i)] = settings.*kFloatFields[i];
  for (int i = 0; i < kTextCount; ++i) p.texts[static_cast<std::size_t>(i)] = settings.*kTextFields[i];
  p.blocks = db::blocks;
  p.taken = true;
}

std::size_t bytesOf(const Step& st) {
  auto heap = [](const std::string& s) { return s.capacity() > 15 ? s.capacity() + 1 : 0; };
  std::size_t n = sizeof(Step) + heap(st.label) + st.runs.capacity() * sizeof(Run) +
                  st.values.capacity() * sizeof(float) + st.settings.capacity() * sizeof(Setting) +
                  st.texts.capacity() * sizeof(st.texts[0]);
  for (const auto& t : st.texts) n += heap(t.second);
  if (st.blocks) {
    n += st.blocks->capacity() * sizeof(db::Block);
    for (const auto& b : *st.blocks) n += heap(b.name);
  }
  return n;
}

// Slots where the picture's column and the table's differ, with the picture's values; slots past the
// shorter of the two always differ.  Runs a couple of equal slots apart are joined (a run costs more
// than the slots between).  The picture's column then becomes the table's.
void compareColumn(int k, Column& was, const Column& now, Step& st) {
  constexpr std::size_t kChunk = 64, kGap = 2;
  const std::size_t a = was.size(), b = now.size(), common = std::min(a, b), all = std::max(a, b);
  const std::size_t firstRun = st.runs.size();
  std::size_t runStart = 0, runEnd = 0;
  bool open = false;
  auto flush = [&] {
    if (!open) return;
    st.runs.push_back({static_cast<std::uint8_t>(k), static_cast<std::int32_t>(runStart),
                       static_cast<std::int32_t>(runEnd - runStart)});
    for (std::size_t j = runStart; j < runEnd; ++j) st.values.push_back(j < a ? was[j] : 0.0f);
    open = false;
  };
  auto differs = [&](std::size_t from, std::size_t to) {
    if (open && from <= runEnd + kGap) {
      runEnd = to;
      return;
    }
    flush();
    runStart = from;
    runEnd = to;
    open = true;
  };
  for (std::size_t i = 0; i < common; i += kChunk) {
    const std::size_t n = std::min(kChunk, common - i);
    if (std::memcmp(was.data() + i, now.data() + i, n * sizeof(float)) == 0) continue;
    for (std::size_t j = i; j < i + n; ++j)
      if (!sameBits(was[j], now[j])) differs(j, j + 1);
  }
  if (all > common) differs(common, all);
  flush();
  was.resize(b, 0.0f);
  for (std::size_t r = firstRun; r < st.runs.size(); ++r) {
    const auto from = static_cast<std::size_t>(st.runs[r].first);
    const std::size_t to = std::min(b, from + static_cast<std::size_t>(st.runs[r].count));
    if (from < to) std::copy(now.begin() + static_cast<long>(from), now.begin() + static_cast<long>(to),
                             was.begin() + static_cast<long>(from));
  }
}

bool overlaps(const Run& r, long low, long high) {
  return low <= high && r.first <= high && static_cast<long>(r.first) + r.count - 1 >= low;
}

// Whether a run reaches a slot of the drawing on either side of the change: the live slots, and
// the block lines at the top of the line table.
bool reachesDrawing(const Run& r, const std::array<int, kIntCount>& was, const std::array<int, kIntCount>& now) {
  auto most = [&](int field) { return std::max(was[static_cast<std::size_t>(field)], now[static_cast<std::size_t>(field)]); };
  auto blockLines = [&](const std::array<int, kIntCount>& side) {
    const int capacity = side[kLineCapacity], used = side[kBlockLineCount];
    return used > 0 && overlaps(r, capacity - used + 1, capacity);
  };
  switch (groupOf(r.column)) {
    case kLines: return overlaps(r, 1, most(kLineCount)) || blockLines(was) || blockLines(now);
    case kStrokes: return overlaps(r, 1, most(kStrokeCount));
    default: return overlaps(r, 1, most(kCircleCount));
  }
}

void dropOldest() {
  while (gBytes > gLimit && gUndo.size() > 1) {
    gBytes -= bytesOf(gUndo.front());
    gUndo.pop_front();
  }
}

void clearRedo() {
  for (const auto& st : gRedo) gBytes -= bytesOf(st);
  gRedo.clear();
}

// ---- Exchanging a step's values with the tables' ----

void resizeGroup(int group, std::size_t length) {
  const int capacity = static_cast<int>(std::max<std::size_t>(length, 1)) - 1;
  if (group == kLines) db::lines.resize(capacity);
  else if (group == kStrokes) db::strokes.resize(capacity);
  else db::circles.resize(capacity);
}

std::size_t groupLength(int group) {
  if (group == kLines) return db::lines.x1.size();
  if (group == kCircles) return db::circles.cx.size();
  return sharedNow() ? static_cast<std::size_t>(std::max(0, settings.textStrokeCount)) + 1 : db::strokes.x1.size();
}

// Swaps the step's values of one group's runs with the slots of the given columns.
template <std::size_t N>
void swapRuns(Step& st, int group, const std::array<Column*, N>& columns, int firstColumn) {
  std::size_t at = 0;
  for (const Run& r : st.runs) {
    const auto count = static_cast<std::size_t>(r.count);
    if (groupOf(r.column) == group) {
      auto& c = *columns[static_cast<std::size_t>(r.column - firstColumn)];
      for (std::size_t j = 0; j < count; ++j) {
        const auto slot = static_cast<std::size_t>(r.first) + j;
        if (slot < c.size()) std::swap(st.values[at + j], c[slot]);
      }
    }
    at += count;
  }
}

void swapCircleRuns(Step& st) {
  auto& C = db::circles;
  std::size_t at = 0;
  for (const Run& r : st.runs) {
    const auto count = static_cast<std::size_t>(r.count);
    if (groupOf(r.column) == kCircles) {
      for (std::size_t j = 0; j < count; ++j) {
        const auto slot = static_cast<std::size_t>(r.first) + j;
        float& v = st.values[at + j];
        if (slot >= C.cx.size()) continue;
        switch (r.column - kFirstCircle) {
          case 0: std::swap(v, C.cx[slot]); break;
          case 1: std::swap(v, C.cy[slot]); break;
          case 2: std::swap(v, C.radius[slot]); break;
          default: {
            const float was = static_cast<float>(C.layer[slot]);
            C.layer[slot] = static_cast<std::int16_t>(v);
            v = was;
          }
        }
      }
    }
    at += count;
  }
}

void exchange(Step& st) {
  auto& s = settings;
  // The lengths as they stand, which the step keeps for the way back.
  const std::array<std::int32_t, 3> lengths = {static_cast<std::int32_t>(groupLength(kLines)),
                                               static_cast<std::int32_t>(groupLength(kStrokes)),
                                               static_cast<std::int32_t>(groupLength(kCircles))};
  for (auto& f : st.settings) {
    if (f.field < kIntCount) {
      int& v = s.*kIntFields[f.field].member;
      const int was = v;
      v = static_cast<int>(static_cast<std::int32_t>(f.bits));
      f.bits = static_cast<std::uint32_t>(was);
    } else {
      float& v = s.*kFloatFields[f.field - kIntCount];
      const std::uint32_t was = bitsOf(v);
      v = floatOf(f.bits);
      f.bits = was;
    }
  }
  for (auto& t : st.texts) std::swap(s.*kTextFields[t.first], t.second);
  if (st.blocks) std::swap(*st.blocks, db::blocks);

  // The line set first: under the shared buffer, switching the strokes in parks it as it now is.
  auto& L = db::lines;
  resizeGroup(kLines, std::max<std::size_t>(L.x1.size(), static_cast<std::size_t>(st.lengths[kLines])));
  swapRuns(st, kLines, std::array<Column*, 6>{&L.x1, &L.y1, &L.x2, &L.y2, &L.attr, &L.layer}, 0);
  resizeGroup(kLines, static_cast<std::size_t>(st.lengths[kLines]));

  if (sharedNow()) {
    // A switch brings back as many parked slots as the count says, and the switch back parks as many:
    // the count covers both sides while the runs are exchanged, and is the one to come back after.
    const int target = s.textStrokeCount;
    s.textStrokeCount = std::max(target, lengths[kStrokes] - 1);
    db::StrokeColumns t;
    swapRuns(st, kStrokes, std::array<Column*, 5>{&t.x1, &t.y1, &t.x2, &t.y2, &t.layer}, kFirstStroke);
    s.textStrokeCount = target;
  } else {
    auto& T = db::strokes;
    resizeGroup(kStrokes, std::max<std::size_t>(T.x1.size(), static_cast<std::size_t>(st.lengths[kStrokes])));
    swapRuns(st, kStrokes, std::array<Column*, 5>{&T.x1, &T.y1, &T.x2, &T.y2, &T.layer}, kFirstStroke);
    resizeGroup(kStrokes, static_cast<std::size_t>(st.lengths[kStrokes]));
  }

  resizeGroup(kCircles, std::max<std::size_t>(db::circles.cx.size(), static_cast<std::size_t>(st.lengths[kCircles])));
  swapCircleRuns(st);
  resizeGroup(kCircles, static_cast<std::size_t>(st.lengths[kCircles]));

  st.lengths = lengths;
  s.drawingChanged = db::kTrue;
}

// Moves the newest step of `from` to `to`, exchanged.
std::optional<std::string> move(std::deque<Step>& from, std::deque<Step>& to) {
  if (!gPicture.taken || gPicture.shared != sharedNow()) begin();
  if (from.empty() || memory::strokeSetSwitchedIn()) return std::nullopt;
  Step st = std::move(from.back());
  from.pop_back();
  gBytes -= bytesOf(st);
  exchange(st);
  st.values.shrink_to_fit();
  gBytes += bytesOf(st);
  to.push_back(std::move(st));
  takePicture();
  return to.back().label;
}

}  // namespace

void begin() {
  memory::setStrokeSetWatcher(strokeSetLeaving);
  gUndo.clear();
  gRedo.clear();
  gBytes = 0;
  gPicture = Picture{};  // the room of a larger drawing before goes too
  if (!sharedNow()) {
    gParkedStrokes = {};
    gParkedStrokesKnown = false;
  }
  takePicture();
}

bool closeStep(const std::string& label) {
  auto& p = gPicture;
  if (!p.taken || p.shared != sharedNow()) {
    begin();
    return false;
  }
  // Between a switch of the sets and its switch back the line columns hold strokes.
  if (memory::strokeSetSwitchedIn()) return false;
  prepareCurrent();
  Step st;
  st.label = label;
  bool drawing = false;
  const auto was = p.ints;
  for (int i = 0; i < kIntCount; ++i) {
    const int now = settings.*kIntFields[i].member;
    if (now == p.ints[static_cast<std::size_t>(i)]) continue;
    st.settings.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint32_t>(p.ints[static_cast<std::size_t>(i)])});
    p.ints[static_cast<std::size_t>(i)] = now;
    drawing = drawing || kIntFields[i].drawing;
  }
  for (int i = 0; i < kFloatCount; ++i) {
    const float now = settings.*kFloatFields[i];
    if (sameBits(now, p.floats[static_cast<std::size_t>(i)])) continue;
    st.settings.push_back({static_cast<std::uint8_t>(kIntCount + i), bitsOf(p.floats[static_cast<std::size_t>(i)])});
    p.floats[static_cast<std::size_t>(i)] = now;
  }
  for (int i = 0; i < kTextCount; ++i) {
    const std::string& now = settings.*kTextFields[i];
    if (now == p.texts[static_cast<std::size_t>(i)]) continue;
    st.texts.emplace_back(static_cast<std::uint8_t>(i), std::move(p.texts[static_cast<std::size_t>(i)]));
    p.texts[static_cast<std::size_t>(i)] = now;
  }
  const auto sameBlock = [](const db::Block& x, const db::Block& y) {
    return x.name == y.name && x.firstSlot == y.firstSlot && x.lastSlot == y.lastSlot;
  };
  if (!std::equal(p.blocks.begin(), p.blocks.end(), db::blocks.begin(), db::blocks.end(), sameBlock)) {
    st.blocks = std::move(p.blocks);
    p.blocks = db::blocks;
    drawing = true;
  }
  for (int g = kLines; g <= kCircles; ++g) {
    const int first = g == kLines ? 0 : g == kStrokes ? kFirstStroke : kFirstCircle;
    st.lengths[static_cast<std::size_t>(g)] = static_cast<std::int32_t>(p.columns[static_cast<std::size_t>(first)].size());
  }
  for (int k = 0; k < kColumns; ++k) compareColumn(k, p.columns[static_cast<std::size_t>(k)], current(k), st);
  for (const Run& r : st.runs) drawing = drawing || reachesDrawing(r, was, p.ints);
  if (!drawing || label.empty()) return false;
  st.runs.shrink_to_fit();
  st.values.shrink_to_fit();
  st.settings.shrink_to_fit();
  clearRedo();
  gBytes += bytesOf(st);
  gUndo.push_back(std::move(st));
  dropOldest();
  return true;
}

std::optional<std::string> undoStep() { return move(gUndo, gRedo); }
std::optional<std::string> redoStep() { return move(gRedo, gUndo); }

std::size_t undoSteps() { return gUndo.size(); }
std::size_t redoSteps() { return gRedo.size(); }
std::size_t bytesHeld() { return gBytes; }

std::size_t pictureBytes() {
  std::size_t n = 0;
  for (const auto& c : gPicture.columns) n += c.capacity() * sizeof(float);
  for (const auto& c : gParkedStrokes) n += c.capacity() * sizeof(float);
  return n + gCircleLayers.capacity() * sizeof(float);
}

void setByteLimit(std::size_t bytes) {
  gLimit = bytes;
  dropOldest();
}

}  // namespace undo

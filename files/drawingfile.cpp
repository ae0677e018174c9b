// Drawing and restore files: the layout-4 writer and the readers of every layout, proof against damage.
//
// How damaged files are read (the old program trusted every count and wrote past its tables; a load
// here never does, and tells the caller through LoadReport.damaged and a short note):
// - Nothing is read past the end of the buffer.  A file that ends early keeps every entity whose
//   values were all present (for the column layouts: whose value in the last column was read) and
//   the counts say how many were kept; the slots after them stay as resetDrawing left them.  A
//   header cut short still sets the settings whose floats are whole (the units name only once its
//   length was read), and the record layouts' trailer likewise field by field.
// - Counts are checked against the bytes left before anything is enlarged, so a count the file
//   cannot hold never allocates; counts above 32767 (the integer range every layout was written
//   with) keep the first 32767 entities.  A negative, NaN or infinite count is taken as 0.
// - A version-4 line count beyond lineCapacity enlarges the line store to the lines it keeps, as
//   the record layouts do, with the same "Out of memory for lines" warning.  While the
//   strokes share the line buffers nothing can grow: the first lineCapacity lines are kept (a note,
//   not damage, as the record layouts have always ended there).
// - A units-name length of 100 or more: the name is left empty and its codes are not consumed.
//   A negative or non-numeric length reads no codes; codes outside 0..255 are dropped.
// - More circles than the table holds (circleCapacity - 1 = 299): the first 299 are kept; the
//   record layouts still step over the rest to reach their trailer.
// - A text count too large to fit the text store without leaving fewer line slots than the lines
//   loaded: every line is kept and the text store takes only what remains; the strokes beyond are
//   dropped (the record layouts then end the load there, as their rule for a full store says;
//   layout 4 goes on to its circles).  Stores are enlarged or fitted for the entities kept (after
//   the cuts and drops below), so that what a load leaves always writes a file that reads back
//   whole.
// - An entity holding a NaN or infinite value cannot be drawn, measured or picked and would spoil
//   the extents: it is dropped and the entities after it close up.  A setting that is not a finite
//   number, or an integer setting beyond 16 bits, keeps its current value.  A circle layer beyond
//   16 bits is clamped.  NaN stored extents give way to the extents of what was loaded (infinite
//   ones are kept: huge coordinates measure so, and the writer then stores them).
// - Bytes after the last section are ignored (not damage).  A record-layout version outside 1..3
//   is damage but read by the same rules (2 and more has an arrow type, 3 and more text factors).
// - The restore file takes 2000 * ceil(t / 2000) text slots off the line store when that still
//   leaves room for the lines loaded; otherwise (a session with a full line store can write such a
//   file) the text store is fitted as for a drawing file.  With no strokes nothing is taken, so the
//   text store keeps its reset capacity.  Column padding is written as zeros and skipped on reading.
// Writing: the units name is cut to 99 characters (a longer one could not be read back), and the
// stored extents are drawingExtents(), circles included, as zoom-all measures.
#include "files/drawingfile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "core/database.h"
#include "core/memory.h"
#include "core/numbertext.h"

namespace drawingfile {
namespace {

using std::int64_t;

// ---------------------------------------------------------------------------------------------
// Where the strokes live: their own table, or the line columns while the text set is switched in.

struct StrokeColumns {
  std::vector<float>* x1;
  std::vector<float>* y1;
  std::vector<float>* x2;
  std::vector<float>* y2;
  std::vector<float>* layer;
};

template <typename F>
void withStrokeColumns(F&& work) {
  db::StrokeColumns t;
  work(StrokeColumns{&t.x1, &t.y1, &t.x2, &t.y2, &t.layer});
}

// A count as far as the columns really hold slots for it (slot 0 is never used).
int liveSlots(int count, std::size_t columnSize) {
  const int slots = static_cast<int>(std::min<std::size_t>(columnSize, 1u << 30)) - 1;
  return std::clamp(count, 0, std::max(0, slots));
}

int lineSlots() {
  const auto& l = db::lines;
  const std::size_t size = std::min({l.x1.size(), l.y1.size(), l.x2.size(), l.y2.size(), l.attr.size(), l.layer.size()});
  return liveSlots(db::settings.lineCount, size);
}

int strokeSlots(const StrokeColumns& c) {
  const std::size_t size = std::min({c.x1->size(), c.y1->size(), c.x2->size(), c.y2->size(), c.layer->size()});
  return liveSlots(db::settings.textStrokeCount, size);
}

int circleSlots() {
  const auto& c = db::circles;
  const std::size_t size = std::min({c.cx.size(), c.cy.size(), c.radius.size(), c.layer.size()});
  return liveSlots(db::settings.circleCount, size);
}

template <typename T>
int firstShown(const std::vector<T>& layer, int count) {
  for (int i = 1; i <= count; ++i)
    if (!(layer[static_cast<std::size_t>(i)] < 0)) return i;
  return 0;
}

void widen(Extents& e, float xLow, float xHigh, float yLow, float yHigh) {
  e.xMin = std::min(e.xMin, xLow);
  e.xMax = std::max(e.xMax, xHigh);
  e.yMin = std::min(e.yMin, yLow);
  e.yMax = std::max(e.yMax, yHigh);
}

// ---------------------------------------------------------------------------------------------
// Little-endian bytes, independent of the host.

void putFloat(std::vector<std::uint8_t>& out, float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>((bits >> (8 * k)) & 0xFFu));
}

int64_t paddedLength(int64_t count) {
  return count <= 0 ? 0 : (count + kRestoreChunk - 1) / kRestoreChunk * kRestoreChunk;
}

void putColumn(std::vector<std::uint8_t>& out, const std::vector<float>& column, int count, int64_t length) {
  for (int i = 1; i <= count; ++i) putFloat(out, column[static_cast<std::size_t>(i)]);
  for (int64_t i = count; i < length; ++i) putFloat(out, 0.0f);
}

std::vector<std::uint8_t> writeColumnLayout(bool restore) {
  const auto& s = db::settings;
  const Extents e = drawingExtents();
  const std::string units = s.unitsName.substr(0, kMaxUnitsName);  // longer would not read back
  const int n = lineSlots();
  const int m = circleSlots();
  auto length = [restore](int count) { return restore ? paddedLength(count) : static_cast<int64_t>(count); };

  std::vector<std::uint8_t> out;
  const int t = std::max(0, s.textStrokeCount);
  out.reserve(static_cast<std::size_t>(60 + 4 * static_cast<int64_t>(units.size()) + 24 * length(n) + 20 * length(t) + 16 * m));
  for (float v : {kMarker, kCurrentVersion, static_cast<float>(s.arrowType), s.textWidthFactor, s.textLineSpacing,
                  static_cast<float>(n), e.xMin, e.xMax, e.yMin, e.yMax, s.textSize,
                  static_cast<float>(s.decimalPlaces), static_cast<float>(units.size())})
    putFloat(out, v);
  for (char c : units) putFloat(out, static_cast<float>(static_cast<unsigned char>(c)));

  const auto& l = db::lines;
  for (const auto* column : {&l.attr, &l.x1, &l.y1, &l.x2, &l.y2, &l.layer}) putColumn(out, *column, n, length(n));

  withStrokeColumns([&](const StrokeColumns& c) {
    const int t = strokeSlots(c);
    putFloat(out, static_cast<float>(t));
    if (t > 0)
      for (const auto* column : {c.x1, c.y1, c.x2, c.y2, c.layer}) putColumn(out, *column, t, length(t));
  });

  putFloat(out, static_cast<float>(m));
  if (m > 0) {
    const auto& c = db::circles;
    for (const auto* column : {&c.cx, &c.cy, &c.radius}) putColumn(out, *column, m, m);
    for (int i = 1; i <= m; ++i) putFloat(out, static_cast<float>(c.layer[static_cast<std::size_t>(i)]));
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Reading.

class Input {
 public:
  explicit Input(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
  int64_t size() const { return static_cast<int64_t>(bytes_.size()); }
  bool has(int64_t offset, int64_t length) const {
    return offset >= 0 && length >= 0 && offset <= size() && length <= size() - offset;
  }
  std::uint32_t u32(int64_t offset) const {
    std::uint32_t v = 0;
    for (int k = 3; k >= 0; --k) v = (v << 8) | bytes_[static_cast<std::size_t>(offset + k)];
    return v;
  }
  float f32(int64_t offset) const { return std::bit_cast<float>(u32(offset)); }
  int i16(int64_t offset) const {
    const auto v = static_cast<std::uint16_t>(bytes_[static_cast<std::size_t>(offset)] |
                                              (bytes_[static_cast<std::size_t>(offset + 1)] << 8));
    return static_cast<std::int16_t>(v);
  }
  // Whole values of `width` bytes left from an offset.
  int64_t valuesLeft(int64_t offset, int64_t width) const {
    return offset >= size() ? 0 : (size() - std::max<int64_t>(offset, 0)) / width;
  }

 private:
  const std::vector<std::uint8_t>& bytes_;
};

struct Load {
  const Input& in;
  LoadReport report;
  void damage(const std::string& note) {
    report.damaged = true;
    if (report.note.empty()) report.note = note;
  }
  void remark(const std::string& note) {
    if (report.note.empty()) report.note = note;
  }
};

std::string num(int64_t v) { return std::to_string(v); }

bool finite(std::initializer_list<float> values) {
  return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

void copySetting(float& field, float value, Load& load) {
  if (std::isfinite(value))
    field = value;
  else
    load.damage("A text setting in the file is not a number");
}

void copySetting(int& field, float value, Load& load) {
  const double rounded = std::nearbyint(static_cast<double>(value));  // NaN fails both tests
  if (rounded >= -32768.0 && rounded <= 32767.0)
    field = static_cast<int>(rounded);
  else
    load.damage("A setting in the file is out of range");
}

// A float count rounded as the loader uses it to find the sections: 0 when it is not a finite
// number of zero or more.  Kept wide so that a huge count only puts later sections past the end.
int64_t floatCount(float value, const char* what, Load& load) {
  if (!std::isfinite(value) || value < -0.5f) {
    load.damage(std::string("The ") + what + " count in the file is not valid");
    return 0;
  }
  const double r = std::nearbyint(static_cast<double>(value));
  return static_cast<int64_t>(std::min(r, 1e15));
}

// Entities of a column section whose every value lies inside the file: the section starts at
// `start`, each of its `columns` columns takes `stride` floats and holds `count` values.
int64_t completeInColumns(const Input& in, int64_t start, int64_t count, int64_t stride, int columns) {
  if (count <= 0) return 0;
  const int64_t values = in.valuesLeft(start, 4);
  return std::clamp<int64_t>(values - (columns - 1) * stride, 0, count);
}

int circleRoom() {
  const int byCapacity = db::settings.circleCapacity - 1;  // a circle is stored while count + 2 <= capacity
  const int bySlots = static_cast<int>(std::min({db::circles.cx.size(), db::circles.cy.size(),
                                                 db::circles.radius.size(), db::circles.layer.size()})) - 1;
  return std::max(0, std::min(byCapacity, bySlots));
}

// Room for k lines: the line store is enlarged to them when it is too small (the capacity manager
// is then asked for its 250 slots more, which it refuses once the store exceeds its start size).
// Returns how many of the k lines have slots.
int makeLineRoom(int k, Load& load) {
  auto& s = db::settings;
  if (k <= s.lineCapacity - s.blockLineCount) return k;
  if (s.sharedBuffer) {
    const int room = std::max(0, s.lineCapacity - s.blockLineCount);
    load.remark("Only the first " + num(room) + " lines of " + num(k) + " loaded");
    return room;
  }
  s.lineCapacity = k;
  db::lines.resize(k);
  s.lineCount = k;  // the manager judges the request by the lines being loaded
  if (!memory::growCapacity(3)) load.report.outOfMemoryForLines = true;
  return std::min(k, s.lineCapacity - s.blockLineCount);
}

void storeLine(int slot, const float* v) {
  auto& l = db::lines;
  const auto i = static_cast<std::size_t>(slot);
  l.attr[i] = v[0];
  l.x1[i] = v[1];
  l.y1[i] = v[2];
  l.x2[i] = v[3];
  l.y2[i] = v[4];
  l.layer[i] = v[5];
}

void storeStroke(const StrokeColumns& c, int slot, const float* v) {
  const auto i = static_cast<std::size_t>(slot);
  (*c.x1)[i] = v[0];
  (*c.y1)[i] = v[1];
  (*c.x2)[i] = v[2];
  (*c.y2)[i] = v[3];
  (*c.layer)[i] = v[4];
}

void storeCircle(int slot, float cx, float cy, float radius, int layer, Load& load) {
  auto& c = db::circles;
  const auto i = static_cast<std::size_t>(slot);
  c.cx[i] = cx;
  c.cy[i] = cy;
  c.radius[i] = radius;
  if (layer != numbertext::roundToInt16(layer)) load.damage("A circle layer in the file is out of range");
  c.layer[i] = static_cast<std::int16_t>(numbertext::roundToInt16(layer));
}

void noteDropped(int64_t dropped, const char* what, Load& load) {
  if (dropped > 0) load.damage(num(dropped) + " " + what + " with invalid numbers left out");
}

// Entities whose values are all numbers among the first `present`; `fetch(i, v)` reads entity i.
// Counted before any store is sized, so that a store is never made larger than what it keeps.
template <int N, typename Fetch>
int countFinite(int64_t present, Fetch&& fetch) {
  int count = 0;
  for (int64_t i = 1; i <= present; ++i) {
    float v[N];
    fetch(i, v);
    if (std::all_of(v, v + N, [](float x) { return std::isfinite(x); })) ++count;
  }
  return count;
}

// Stores at most `room` of those entities into slots 1, 2, ... and returns how many it stored.
template <int N, typename Fetch, typename Store>
int storeFinite(int64_t present, int room, Fetch&& fetch, Store&& store) {
  int kept = 0;
  for (int64_t i = 1; i <= present && kept < room; ++i) {
    float v[N];
    fetch(i, v);
    if (std::all_of(v, v + N, [](float x) { return std::isfinite(x); })) store(++kept, v);
  }
  return kept;
}

// Infinite extents are what a drawing with huge coordinates measures, so they are taken as stored;
// only a NaN is damage.
void finishColumnLayout(Load& load, const float stored[4], bool storedValid) {
  if (storedValid && std::none_of(stored, stored + 4, [](float v) { return std::isnan(v); })) {
    std::copy(stored, stored + 4, load.report.extents);
    return;
  }
  if (storedValid) load.damage("The drawing extents in the file are not numbers");
  const Extents e = drawingExtents();
  load.report.extents[0] = e.xMin;
  load.report.extents[1] = e.xMax;
  load.report.extents[2] = e.yMin;
  load.report.extents[3] = e.yMax;
}

int fitRestoreTextStore(int t) {
  auto& s = db::settings;
  if (t <= 0 || s.sharedBuffer) return fitTextStore(t);
  const int take = static_cast<int>(paddedLength(t));
  if (s.lineCapacity - take < s.lineCount + s.blockLineCount) return fitTextStore(t);
  s.lineCapacity -= take;
  s.textStrokeCapacity = take;
  db::lines.resize(s.lineCapacity);
  db::strokes.resize(s.textStrokeCapacity);
  return t;
}

LoadReport readColumnLayout(const Input& in, bool restore) {
  Load load{in, {}};
  load.report.version = 4;
  auto& s = db::settings;
  auto header = [&](int k) { return in.f32(4 * (k - 1)); };
  auto headerHas = [&](int k) { return in.has(4 * (k - 1), 4); };
  auto length = [restore](int64_t count) { return restore ? paddedLength(count) : std::max<int64_t>(count, 0); };

  if (!in.has(0, 52)) load.damage("The file ends inside its header");
  if (headerHas(3)) copySetting(s.arrowType, header(3), load);
  if (headerHas(4)) copySetting(s.textWidthFactor, header(4), load);
  if (headerHas(5)) copySetting(s.textLineSpacing, header(5), load);
  if (headerHas(11)) copySetting(s.textSize, header(11), load);
  if (headerHas(12)) copySetting(s.decimalPlaces, header(12), load);
  float stored[4] = {32000.0f, 0.0f, 32000.0f, 0.0f};
  if (!in.has(0, 52)) {
    finishColumnLayout(load, stored, false);
    return load.report;
  }
  for (int k = 0; k < 4; ++k) stored[k] = header(7 + k);

  // Units name.
  s.unitsName.clear();
  int64_t pos = 52;
  const float unitsLength = header(13);
  if (!std::isfinite(unitsLength) || std::nearbyint(unitsLength) < 0) {
    load.damage("The units name length in the file is not valid");
  } else if (std::nearbyint(unitsLength) > kMaxUnitsName) {
    load.damage("The units name in the file is too long");  // its codes are not consumed
  } else {
    const int count = static_cast<int>(std::nearbyint(unitsLength));
    for (int k = 0; k < count; ++k, pos += 4) {
      if (!in.has(pos, 4)) {
        load.damage("The file ends inside the units name");
        break;
      }
      const float code = in.f32(pos);
      if (std::isfinite(code) && std::nearbyint(code) >= 0 && std::nearbyint(code) <= 255)
        s.unitsName += static_cast<char>(static_cast<unsigned char>(std::nearbyint(code)));
      else
        load.damage("The units name in the file holds a code that is no character");
    }
  }

  // Lines.
  const int64_t n = floatCount(header(6), "line", load);
  const int64_t lineStride = length(n);
  int64_t present = completeInColumns(in, pos, n, lineStride, 6);
  if (present < n) load.damage("The file ends early: " + num(present) + " of " + num(n) + " lines");
  if (present > kMaxCount) {
    load.damage("Too many lines in the file: " + num(kMaxCount) + " loaded");
    present = kMaxCount;
  }
  auto lineValues = [&](int64_t i, float* v) {
    for (int c = 0; c < 6; ++c) v[c] = in.f32(pos + 4 * (c * lineStride + i - 1));
  };
  const int finiteLines = countFinite<6>(present, lineValues);
  noteDropped(present - finiteLines, "lines", load);
  const int lineRoom = makeLineRoom(finiteLines, load);
  s.lineCount = storeFinite<6>(present, lineRoom, lineValues, storeLine);
  pos += 24 * lineStride;

  // Text strokes.
  if (!in.has(pos, 4)) {
    load.damage("The file ends before its text count");
    finishColumnLayout(load, stored, true);
    return load.report;
  }
  const int64_t t = floatCount(in.f32(pos), "text", load);
  pos += 4;
  const int64_t textStride = length(t);
  present = completeInColumns(in, pos, t, textStride, 5);
  if (present < t) load.damage("The file ends early: " + num(present) + " of " + num(t) + " text strokes");
  if (present > kMaxCount) {
    load.damage("Too much text in the file: " + num(kMaxCount) + " strokes loaded");
    present = kMaxCount;
  }
  auto strokeValues = [&](int64_t i, float* v) {
    for (int k = 0; k < 5; ++k) v[k] = in.f32(pos + 4 * (k * textStride + i - 1));
  };
  const int finiteStrokes = countFinite<5>(present, strokeValues);
  noteDropped(present - finiteStrokes, "text strokes", load);
  const int textRoom = restore ? fitRestoreTextStore(finiteStrokes) : fitTextStore(finiteStrokes);
  if (textRoom < finiteStrokes) {
    if (s.sharedBuffer)
      load.remark("Only the first " + num(textRoom) + " text strokes loaded");
    else
      load.damage("Too much text for memory: " + num(textRoom) + " of " + num(finiteStrokes) + " strokes loaded");
  }
  if (finiteStrokes > 0) {
    if (s.sharedBuffer) s.drawingChanged = db::kTrue;  // so the swap manager keeps the new text set
    withStrokeColumns([&](const StrokeColumns& c) {
      s.textStrokeCount = storeFinite<5>(present, textRoom, strokeValues,
                                         [&](int slot, const float* v) { storeStroke(c, slot, v); });
    });
  }
  pos += 20 * textStride;

  // Circles.
  if (!in.has(pos, 4)) {
    load.damage("The file ends before its circle count");
    finishColumnLayout(load, stored, true);
    return load.report;
  }
  const int64_t m = floatCount(in.f32(pos), "circle", load);
  pos += 4;
  present = completeInColumns(in, pos, m, m, 4);
  if (present < m) load.damage("The file ends early: " + num(present) + " of " + num(m) + " circles");
  const int circleLimit = circleRoom();
  if (present > circleLimit) {
    load.damage("Too many circles in the file: " + num(circleLimit) + " loaded");
    present = circleLimit;
  }
  int keptCircles = 0;
  for (int i = 1; i <= present; ++i) {
    float v[4];
    for (int k = 0; k < 4; ++k) v[k] = in.f32(pos + 4 * (k * m + i - 1));
    if (!finite({v[0], v[1], v[2], v[3]})) continue;
    const double layer = std::nearbyint(static_cast<double>(v[3]));
    storeCircle(++keptCircles, v[0], v[1], v[2], static_cast<int>(std::clamp(layer, -1e9, 1e9)), load);
  }
  s.circleCount = keptCircles;
  noteDropped(present - keptCircles, "circles", load);

  finishColumnLayout(load, stored, true);
  return load.report;
}

LoadReport readRecordLayout(const Input& in, bool versioned) {
  Load load{in, {}};
  auto& s = db::settings;
  int64_t pos = 0;
  auto ends = [&](int64_t width, const char* where) {
    if (in.has(pos, width)) return false;
    load.damage(std::string("The file ends ") + where);
    return true;
  };

  load.report.version = 0;
  if (versioned) {
    load.report.version = 1;
    pos = 2;
    if (ends(2, "before its version")) return load.report;
    const int v = in.i16(pos);
    pos += 2;
    load.report.version = v;
    if (v < 1 || v > 3) load.damage("Unknown drawing file version " + num(v));
    if (v >= 2) {
      if (ends(2, "inside its header")) return load.report;
      s.arrowType = in.i16(pos);
      pos += 2;
    }
    if (v >= 3) {
      if (ends(8, "inside its header")) return load.report;
      copySetting(s.textWidthFactor, in.f32(pos), load);
      copySetting(s.textLineSpacing, in.f32(pos + 4), load);
      pos += 8;
    }
  }

  // Lines.
  if (ends(2, "before its line count")) return load.report;
  int n = in.i16(pos);
  pos += 2;
  if (n < 0) {
    load.damage("The line count in the file is negative");
    n = 0;
  }
  if (ends(16, "inside its header")) return load.report;
  pos += 16;  // the view of the drawing, which loading never used
  const int present = static_cast<int>(std::min<int64_t>(n, in.valuesLeft(pos, 24)));
  if (present < n) load.damage("The file ends early: " + num(present) + " of " + num(n) + " lines");
  const int64_t firstLine = pos;
  auto lineValues = [&](int64_t i, float* v) {
    for (int c = 0; c < 6; ++c) v[c] = in.f32(firstLine + 24 * (i - 1) + 4 * c);
  };
  const int finiteLines = countFinite<6>(present, lineValues);
  noteDropped(present - finiteLines, "lines", load);
  s.lineCount = n;
  const int room = makeLineRoom(finiteLines, load);
  s.lineCount = storeFinite<6>(present, room, lineValues, storeLine);
  pos = firstLine + 24 * static_cast<int64_t>(present);
  if (room < finiteLines || present < n) return load.report;  // the load ends with the lines

  // Text strokes.
  if (ends(2, "before its text count")) return load.report;
  int t = in.i16(pos);
  pos += 2;
  if (t < 0) {
    load.damage("The text count in the file is negative");
    t = 0;
  }
  const int textPresent = static_cast<int>(std::min<int64_t>(t, in.valuesLeft(pos, 20)));
  if (textPresent < t) load.damage("The file ends early: " + num(textPresent) + " of " + num(t) + " text strokes");
  const int64_t firstStroke = pos;
  auto strokeValues = [&](int64_t i, float* v) {
    for (int k = 0; k < 5; ++k) v[k] = in.f32(firstStroke + 20 * (i - 1) + 4 * k);
  };
  const int finiteStrokes = countFinite<5>(textPresent, strokeValues);
  noteDropped(textPresent - finiteStrokes, "text strokes", load);
  const int textRoom = std::min(finiteStrokes, fitTextStore(finiteStrokes));
  if (textRoom < finiteStrokes) {
    if (s.sharedBuffer)
      load.remark("Only the first " + num(textRoom) + " text strokes loaded");
    else
      load.damage("Too much text for memory: " + num(textRoom) + " of " + num(finiteStrokes) + " strokes loaded");
  }
  if (finiteStrokes > 0) {
    if (s.sharedBuffer) s.drawingChanged = db::kTrue;
    withStrokeColumns([&](const StrokeColumns& c) {
      s.textStrokeCount = storeFinite<5>(textPresent, textRoom, strokeValues,
                                         [&](int slot, const float* v) { storeStroke(c, slot, v); });
    });
  }
  pos = firstStroke + 20 * static_cast<int64_t>(textPresent);
  if (textRoom < finiteStrokes || textPresent < t) return load.report;

  // Circles.
  if (ends(2, "before its circle count")) return load.report;
  int m = in.i16(pos);
  pos += 2;
  if (m < 0) {
    load.damage("The circle count in the file is negative");
    m = 0;
  }
  const int circlesPresent = static_cast<int>(std::min<int64_t>(m, in.valuesLeft(pos, 14)));
  if (circlesPresent < m)
    load.damage("The file ends early: " + num(circlesPresent) + " of " + num(m) + " circles");
  const int circleLimit = std::min(circlesPresent, circleRoom());
  if (circleLimit < circlesPresent) load.damage("Too many circles in the file: " + num(circleLimit) + " loaded");
  int keptCircles = 0;
  for (int i = 1; i <= circlesPresent; ++i, pos += 14) {
    if (i > circleLimit) continue;  // stepped over to reach the trailer
    const float cx = in.f32(pos), cy = in.f32(pos + 4), radius = in.f32(pos + 8);
    if (finite({cx, cy, radius})) storeCircle(++keptCircles, cx, cy, radius, in.i16(pos + 12), load);
  }
  s.circleCount = keptCircles;
  noteDropped(circleLimit - keptCircles, "circles", load);
  if (circlesPresent < m) return load.report;

  // The trailer, which only later files carry.
  if (pos >= in.size()) return load.report;
  if (ends(4, "inside its last part")) return load.report;
  copySetting(s.textSize, in.f32(pos), load);
  pos += 4;
  if (ends(2, "inside its last part")) return load.report;
  s.decimalPlaces = in.i16(pos);
  pos += 2;
  if (ends(2, "inside its last part")) return load.report;
  const int unitsLength = in.i16(pos);
  pos += 2;
  s.unitsName.clear();
  if (unitsLength < 0) {
    load.damage("The units name length in the file is not valid");
  } else if (unitsLength > kMaxUnitsName) {
    load.damage("The units name in the file is too long");
  } else {
    for (int k = 0; k < unitsLength; ++k, pos += 2) {
      if (ends(2, "inside the units name")) break;
      const int code = in.i16(pos);
      if (code >= 0 && code <= 255)
        s.unitsName += static_cast<char>(static_cast<unsigned char>(code));
      else
        load.damage("The units name in the file holds a code that is no character");
    }
  }
  return load.report;
}

}  // namespace

Extents drawingExtents() {
  Extents e;
  const auto& l = db::lines;
  const int n = lineSlots();
  const int ls = firstShown(l.layer, n);
  if (ls >= 1) {
    const auto s = static_cast<std::size_t>(ls);
    e = Extents{l.x1[s], l.x2[s], l.y1[s], l.y2[s]};
    for (auto i = s; i <= static_cast<std::size_t>(n); ++i)
      widen(e, std::min(l.x1[i], l.x2[i]), std::max(l.x1[i], l.x2[i]), std::min(l.y1[i], l.y2[i]),
            std::max(l.y1[i], l.y2[i]));
  }
  if (db::settings.textStrokeCount > 0) {
    withStrokeColumns([&](const StrokeColumns& c) {
      const int t = strokeSlots(c);
      int first = firstShown(*c.layer, t);
      if (first == 0 && !db::settings.sharedBuffer) first = 1;
      if (first == 0) return;
      for (auto i = static_cast<std::size_t>(first); i <= static_cast<std::size_t>(t); ++i) {
        const float x1 = (*c.x1)[i], x2 = (*c.x2)[i], y1 = (*c.y1)[i], y2 = (*c.y2)[i];
        widen(e, std::min(x1, x2), std::max(x1, x2), std::min(y1, y2), std::max(y1, y2));
      }
    });
  }
  const auto& c = db::circles;
  const int m = circleSlots();
  const int cs = firstShown(c.layer, m);
  if (cs >= 1)
    for (auto i = static_cast<std::size_t>(cs); i <= static_cast<std::size_t>(m); ++i)
      widen(e, c.cx[i] - c.radius[i], c.cx[i] + c.radius[i], c.cy[i] - c.radius[i], c.cy[i] + c.radius[i]);
  return e;
}

std::vector<std::uint8_t> writeDrawing() { return writeColumnLayout(false); }

std::vector<std::uint8_t> writeRestoreFile() { return writeColumnLayout(true); }

void resetDrawingDatabase() {
  auto& s = db::settings;
  if (s.sharedBuffer) memory::swapSets(4);
  s.lineCapacity = s.initialLineCapacity;
  s.textStrokeCapacity = s.sharedBuffer ? s.lineCapacity : s.initialTextCapacity;
  db::createTables();
  s.lineCount = 0;
  s.textStrokeCount = 0;
  s.circleCount = 0;
  s.blockCount = 0;
  s.blockLineCount = 0;
  s.currentLineType = 0;
  s.journalCount = 0;
  s.zoom = 1.0f;
  s.offsetX = 0.0f;
  s.offsetY = 0.0f;
  if (s.sharedBuffer) memory::swapSets(3);
}

int fitTextStore(int t) {
  auto& s = db::settings;
  if (t <= 0) return 0;
  if (s.sharedBuffer || t <= s.textStrokeCapacity) return std::min(t, s.textStrokeCapacity);
  const int room = s.textStrokeCapacity + s.lineCapacity - s.lineCount - s.blockLineCount;
  const int take = std::min(t, room);
  if (take <= s.textStrokeCapacity) return s.textStrokeCapacity;
  s.lineCapacity = s.textStrokeCapacity + s.lineCapacity - take;
  s.textStrokeCapacity = take;
  db::lines.resize(s.lineCapacity);
  db::strokes.resize(s.textStrokeCapacity);
  return take;
}

LoadReport readDrawing(const std::vector<std::uint8_t>& bytes) {
  resetDrawingDatabase();
  const Input in(bytes);
  if (!in.has(0, 2)) {
    Load load{in, {}};
    load.damage("The file is too short to be a drawing");
    return load.report;
  }
  const int first = in.i16(0);
  if (first < 0) return readColumnLayout(in, false);
  return readRecordLayout(in, first == kRecordMarker);
}

LoadReport readRestoreFile(const std::vector<std::uint8_t>& bytes) {
  resetDrawingDatabase();
  return readColumnLayout(Input(bytes), true);
}

}  // namespace drawingfile

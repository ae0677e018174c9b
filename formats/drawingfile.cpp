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
//
// Each layout is a sequence of sections with one reader (and for layout 4 one writer) per section,
// all of them on the shared little-endian reader and writer.  The restore file is layout 4's
// sections with chunked line and text columns and its own fitting of the text store.
#include "formats/drawingfile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "core/database.h"
#include "core/littleendian.h"
#include "core/memory.h"
#include "core/numbertext.h"

namespace formats::drawingfile {
namespace {

using std::int64_t;

// ---------------------------------------------------------------------------------------------
// Where the strokes live: their own table, or the line columns while the text set is switched in.

struct StrokeColumns {
  db::FloatColumn* x1;
  db::FloatColumn* y1;
  db::FloatColumn* x2;
  db::FloatColumn* y2;
  db::FloatColumn* layer;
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
int firstShown(const db::Column<T>& layer, int count) {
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
// Writing: one function per section, in file order.

int64_t paddedLength(int64_t count) {
  return count <= 0 ? 0 : (count + kRestoreChunk - 1) / kRestoreChunk * kRestoreChunk;
}

// The drawing file stores each column as it is; the restore file pads line and text columns to
// whole chunks, which its reader also needs in order to find the next column.
enum class Columns { Plain, Chunked };

int64_t columnLength(Columns columns, int64_t count) {
  return columns == Columns::Chunked ? paddedLength(count) : std::max<int64_t>(count, 0);
}

void writeColumn(le::Writer& out, const db::FloatColumn& column, int count, int64_t length) {
  for (int i = 1; i <= count; ++i) out.f32(column[static_cast<std::size_t>(i)]);
  if (length > count) out.fill(4 * static_cast<std::size_t>(length - count), 0);  // 0.0f is four zero bytes
}

void writeHeader(le::Writer& out, int n, const std::string& units) {
  const auto& s = db::settings;
  const Extents e = drawingExtents();
  for (float v : {kMarker, kCurrentVersion, static_cast<float>(s.arrowType), s.textWidthFactor, s.textLineSpacing,
                  static_cast<float>(n), e.xMin, e.xMax, e.yMin, e.yMax, s.textSize,
                  static_cast<float>(s.decimalPlaces), static_cast<float>(units.size())})
    out.f32(v);
  for (char c : units) out.f32(static_cast<float>(static_cast<unsigned char>(c)));
}

void writeLineColumns(le::Writer& out, int n, Columns columns) {
  const auto& l = db::lines;
  const int64_t length = columnLength(columns, n);
  for (const auto* column : {&l.attr, &l.x1, &l.y1, &l.x2, &l.y2, &l.layer}) writeColumn(out, *column, n, length);
}

void writeStrokeColumns(le::Writer& out, Columns columns) {
  withStrokeColumns([&](const StrokeColumns& c) {
    const int t = strokeSlots(c);
    out.f32(static_cast<float>(t));
    const int64_t length = columnLength(columns, t);
    if (t > 0)
      for (const auto* column : {c.x1, c.y1, c.x2, c.y2, c.layer}) writeColumn(out, *column, t, length);
  });
}

void writeCircleColumns(le::Writer& out, int m) {
  out.f32(static_cast<float>(m));
  if (m <= 0) return;
  const auto& c = db::circles;
  for (const auto* column : {&c.cx, &c.cy, &c.radius}) writeColumn(out, *column, m, m);
  for (int i = 1; i <= m; ++i) out.f32(static_cast<float>(c.layer[static_cast<std::size_t>(i)]));
}

std::vector<std::uint8_t> writeColumnLayout(Columns columns) {
  const auto& s = db::settings;
  const std::string units = s.unitsName.substr(0, kMaxUnitsName);  // longer would not read back
  const int n = lineSlots();
  const int m = circleSlots();
  const int t = std::max(0, s.textStrokeCount);
  le::Writer out;
  out.reserve(static_cast<std::size_t>(60 + 4 * static_cast<int64_t>(units.size()) + 24 * columnLength(columns, n) +
                                       20 * columnLength(columns, t) + 16 * m));
  writeHeader(out, n, units);
  writeLineColumns(out, n, columns);
  writeStrokeColumns(out, columns);
  writeCircleColumns(out, m);
  return std::move(out).bytes();
}

// ---------------------------------------------------------------------------------------------
// Reading: what every section reader shares.

struct Load {
  LoadReport report;
  void damage(const std::string& note) {
    report.damaged = true;
    if (report.note.empty()) report.note = note;
  }
  void remark(const std::string& note) {
    if (report.note.empty()) report.note = note;
  }
};

// The values of entities as a section holds them, before anything is checked or stored.
template <std::size_t N>
using Rows = std::vector<std::array<float, N>>;
using LineRow = std::array<float, 6>;    // attr, x1, y1, x2, y2, layer
using StrokeRow = std::array<float, 5>;  // x1, y1, x2, y2, layer
using CircleRow = std::array<float, 4>;  // centre x, centre y, radius, layer

std::string num(int64_t v) { return std::to_string(v); }

template <std::size_t N>
bool allFinite(const std::array<float, N>& values) {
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

// A 16-bit count of the record layouts; a negative one is taken as 0.
int recordCount(int value, const char* what, Load& load) {
  if (value >= 0) return value;
  load.damage(std::string("The ") + what + " count in the file is negative");
  return 0;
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

void storeLine(int slot, const LineRow& v) {
  auto& l = db::lines;
  const auto i = static_cast<std::size_t>(slot);
  l.attr[i] = v[0];
  l.x1[i] = v[1];
  l.y1[i] = v[2];
  l.x2[i] = v[3];
  l.y2[i] = v[4];
  l.layer[i] = v[5];
}

void storeStroke(const StrokeColumns& c, int slot, const StrokeRow& v) {
  const auto i = static_cast<std::size_t>(slot);
  (*c.x1)[i] = v[0];
  (*c.y1)[i] = v[1];
  (*c.x2)[i] = v[2];
  (*c.y2)[i] = v[3];
  (*c.layer)[i] = v[4];
}

void storeCircle(int slot, const CircleRow& v, Load& load) {
  auto& c = db::circles;
  const auto i = static_cast<std::size_t>(slot);
  c.cx[i] = v[0];
  c.cy[i] = v[1];
  c.radius[i] = v[2];
  const int layer = static_cast<int>(std::clamp(std::nearbyint(static_cast<double>(v[3])), -1e9, 1e9));
  if (layer != numbertext::roundToInt16(layer)) load.damage("A circle layer in the file is out of range");
  c.layer[i] = static_cast<std::int16_t>(numbertext::roundToInt16(layer));
}

void noteDropped(int64_t dropped, const char* what, Load& load) {
  if (dropped > 0) load.damage(num(dropped) + " " + what + " with invalid numbers left out");
}

// Rows whose values are all numbers.  Counted before any store is sized, so that a store is never
// made larger than what it keeps.
template <std::size_t N>
int countFinite(const Rows<N>& rows) {
  return static_cast<int>(std::count_if(rows.begin(), rows.end(), [](const auto& r) { return allFinite(r); }));
}

// Stores at most `room` of those rows into slots 1, 2, ... and returns how many it stored.
template <std::size_t N, typename Store>
int storeFinite(const Rows<N>& rows, int room, Store&& store) {
  int kept = 0;
  for (const auto& row : rows) {
    if (kept >= room) break;
    if (allFinite(row)) store(++kept, row);
  }
  return kept;
}

// The entities of a column section whose every value lies inside the file: the section starts
// where `in` stands, each of its N columns takes `stride` floats and holds `count` values.
template <std::size_t N>
int64_t completeInColumns(const le::Reader& in, int64_t count, int64_t stride) {
  if (count <= 0) return 0;
  const auto values = static_cast<int64_t>(in.remaining() / 4);
  return std::clamp<int64_t>(values - static_cast<int64_t>(N - 1) * stride, 0, count);
}

// The first `present` entities of a column section, column by column; `in` is left where it stands.
template <std::size_t N>
Rows<N> readColumns(const le::Reader& in, int64_t present, int64_t stride) {
  Rows<N> rows(static_cast<std::size_t>(std::max<int64_t>(present, 0)));
  for (std::size_t c = 0; c < N && !rows.empty(); ++c) {
    le::Reader column = in.ahead(4 * c * static_cast<std::size_t>(stride));
    for (auto& row : rows) row[c] = column.f32();
  }
  return rows;
}

// Whole records of N floats, as many as `count` and the bytes left allow.
template <std::size_t N>
Rows<N> readRecords(le::Reader& in, int64_t count) {
  Rows<N> rows(static_cast<std::size_t>(std::clamp<int64_t>(count, 0, static_cast<int64_t>(in.remaining() / (4 * N)))));
  for (auto& row : rows)
    for (auto& v : row) v = in.f32();
  return rows;
}

// ---------------------------------------------------------------------------------------------
// Keeping what a section held, the same for every layout.

// Returns false when some of the lines found no slot (the record layouts end their load there).
bool keepLines(const Rows<6>& rows, Load& load) {
  const int finite = countFinite(rows);
  noteDropped(static_cast<int64_t>(rows.size()) - finite, "lines", load);
  const int room = makeLineRoom(finite, load);
  db::settings.lineCount = storeFinite(rows, room, storeLine);
  return room >= finite;
}

// `fit` makes room in the text store for the strokes to keep and says how many fit.  Returns
// false when some of them found no slot.
bool keepStrokes(const Rows<5>& rows, int (*fit)(int), Load& load) {
  auto& s = db::settings;
  const int finite = countFinite(rows);
  noteDropped(static_cast<int64_t>(rows.size()) - finite, "text strokes", load);
  const int room = std::min(finite, fit(finite));
  if (room < finite) {
    if (s.sharedBuffer)
      load.remark("Only the first " + num(room) + " text strokes loaded");
    else
      load.damage("Too much text for memory: " + num(room) + " of " + num(finite) + " strokes loaded");
  }
  if (finite > 0) {
    if (s.sharedBuffer) s.drawingChanged = db::kTrue;  // so the swap manager keeps the new text set
    withStrokeColumns([&](const StrokeColumns& c) {
      s.textStrokeCount = storeFinite(rows, room, [&](int slot, const StrokeRow& v) { storeStroke(c, slot, v); });
    });
  }
  return room >= finite;
}

// More circles than the table holds keep the first ones (the record layouts have stepped over the
// rest to reach their trailer).
void keepCircles(Rows<4> rows, Load& load) {
  const auto limit = static_cast<std::size_t>(circleRoom());
  if (rows.size() > limit) {
    load.damage("Too many circles in the file: " + num(static_cast<int64_t>(limit)) + " loaded");
    rows.resize(limit);
  }
  int kept = 0;
  for (const auto& row : rows)
    if (allFinite(row)) storeCircle(++kept, row, load);
  db::settings.circleCount = kept;
  noteDropped(static_cast<int64_t>(rows.size()) - kept, "circles", load);
}

void notePresent(int64_t present, int64_t count, const char* what, Load& load) {
  if (present < count) load.damage("The file ends early: " + num(present) + " of " + num(count) + " " + what);
}

// ---------------------------------------------------------------------------------------------
// The sections of the column layouts (layout 4 and the restore file), each read from where `in`
// stands and leaving it behind the section.

struct ColumnHeader {
  float lineCount = 0;
  float unitsLength = 0;
  // Xmin, xmax, ymin, ymax as stored; the empty extents until the header is whole.
  float extents[4] = {32000.0f, 0.0f, 32000.0f, 0.0f};
};

// The 13 leading floats; the settings whose floats are whole are set even when the header is cut
// short.  False when it is.
bool readColumnHeader(le::Reader& in, ColumnHeader& header, Load& load) {
  auto& s = db::settings;
  float h[13] = {};
  int whole = 0;
  for (float& v : h) {
    v = in.f32();
    if (in.failed()) break;
    ++whole;
  }
  auto at = [&](int k) { return h[k - 1]; };
  if (whole < 13) load.damage("The file ends inside its header");
  if (whole >= 3) copySetting(s.arrowType, at(3), load);
  if (whole >= 4) copySetting(s.textWidthFactor, at(4), load);
  if (whole >= 5) copySetting(s.textLineSpacing, at(5), load);
  if (whole >= 11) copySetting(s.textSize, at(11), load);
  if (whole >= 12) copySetting(s.decimalPlaces, at(12), load);
  if (whole < 13) return false;
  header.lineCount = at(6);
  for (int k = 0; k < 4; ++k) header.extents[k] = at(7 + k);
  header.unitsLength = at(13);
  return true;
}

void readUnitsFloats(le::Reader& in, float length, Load& load) {
  auto& s = db::settings;
  s.unitsName.clear();
  if (!std::isfinite(length) || std::nearbyint(length) < 0) {
    load.damage("The units name length in the file is not valid");
    return;
  }
  if (std::nearbyint(length) > kMaxUnitsName) {
    load.damage("The units name in the file is too long");  // its codes are not consumed
    return;
  }
  const int count = static_cast<int>(std::nearbyint(length));
  for (int k = 0; k < count; ++k) {
    const float code = in.f32();
    if (in.failed()) {
      load.damage("The file ends inside the units name");
      return;
    }
    if (std::isfinite(code) && std::nearbyint(code) >= 0 && std::nearbyint(code) <= 255)
      s.unitsName += static_cast<char>(static_cast<unsigned char>(std::nearbyint(code)));
    else
      load.damage("The units name in the file holds a code that is no character");
  }
}

void readLineColumns(le::Reader& in, float storedCount, Columns columns, Load& load) {
  const int64_t n = floatCount(storedCount, "line", load);
  const int64_t stride = columnLength(columns, n);
  int64_t present = completeInColumns<6>(in, n, stride);
  notePresent(present, n, "lines", load);
  if (present > kMaxCount) {
    load.damage("Too many lines in the file: " + num(kMaxCount) + " loaded");
    present = kMaxCount;
  }
  keepLines(readColumns<6>(in, present, stride), load);
  in.skip(24 * static_cast<std::size_t>(stride));
}

// False when the file ends before the count.
bool readStrokeColumns(le::Reader& in, Columns columns, Load& load) {
  const float stored = in.f32();
  if (in.failed()) {
    load.damage("The file ends before its text count");
    return false;
  }
  const int64_t t = floatCount(stored, "text", load);
  const int64_t stride = columnLength(columns, t);
  int64_t present = completeInColumns<5>(in, t, stride);
  notePresent(present, t, "text strokes", load);
  if (present > kMaxCount) {
    load.damage("Too much text in the file: " + num(kMaxCount) + " strokes loaded");
    present = kMaxCount;
  }
  keepStrokes(readColumns<5>(in, present, stride), columns == Columns::Chunked ? fitRestoreTextStore : fitTextStore,
              load);
  in.skip(20 * static_cast<std::size_t>(stride));
  return true;
}

// False when the file ends before the count.  The circle columns are never padded.
bool readCircleColumns(le::Reader& in, Load& load) {
  const float stored = in.f32();
  if (in.failed()) {
    load.damage("The file ends before its circle count");
    return false;
  }
  const int64_t m = floatCount(stored, "circle", load);
  const int64_t present = completeInColumns<4>(in, m, m);
  notePresent(present, m, "circles", load);
  // Only what the table can take is fetched; more is damage either way.
  keepCircles(readColumns<4>(in, std::min<int64_t>(present, circleRoom() + 1), m), load);
  in.skip(16 * static_cast<std::size_t>(m));
  return true;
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

LoadReport readColumnLayout(le::Reader in, Columns columns) {
  Load load;
  load.report.version = 4;
  ColumnHeader header;
  if (!readColumnHeader(in, header, load)) {
    finishColumnLayout(load, header.extents, false);
    return load.report;
  }
  readUnitsFloats(in, header.unitsLength, load);
  readLineColumns(in, header.lineCount, columns, load);
  if (readStrokeColumns(in, columns, load)) readCircleColumns(in, load);
  finishColumnLayout(load, header.extents, true);
  return load.report;
}

// ---------------------------------------------------------------------------------------------
// The sections of the record layouts (versions 0 to 3).  Each returns false when the load ends
// with it.

bool readRecordHeader(le::Reader& in, bool versioned, Load& load) {
  auto& s = db::settings;
  load.report.version = 0;
  if (!versioned) return true;  // version 0 starts with its line count
  load.report.version = 1;
  in.skip(2);  // the marker, which told the layout
  const int v = in.i16();
  if (in.failed()) {
    load.damage("The file ends before its version");
    return false;
  }
  load.report.version = v;
  if (v < 1 || v > 3) load.damage("Unknown drawing file version " + num(v));
  if (v >= 2) {
    const int arrow = in.i16();
    if (in.failed()) {
      load.damage("The file ends inside its header");
      return false;
    }
    s.arrowType = arrow;
  }
  if (v >= 3) {
    const float width = in.f32(), spacing = in.f32();
    if (in.failed()) {
      load.damage("The file ends inside its header");
      return false;
    }
    copySetting(s.textWidthFactor, width, load);
    copySetting(s.textLineSpacing, spacing, load);
  }
  return true;
}

bool readLineRecords(le::Reader& in, Load& load) {
  const int stored = in.i16();
  if (in.failed()) {
    load.damage("The file ends before its line count");
    return false;
  }
  const int n = recordCount(stored, "line", load);
  if (!in.skip(16)) {  // the view of the drawing, which loading never used
    load.damage("The file ends inside its header");
    return false;
  }
  const Rows<6> rows = readRecords<6>(in, n);
  const auto present = static_cast<int>(rows.size());
  notePresent(present, n, "lines", load);
  db::settings.lineCount = n;
  return keepLines(rows, load) && present == n;
}

bool readStrokeRecords(le::Reader& in, Load& load) {
  const int stored = in.i16();
  if (in.failed()) {
    load.damage("The file ends before its text count");
    return false;
  }
  const int t = recordCount(stored, "text", load);
  const Rows<5> rows = readRecords<5>(in, t);
  const auto present = static_cast<int>(rows.size());
  notePresent(present, t, "text strokes", load);
  return keepStrokes(rows, fitTextStore, load) && present == t;
}

// Circle records: three floats and the layer as an integer, 14 bytes.
bool readCircleRecords(le::Reader& in, Load& load) {
  const int stored = in.i16();
  if (in.failed()) {
    load.damage("The file ends before its circle count");
    return false;
  }
  const int m = recordCount(stored, "circle", load);
  Rows<4> rows(static_cast<std::size_t>(std::min<int64_t>(m, static_cast<int64_t>(in.remaining() / 14))));
  for (auto& row : rows) {
    row[0] = in.f32();
    row[1] = in.f32();
    row[2] = in.f32();
    row[3] = static_cast<float>(in.i16());
  }
  const auto present = static_cast<int>(rows.size());
  notePresent(present, m, "circles", load);
  keepCircles(std::move(rows), load);
  return present == m;
}

// The trailer, which only later files carry: the text size, the decimal places and the units name.
void readTrailer(le::Reader& in, Load& load) {
  auto& s = db::settings;
  if (in.atEnd()) return;
  auto ends = [&](const char* where) {
    if (!in.failed()) return false;
    load.damage(std::string("The file ends ") + where);
    return true;
  };
  const float size = in.f32();
  if (ends("inside its last part")) return;
  copySetting(s.textSize, size, load);
  const int decimals = in.i16();
  if (ends("inside its last part")) return;
  s.decimalPlaces = decimals;
  const int unitsLength = in.i16();
  if (ends("inside its last part")) return;
  s.unitsName.clear();
  if (unitsLength < 0) {
    load.damage("The units name length in the file is not valid");
    return;
  }
  if (unitsLength > kMaxUnitsName) {
    load.damage("The units name in the file is too long");
    return;
  }
  for (int k = 0; k < unitsLength; ++k) {
    const int code = in.i16();
    if (ends("inside the units name")) return;
    if (code >= 0 && code <= 255)
      s.unitsName += static_cast<char>(static_cast<unsigned char>(code));
    else
      load.damage("The units name in the file holds a code that is no character");
  }
}

LoadReport readRecordLayout(le::Reader in, bool versioned) {
  Load load;
  if (readRecordHeader(in, versioned, load) && readLineRecords(in, load) && readStrokeRecords(in, load) &&
      readCircleRecords(in, load))
    readTrailer(in, load);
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

std::vector<std::uint8_t> writeDrawing() { return writeColumnLayout(Columns::Plain); }

std::vector<std::uint8_t> writeRestoreFile() { return writeColumnLayout(Columns::Chunked); }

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
  le::Reader first(bytes);
  const int firstInteger = first.i16();
  if (first.failed()) {
    Load load;
    load.damage("The file is too short to be a drawing");
    return load.report;
  }
  if (firstInteger < 0) return readColumnLayout(le::Reader(bytes), Columns::Plain);
  return readRecordLayout(le::Reader(bytes), firstInteger == kRecordMarker);
}

LoadReport readRestoreFile(const std::vector<std::uint8_t>& bytes) {
  resetDrawingDatabase();
  return readColumnLayout(le::Reader(bytes), Columns::Chunked);
}

}  // namespace formats::drawingfile

// Drawing and restore files: exact bytes written, every layout read, and damaged files that must not hurt.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/database.h"
#include "core/littleendian.h"
#include "formats/drawingfile.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Fixtures are laid out with the program's own little-endian writer: its bytes are pinned on their
// own (tests/core/littleendian_test.cpp), and so is the whole empty drawing file below, so a fault
// in it cannot hide behind a fixture.

// The float at a byte offset; NaN, which equals nothing, when the file ends before it.
float floatAt(const Bytes& b, std::size_t offset) {
  le::Reader in(b);
  in.skip(offset);
  const float v = in.f32();
  EXPECT_FALSE(in.failed()) << "no float at byte " << offset << " of " << b.size();
  return in.failed() ? kNaN : v;
}

void patch(Bytes& b, std::size_t offset, const le::Writer& value) {
  ASSERT_LE(offset + value.size(), b.size()) << "patch beyond the file at byte " << offset;
  std::copy(value.bytes().begin(), value.bytes().end(), b.begin() + static_cast<std::ptrdiff_t>(offset));
}

void patchFloat(Bytes& b, std::size_t offset, float v) { patch(b, offset, le::Writer{}.f32(v)); }

void patchInt(Bytes& b, std::size_t offset, int v) { patch(b, offset, le::Writer{}.i16(v)); }

using LineRec = std::array<float, 6>;    // attr, x1, y1, x2, y2, layer
using StrokeRec = std::array<float, 5>;  // x1, y1, x2, y2, layer
struct CircleRec {
  float cx, cy, radius;
  int layer;
};

std::vector<LineRec> someLines(int n) {
  std::vector<LineRec> v;
  for (int k = 1; k <= n; ++k)
    v.push_back({db::makeAttr(k % 16, k % 3 == 0 ? 204 : 0), 1.5f * k, 2.0f * k + 0.25f, 3.0f * k - 7.0f,
                 -1.0f * k, static_cast<float>(k % 4 == 0 ? -2 : 1)});
  return v;
}

std::vector<StrokeRec> someStrokes(int t) {
  std::vector<StrokeRec> v;
  for (int k = 1; k <= t; ++k) v.push_back({0.5f * k, 10.0f + k, 0.5f * k + 4.0f, 20.0f - k, 1.0f});
  return v;
}

std::vector<CircleRec> someCircles(int m) {
  std::vector<CircleRec> v;
  for (int k = 1; k <= m; ++k) v.push_back({100.0f + k, 50.0f - k, 2.0f + 0.5f * k, k % 5 == 0 ? -3 : 2});
  return v;
}

// A version-4 or restore file as the program lays it out, with counts that may lie.
struct ColumnFile {
  bool restore = false;
  float arrow = 2, width = 1.25f, spacing = 1.5f, textSize = 0.375f, decimals = 3;
  float extents[4] = {-5, 40, -12, 30};
  std::string units = "IN";
  std::vector<LineRec> lines;
  std::vector<StrokeRec> strokes;
  std::vector<CircleRec> circles;
  std::optional<float> storedN, storedT, storedM, storedL;
  // Offsets of the stored counts, filled by bytes().
  std::size_t nAt = 20, lAt = 48, tAt = 0, mAt = 0, linesAt = 0, end = 0;

  std::size_t padded(std::size_t count) const { return restore ? (count + 1999) / 2000 * 2000 : count; }

  Bytes bytes() {
    le::Writer out;
    out.f32(24000.0f).f32(4.0f).f32(arrow).f32(width).f32(spacing).f32(storedN.value_or(static_cast<float>(lines.size())));
    for (float e : extents) out.f32(e);
    out.f32(textSize).f32(decimals).f32(storedL.value_or(static_cast<float>(units.size())));
    for (char c : units) out.f32(static_cast<float>(static_cast<unsigned char>(c)));
    linesAt = out.size();
    for (int c = 0; c < 6; ++c) {
      for (const auto& l : lines) out.f32(l[static_cast<std::size_t>(c)]);
      for (std::size_t k = lines.size(); k < padded(lines.size()); ++k) out.f32(0);
    }
    tAt = out.size();
    out.f32(storedT.value_or(static_cast<float>(strokes.size())));
    for (int c = 0; c < 5; ++c) {
      for (const auto& s : strokes) out.f32(s[static_cast<std::size_t>(c)]);
      for (std::size_t k = strokes.size(); k < padded(strokes.size()); ++k) out.f32(0);
    }
    mAt = out.size();
    out.f32(storedM.value_or(static_cast<float>(circles.size())));
    for (const auto& c : circles) out.f32(c.cx);
    for (const auto& c : circles) out.f32(c.cy);
    for (const auto& c : circles) out.f32(c.radius);
    for (const auto& c : circles) out.f32(static_cast<float>(c.layer));
    end = out.size();
    return std::move(out).bytes();
  }
};

// A record-layout file (versions 0 to 3), optionally with its trailer.
struct RecordFile {
  int version = 3;
  int arrow = 3;
  float width = 0.75f, spacing = 2.0f;
  std::vector<LineRec> lines;
  std::vector<StrokeRec> strokes;
  std::vector<CircleRec> circles;
  bool trailer = true;
  float textSize = 0.25f;
  int decimals = 4;
  std::string units = "MM";
  std::optional<int> storedN, storedT, storedM, storedL;
  std::size_t nAt = 0, tAt = 0, mAt = 0, lAt = 0, trailerAt = 0;

  Bytes bytes() {
    le::Writer out;
    if (version > 0) out.i16(24000).i16(version);
    if (version >= 2) out.i16(arrow);
    if (version >= 3) out.f32(width).f32(spacing);
    nAt = out.size();
    out.i16(storedN.value_or(static_cast<int>(lines.size())));
    out.f32(1).f32(2).f32(3).f32(4);  // the view, never used
    for (const auto& l : lines)
      for (float v : l) out.f32(v);
    tAt = out.size();
    out.i16(storedT.value_or(static_cast<int>(strokes.size())));
    for (const auto& s : strokes)
      for (float v : s) out.f32(v);
    mAt = out.size();
    out.i16(storedM.value_or(static_cast<int>(circles.size())));
    for (const auto& c : circles) out.f32(c.cx).f32(c.cy).f32(c.radius).i16(c.layer);
    trailerAt = out.size();
    if (trailer) {
      out.f32(textSize).i16(decimals);
      lAt = out.size();
      out.i16(storedL.value_or(static_cast<int>(units.size())));
      for (char c : units) out.i16(static_cast<unsigned char>(c));
    }
    return std::move(out).bytes();
  }
};

// The same lines, strokes and circles in layout 4 or in the record layout, for tests that hold
// for both.
Bytes layoutBytes(int layout, const std::vector<LineRec>& lines, const std::vector<StrokeRec>& strokes,
                  const std::vector<CircleRec>& circles) {
  if (layout == 4) {
    ColumnFile f;
    f.lines = lines;
    f.strokes = strokes;
    f.circles = circles;
    return f.bytes();
  }
  RecordFile f;
  f.lines = lines;
  f.strokes = strokes;
  f.circles = circles;
  return f.bytes();
}

LineRec lineAt(int i) {
  const auto k = static_cast<std::size_t>(i);
  const auto& l = db::lines;
  return {l.attr[k], l.x1[k], l.y1[k], l.x2[k], l.y2[k], l.layer[k]};
}

StrokeRec strokeAt(int i) {
  const auto k = static_cast<std::size_t>(i);
  const auto& s = db::strokes;
  return {s.x1[k], s.y1[k], s.x2[k], s.y2[k], s.layer[k]};
}

void putLine(int i, const LineRec& v) {
  const auto k = static_cast<std::size_t>(i);
  auto& l = db::lines;
  l.attr[k] = v[0];
  l.x1[k] = v[1];
  l.y1[k] = v[2];
  l.x2[k] = v[3];
  l.y2[k] = v[4];
  l.layer[k] = v[5];
}

void putStroke(int i, const StrokeRec& v) {
  const auto k = static_cast<std::size_t>(i);
  auto& s = db::strokes;
  s.x1[k] = v[0];
  s.y1[k] = v[1];
  s.x2[k] = v[2];
  s.y2[k] = v[3];
  s.layer[k] = v[4];
}

void putCircle(int i, const CircleRec& c) {
  const auto k = static_cast<std::size_t>(i);
  db::circles.cx[k] = c.cx;
  db::circles.cy[k] = c.cy;
  db::circles.radius[k] = c.radius;
  db::circles.layer[k] = static_cast<std::int16_t>(c.layer);
}

void fillDatabase(const std::vector<LineRec>& lines, const std::vector<StrokeRec>& strokes,
                  const std::vector<CircleRec>& circles) {
  auto& s = db::settings;
  const int n = static_cast<int>(lines.size()), t = static_cast<int>(strokes.size());
  if (n > s.lineCapacity) {
    s.lineCapacity = n;
    db::lines.resize(n);
  }
  s.lineCount = n;
  ASSERT_EQ(formats::drawingfile::fitTextStore(t), t);
  ASSERT_LE(circles.size(), 299u);
  for (std::size_t k = 0; k < lines.size(); ++k) putLine(static_cast<int>(k + 1), lines[k]);
  for (std::size_t k = 0; k < strokes.size(); ++k) putStroke(static_cast<int>(k + 1), strokes[k]);
  for (std::size_t k = 0; k < circles.size(); ++k) putCircle(static_cast<int>(k + 1), circles[k]);
  s.lineCount = static_cast<int>(lines.size());
  s.textStrokeCount = static_cast<int>(strokes.size());
  s.circleCount = static_cast<int>(circles.size());
}

// What every load must leave, damaged or not.
void expectSaneDatabase() {
  const auto& s = db::settings;
  const auto lineSlots = static_cast<std::size_t>(s.lineCapacity) + 1;
  for (const auto* c : {&db::lines.x1, &db::lines.y1, &db::lines.x2, &db::lines.y2, &db::lines.attr, &db::lines.layer})
    ASSERT_EQ(c->size(), lineSlots);
  if (!s.sharedBuffer) {
    for (const auto* c : {&db::strokes.x1, &db::strokes.y1, &db::strokes.x2, &db::strokes.y2, &db::strokes.layer})
      ASSERT_EQ(c->size(), static_cast<std::size_t>(s.textStrokeCapacity) + 1);
  }
  ASSERT_GE(s.lineCount, 0);
  ASSERT_LE(s.lineCount, s.lineCapacity);
  ASSERT_GE(s.textStrokeCount, 0);
  ASSERT_LE(s.textStrokeCount, s.textStrokeCapacity);
  ASSERT_GE(s.circleCount, 0);
  ASSERT_LE(s.circleCount, s.circleCapacity - 1);
  ASSERT_LE(s.unitsName.size(), 99u);
  for (int i = 1; i <= s.lineCount; ++i) {
    for (float v : lineAt(i)) ASSERT_TRUE(std::isfinite(v)) << "line " << i;
  }
  if (!s.sharedBuffer) {
    for (int i = 1; i <= s.textStrokeCount; ++i) {
      for (float v : strokeAt(i)) ASSERT_TRUE(std::isfinite(v)) << "stroke " << i;
    }
  }
  for (int i = 1; i <= s.circleCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    ASSERT_TRUE(std::isfinite(db::circles.cx[k]) && std::isfinite(db::circles.cy[k]) && std::isfinite(db::circles.radius[k]));
  }
}

void expectLinesAre(const std::vector<LineRec>& expected) {
  ASSERT_EQ(db::settings.lineCount, static_cast<int>(expected.size()));
  for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(lineAt(static_cast<int>(k + 1)), expected[k]) << "line " << k + 1;
}

void expectStrokesAre(const std::vector<StrokeRec>& expected) {
  ASSERT_EQ(db::settings.textStrokeCount, static_cast<int>(expected.size()));
  for (std::size_t k = 0; k < expected.size(); ++k)
    EXPECT_EQ(strokeAt(static_cast<int>(k + 1)), expected[k]) << "stroke " << k + 1;
}

void expectCirclesAre(const std::vector<CircleRec>& expected) {
  ASSERT_EQ(db::settings.circleCount, static_cast<int>(expected.size()));
  for (std::size_t k = 0; k < expected.size(); ++k) {
    const auto i = k + 1;
    EXPECT_EQ(db::circles.cx[i], expected[k].cx);
    EXPECT_EQ(db::circles.cy[i], expected[k].cy);
    EXPECT_EQ(db::circles.radius[i], expected[k].radius);
    EXPECT_EQ(db::circles.layer[i], expected[k].layer);
  }
}

// Whatever a load left, damaged or not, is a drawing this program writes and reads back whole.
void expectRewritesCleanly() {
  const Bytes written = formats::drawingfile::writeDrawing();
  const auto report = formats::drawingfile::readDrawing(written);
  EXPECT_FALSE(report.damaged) << report.note;
  EXPECT_EQ(formats::drawingfile::writeDrawing(), written);
}

template <typename T>
std::vector<T> firstOf(const std::vector<T>& v, std::size_t n) {
  return std::vector<T>(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(std::min(n, v.size())));
}

class DrawingFile : public ::testing::Test {
 protected:
  void SetUp() override {
    db::settings = db::Settings{};
    formats::drawingfile::resetDrawingDatabase();
  }
  void TearDown() override {
    db::settings = db::Settings{};
    formats::drawingfile::resetDrawingDatabase();
  }
};

// ---------------------------------------------------------------------------------------------
// Writing.

TEST_F(DrawingFile, EmptyDrawingIsTheSeventyTwoByteFile) {
  auto& s = db::settings;
  s.arrowType = 1;
  s.textWidthFactor = 1.0f;
  s.textLineSpacing = 1.0f;
  s.textSize = 0.125f;
  s.decimalPlaces = 2;
  s.unitsName = "FIS";
  const Bytes expected = {
      0x00, 0x80, 0xBB, 0x46,  // 24000
      0x00, 0x00, 0x80, 0x40,  // version 4
      0x00, 0x00, 0x80, 0x3F,  // arrow type 1
      0x00, 0x00, 0x80, 0x3F,  // width factor 1
      0x00, 0x00, 0x80, 0x3F,  // line spacing 1
      0x00, 0x00, 0x00, 0x00,  // n = 0
      0x00, 0x00, 0xFA, 0x46,  // least x 32000
      0x00, 0x00, 0x00, 0x00,  // greatest x 0
      0x00, 0x00, 0xFA, 0x46,  // least y 32000
      0x00, 0x00, 0x00, 0x00,  // greatest y 0
      0x00, 0x00, 0x00, 0x3E,  // text size 0.125
      0x00, 0x00, 0x00, 0x40,  // 2 decimals
      0x00, 0x00, 0x40, 0x40,  // L = 3
      0x00, 0x00, 0x8C, 0x42,  // 'F'
      0x00, 0x00, 0x92, 0x42,  // 'I'
      0x00, 0x00, 0xA6, 0x42,  // 'S'
      0x00, 0x00, 0x00, 0x00,  // t = 0
      0x00, 0x00, 0x00, 0x00,  // m = 0
  };
  const Bytes written = formats::drawingfile::writeDrawing();
  ASSERT_EQ(written.size(), 72u);
  EXPECT_EQ(written, expected);

  s.unitsName = "xyz";
  s.textSize = 9.0f;
  const auto report = formats::drawingfile::readDrawing(written);
  EXPECT_EQ(report.version, 4);
  EXPECT_FALSE(report.damaged);
  EXPECT_EQ(s.unitsName, "FIS");
  EXPECT_EQ(s.textSize, 0.125f);
  EXPECT_EQ(s.lineCount + s.textStrokeCount + s.circleCount, 0);
  EXPECT_EQ(report.extents[0], 32000.0f);
  EXPECT_EQ(report.extents[1], 0.0f);
}

// Three lines (one hidden in the middle), two strokes and two circles (one hidden, last).
void sampleDrawing() {
  fillDatabase({{4.0f, 10, 20, 30, 40, 1}, {db::makeAttr(2, 204), -5, 7.5f, 12, -3, -2}, {15.0f, 100, 0.25f, 50, 60, 3}},
               {{1, 2, 3, 4, 1}, {200, -10, 210, -20, 1}}, {{50, 50, 5, 1}, {-20, 300, 10, -4}});
}

TEST_F(DrawingFile, ColumnsSitAtTheirOffsets) {
  sampleDrawing();
  auto& s = db::settings;
  s.unitsName = "mm";
  s.arrowType = 3;
  s.decimalPlaces = 1;
  const Bytes b = formats::drawingfile::writeDrawing();
  const std::size_t L = 2, n = 3, t = 2, m = 2;
  ASSERT_EQ(b.size(), 52 + 4 * L + 24 * n + 4 + 20 * t + 4 + 16 * m);
  EXPECT_EQ(floatAt(b, 8), 3.0f);
  EXPECT_EQ(floatAt(b, 20), 3.0f);
  // Extents: lines seed, the stroke at x 210 and both circles widen (the hidden circle is not leading).
  EXPECT_EQ(floatAt(b, 24), -30.0f);
  EXPECT_EQ(floatAt(b, 28), 210.0f);
  EXPECT_EQ(floatAt(b, 32), -20.0f);
  EXPECT_EQ(floatAt(b, 36), 310.0f);
  EXPECT_EQ(floatAt(b, 44), 1.0f);
  EXPECT_EQ(floatAt(b, 48), 2.0f);
  EXPECT_EQ(floatAt(b, 52), 109.0f);  // 'm'
  const std::size_t lines = 60;
  const float attr[] = {4.0f, db::makeAttr(2, 204), 15.0f};
  const float x1[] = {10, -5, 100}, y1[] = {20, 7.5f, 0.25f}, x2[] = {30, 12, 50}, y2[] = {40, -3, 60}, layer[] = {1, -2, 3};
  for (std::size_t k = 0; k < n; ++k) {
    EXPECT_EQ(floatAt(b, lines + 4 * k), attr[k]);
    EXPECT_EQ(floatAt(b, lines + 12 + 4 * k), x1[k]);
    EXPECT_EQ(floatAt(b, lines + 24 + 4 * k), y1[k]);
    EXPECT_EQ(floatAt(b, lines + 36 + 4 * k), x2[k]);
    EXPECT_EQ(floatAt(b, lines + 48 + 4 * k), y2[k]);
    EXPECT_EQ(floatAt(b, lines + 60 + 4 * k), layer[k]);
  }
  const std::size_t tAt = lines + 24 * n;
  EXPECT_EQ(floatAt(b, tAt), 2.0f);
  const float sx1[] = {1, 200}, sy1[] = {2, -10}, sx2[] = {3, 210}, sy2[] = {4, -20};
  for (std::size_t k = 0; k < t; ++k) {
    EXPECT_EQ(floatAt(b, tAt + 4 + 4 * k), sx1[k]);
    EXPECT_EQ(floatAt(b, tAt + 12 + 4 * k), sy1[k]);
    EXPECT_EQ(floatAt(b, tAt + 20 + 4 * k), sx2[k]);
    EXPECT_EQ(floatAt(b, tAt + 28 + 4 * k), sy2[k]);
    EXPECT_EQ(floatAt(b, tAt + 36 + 4 * k), 1.0f);
  }
  const std::size_t mAt = tAt + 4 + 20 * t;
  EXPECT_EQ(floatAt(b, mAt), 2.0f);
  const float cx[] = {50, -20}, cy[] = {50, 300}, r[] = {5, 10}, cl[] = {1, -4};
  for (std::size_t k = 0; k < m; ++k) {
    EXPECT_EQ(floatAt(b, mAt + 4 + 4 * k), cx[k]);
    EXPECT_EQ(floatAt(b, mAt + 12 + 4 * k), cy[k]);
    EXPECT_EQ(floatAt(b, mAt + 20 + 4 * k), r[k]);
    EXPECT_EQ(floatAt(b, mAt + 28 + 4 * k), cl[k]);
  }
}

TEST_F(DrawingFile, LinesOnlyWriteTheTwoZeroCountsAndNoOtherColumns) {
  fillDatabase(someLines(5), {}, {});
  db::settings.unitsName = "FIS";
  const Bytes b = formats::drawingfile::writeDrawing();
  ASSERT_EQ(b.size(), 64u + 24 * 5 + 8);
  EXPECT_EQ(floatAt(b, b.size() - 8), 0.0f);
  EXPECT_EQ(floatAt(b, b.size() - 4), 0.0f);
  EXPECT_EQ(floatAt(b, 64 + 4 * 5 * 5 + 4 * 4), someLines(5)[4][5]);  // the last layer value ends the lines
}

TEST_F(DrawingFile, WriteThenReadGivesTheSameDrawing) {
  const auto lines = someLines(40);
  const auto strokes = someStrokes(25);
  const auto circles = someCircles(7);
  fillDatabase(lines, strokes, circles);
  auto& s = db::settings;
  s.arrowType = 2;
  s.textWidthFactor = 0.8f;
  s.textLineSpacing = 1.75f;
  s.textSize = 0.625f;
  s.decimalPlaces = 4;
  s.unitsName = "Fis";
  const auto extents = formats::drawingfile::drawingExtents();
  const Bytes b = formats::drawingfile::writeDrawing();

  s = db::Settings{};
  s.unitsName = "other";
  s.zoom = 3.0f;
  const auto report = formats::drawingfile::readDrawing(b);
  EXPECT_FALSE(report.damaged) << report.note;
  EXPECT_EQ(report.version, 4);
  expectLinesAre(lines);
  expectStrokesAre(strokes);
  expectCirclesAre(circles);
  EXPECT_EQ(s.arrowType, 2);
  EXPECT_EQ(s.textWidthFactor, 0.8f);
  EXPECT_EQ(s.textLineSpacing, 1.75f);
  EXPECT_EQ(s.textSize, 0.625f);
  EXPECT_EQ(s.decimalPlaces, 4);
  EXPECT_EQ(s.unitsName, "Fis");
  EXPECT_EQ(s.zoom, 1.0f);
  EXPECT_EQ(report.extents[0], extents.xMin);
  EXPECT_EQ(report.extents[1], extents.xMax);
  EXPECT_EQ(report.extents[2], extents.yMin);
  EXPECT_EQ(report.extents[3], extents.yMax);
  EXPECT_EQ(formats::drawingfile::writeDrawing(), b);
}

TEST_F(DrawingFile, OverlongUnitsNameIsCutSoTheFileReadsBack) {
  fillDatabase(someLines(2), {}, {});
  db::settings.unitsName = std::string(120, 'u');
  const Bytes b = formats::drawingfile::writeDrawing();
  EXPECT_EQ(floatAt(b, 48), 99.0f);
  const auto report = formats::drawingfile::readDrawing(b);
  EXPECT_FALSE(report.damaged);
  EXPECT_EQ(db::settings.unitsName, std::string(99, 'u'));
  expectLinesAre(someLines(2));
}

// ---------------------------------------------------------------------------------------------
// Extents as zoom-all measures them.

struct ExtentsCase {
  const char* name;
  std::vector<LineRec> lines;
  std::vector<StrokeRec> strokes;
  std::vector<CircleRec> circles;
  formats::drawingfile::Extents expected;
};

TEST_F(DrawingFile, ExtentsFollowTheZoomAllRules) {
  const std::vector<ExtentsCase> cases = {
      {"nothing", {}, {}, {}, {32000, 0, 32000, 0}},
      {"one line", {{7, 0, 0, 100, 0, 1}}, {}, {}, {0, 100, 0, 0}},
      {"reversed line", {{7, 100, -4, 10, 8, 1}}, {}, {}, {10, 100, -4, 8}},
      {"leading hidden lines skipped", {{7, -500, -500, -400, -400, -1}, {7, 10, 20, 30, 40, 1}}, {}, {}, {10, 30, 20, 40}},
      {"hidden after the start count", {{7, 10, 20, 30, 40, 1}, {7, -500, -500, -400, -400, -1}}, {}, {}, {-500, 30, -500, 40}},
      {"all lines hidden, circle counts", {{7, 1, 1, 2, 2, -1}}, {}, {{10, 20, 5, 1}}, {5, 15, 15, 25}},
      {"strokes widen the empty box", {}, {{-30, -40, -20, -10, 1}}, {}, {-30, 0, -40, 0}},
      {"all strokes hidden still count", {}, {{50, 60, 70, 80, -1}}, {}, {50, 70, 60, 80}},
      {"leading hidden circle skipped", {{7, 0, 0, 10, 10, 1}}, {}, {{-100, -100, 1, -1}, {20, 5, 3, 1}}, {0, 23, 0, 10}},
      {"all circles hidden", {{7, 0, 0, 10, 10, 1}}, {}, {{-100, -100, 1, -1}}, {0, 10, 0, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    formats::drawingfile::resetDrawingDatabase();
    fillDatabase(c.lines, c.strokes, c.circles);
    const auto e = formats::drawingfile::drawingExtents();
    EXPECT_EQ(e.xMin, c.expected.xMin);
    EXPECT_EQ(e.xMax, c.expected.xMax);
    EXPECT_EQ(e.yMin, c.expected.yMin);
    EXPECT_EQ(e.yMax, c.expected.yMax);
  }
}

// ---------------------------------------------------------------------------------------------
// Reading layout 4.

TEST_F(DrawingFile, VersionFourSettingsComeFromTheirFloatsRounded) {
  ColumnFile f;
  f.arrow = 2.6f;
  f.decimals = 2.5f;  // halves go to the even integer
  f.width = 0.9f;
  f.spacing = 1.1f;
  f.textSize = 0.5f;
  f.units = "cm";
  f.lines = someLines(3);
  f.strokes = someStrokes(2);
  f.circles = {{1, 2, 3, 4}, {5, 6, 7, -8}};
  const auto report = formats::drawingfile::readDrawing(f.bytes());
  EXPECT_FALSE(report.damaged) << report.note;
  const auto& s = db::settings;
  EXPECT_EQ(s.arrowType, 3);
  EXPECT_EQ(s.decimalPlaces, 2);
  EXPECT_EQ(s.textWidthFactor, 0.9f);
  EXPECT_EQ(s.textLineSpacing, 1.1f);
  EXPECT_EQ(s.textSize, 0.5f);
  EXPECT_EQ(s.unitsName, "cm");
  EXPECT_EQ(report.extents[0], -5.0f);
  EXPECT_EQ(report.extents[1], 40.0f);
  EXPECT_EQ(report.extents[2], -12.0f);
  EXPECT_EQ(report.extents[3], 30.0f);
  expectLinesAre(f.lines);
  expectStrokesAre(f.strokes);
  expectCirclesAre(f.circles);
}

TEST_F(DrawingFile, CircleLayersAreRoundedIntoIntegers) {
  ColumnFile f;
  f.circles = {{1, 2, 3, 0}, {4, 5, 6, 0}};
  Bytes b = f.bytes();
  patchFloat(b, f.mAt + 4 + 24, 2.5f);
  patchFloat(b, f.mAt + 4 + 28, -3.6f);
  formats::drawingfile::readDrawing(b);
  EXPECT_EQ(db::circles.layer[1], 2);
  EXPECT_EQ(db::circles.layer[2], -4);
}

TEST_F(DrawingFile, VersionFourTextBeyondTheStoreTakesSlotsFromTheLines) {
  ColumnFile f;
  f.lines = someLines(10);
  f.strokes = someStrokes(1500);
  f.circles = someCircles(3);
  const auto report = formats::drawingfile::readDrawing(f.bytes());
  EXPECT_FALSE(report.damaged) << report.note;
  EXPECT_EQ(db::settings.textStrokeCapacity, 1500);
  EXPECT_EQ(db::settings.lineCapacity, 11500);
  expectSaneDatabase();
  expectLinesAre(f.lines);
  expectStrokesAre(f.strokes);
  expectCirclesAre(f.circles);
}

TEST_F(DrawingFile, VersionFourLinesBeyondTheStoreEnlargeItWithTheWarning) {
  ColumnFile f;
  f.lines = someLines(12001);
  f.strokes = someStrokes(4);
  f.circles = someCircles(2);
  const auto report = formats::drawingfile::readDrawing(f.bytes());
  EXPECT_FALSE(report.damaged) << report.note;
  EXPECT_TRUE(report.outOfMemoryForLines);
  EXPECT_EQ(db::settings.lineCapacity, 12001);
  expectSaneDatabase();
  expectLinesAre(f.lines);
  expectStrokesAre(f.strokes);
  expectCirclesAre(f.circles);
}

TEST_F(DrawingFile, FittingTheTextStoreKeepsBothTablesContents) {
  fillDatabase(someLines(30), someStrokes(20), {});
  EXPECT_EQ(formats::drawingfile::fitTextStore(1200), 1200);
  EXPECT_EQ(db::settings.textStrokeCapacity, 1200);
  EXPECT_EQ(db::settings.lineCapacity, 11800);
  expectSaneDatabase();
  expectLinesAre(someLines(30));
  expectStrokesAre(someStrokes(20));
  EXPECT_EQ(db::strokes.layer[1200], 1.0f);  // new slots read as never used
  EXPECT_EQ(formats::drawingfile::fitTextStore(800), 800);  // fits already: nothing moves
  EXPECT_EQ(db::settings.textStrokeCapacity, 1200);
}

// ---------------------------------------------------------------------------------------------
// Reading the record layouts.

TEST_F(DrawingFile, VersionZeroStartingWithZeroHasNoLines) {
  RecordFile f;
  f.version = 0;
  f.trailer = false;
  f.strokes = someStrokes(3);
  f.circles = someCircles(2);
  const Bytes b = f.bytes();
  ASSERT_EQ(b[0], 0);
  ASSERT_EQ(b[1], 0);
  const auto report = formats::drawingfile::readDrawing(b);
  EXPECT_EQ(report.version, 0);
  EXPECT_FALSE(report.damaged) << report.note;
  EXPECT_EQ(db::settings.lineCount, 0);
  expectStrokesAre(f.strokes);
  expectCirclesAre(f.circles);
}

TEST_F(DrawingFile, RecordVersionsReadOnlyTheirOwnHeaderFields) {
  struct Case {
    int version;
    int arrow;
    float width, spacing;
  };
  // Current settings before the load: arrow 1, factors 1.0; the file says arrow 3, 0.75 and 2.0.
  const Case cases[] = {{0, 1, 1.0f, 1.0f}, {1, 1, 1.0f, 1.0f}, {2, 3, 1.0f, 1.0f}, {3, 3, 0.75f, 2.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    db::settings.arrowType = 1;
    db::settings.textWidthFactor = 1.0f;
    db::settings.textLineSpacing = 1.0f;
    RecordFile f;
    f.version = c.version;
    f.lines = someLines(4);
    f.strokes = someStrokes(2);
    f.circles = someCircles(3);
    const auto report = formats::drawingfile::readDrawing(f.bytes());
    EXPECT_EQ(report.version, c.version);
    EXPECT_FALSE(report.damaged) << report.note;
    EXPECT_EQ(db::settings.arrowType, c.arrow);
    EXPECT_EQ(db::settings.textWidthFactor, c.width);
    EXPECT_EQ(db::settings.textLineSpacing, c.spacing);
    expectLinesAre(f.lines);
    expectStrokesAre(f.strokes);
    expectCirclesAre(f.circles);
    EXPECT_EQ(db::settings.textSize, 0.25f);
    EXPECT_EQ(db::settings.decimalPlaces, 4);
    EXPECT_EQ(db::settings.unitsName, "MM");
    EXPECT_EQ(report.extents[0], 32000.0f);  // the view floats are not taken
  }
}

TEST_F(DrawingFile, RecordFileWithoutTrailerKeepsTextSizeAndUnits) {
  auto& s = db::settings;
  s.textSize = 0.875f;
  s.decimalPlaces = 1;
  s.unitsName = "ft";
  RecordFile f;
  f.version = 2;
  f.trailer = false;
  f.lines = someLines(2);
  const auto report = formats::drawingfile::readDrawing(f.bytes());
  EXPECT_FALSE(report.damaged) << report.note;
  EXPECT_EQ(s.textSize, 0.875f);
  EXPECT_EQ(s.decimalPlaces, 1);
  EXPECT_EQ(s.unitsName, "ft");
  expectLinesAre(f.lines);
}

TEST_F(DrawingFile, RecordFileLargerThanTheLineStoreEnlargesIt) {
  db::settings.initialLineCapacity = 50;
  formats::drawingfile::resetDrawingDatabase();
  RecordFile f;
  f.lines = someLines(60);
  f.strokes = someStrokes(5);
  f.circles = someCircles(2);
  const auto report = formats::drawingfile::readDrawing(f.bytes());
  EXPECT_FALSE(report.damaged) << report.note;
  EXPECT_TRUE(report.outOfMemoryForLines);
  EXPECT_EQ(db::settings.lineCapacity, 60);
  expectSaneDatabase();
  expectLinesAre(f.lines);
  expectStrokesAre(f.strokes);
  expectCirclesAre(f.circles);
}

TEST_F(DrawingFile, RecordFileBeyondTheStoreAfterTheCapacityStepKeepsTheFirstLinesOnly) {
  // With the strokes sharing the line buffers the store cannot grow.
  auto& s = db::settings;
  s.sharedBuffer = db::kTrue;
  s.initialLineCapacity = 50;
  formats::drawingfile::resetDrawingDatabase();
  ASSERT_EQ(s.textStrokeCapacity, 50);
  RecordFile f;
  f.lines = someLines(60);
  f.strokes = someStrokes(5);
  f.circles = someCircles(2);
  f.textSize = 0.5f;
  const auto report = formats::drawingfile::readDrawing(f.bytes());
  EXPECT_FALSE(report.damaged) << report.note;
  EXPECT_FALSE(report.outOfMemoryForLines);
  EXPECT_FALSE(report.note.empty());
  EXPECT_EQ(s.lineCapacity, 50);
  expectLinesAre(firstOf(f.lines, 50));
  EXPECT_EQ(s.textStrokeCount, 0);
  EXPECT_EQ(s.circleCount, 0);
  EXPECT_NE(s.textSize, 0.5f);  // nothing after the lines was read
}

TEST_F(DrawingFile, TextTooLargeForTheStoreKeepsEveryLine) {
  auto& s = db::settings;
  s.initialLineCapacity = 100;
  s.initialTextCapacity = 10;
  const auto lines = someLines(95);
  const auto strokes = someStrokes(20);
  const auto circles = someCircles(2);
  for (int layout : {4, 3}) {
    SCOPED_TRACE(layout);
    const Bytes b = layoutBytes(layout, lines, strokes, circles);
    const auto report = formats::drawingfile::readDrawing(b);
    EXPECT_TRUE(report.damaged);
    expectSaneDatabase();
    expectLinesAre(lines);
    EXPECT_EQ(s.lineCapacity, 95);
    EXPECT_EQ(s.textStrokeCapacity, 15);
    expectStrokesAre(firstOf(strokes, 15));
    // The record layouts end the load at a full text store; layout 4 reads its circles.
    if (layout == 4)
      expectCirclesAre(circles);
    else
      EXPECT_EQ(s.circleCount, 0);
  }
}

// ---------------------------------------------------------------------------------------------
// Damaged files.

struct Layout {
  const char* name;
  bool restore;
  Bytes bytes;
  std::vector<LineRec> lines;
  std::vector<StrokeRec> strokes;
  std::vector<CircleRec> circles;
  std::optional<std::size_t> validCut;  // a shorter file that is still whole (no trailer)
};

std::vector<Layout> smallFiles() {
  const auto lines = someLines(4);
  const auto strokes = someStrokes(3);
  const auto circles = someCircles(2);
  std::vector<Layout> out;
  for (int v = 0; v <= 3; ++v) {
    for (bool trailer : {false, true}) {
      RecordFile f;
      f.version = v;
      f.trailer = trailer;
      f.lines = lines;
      f.strokes = strokes;
      f.circles = circles;
      Bytes b = f.bytes();
      out.push_back({trailer ? "record with trailer" : "record", false, b, lines, strokes, circles,
                     trailer ? std::optional<std::size_t>(f.trailerAt) : std::nullopt});
    }
  }
  ColumnFile c;
  c.lines = lines;
  c.strokes = strokes;
  c.circles = circles;
  out.push_back({"version 4", false, c.bytes(), lines, strokes, circles, std::nullopt});
  return out;
}

bool load(const Layout& layout, const Bytes& b) {
  const auto report = layout.restore ? formats::drawingfile::readRestoreFile(b) : formats::drawingfile::readDrawing(b);
  if (report.damaged) {
    EXPECT_FALSE(report.note.empty());
  }
  return report.damaged;
}

// Whatever survives a cut is the start of what the file held, and a section the cut spared is whole.
void expectPrefixOf(const Layout& layout) {
  const auto& s = db::settings;
  ASSERT_LE(s.lineCount, static_cast<int>(layout.lines.size()));
  ASSERT_LE(s.textStrokeCount, static_cast<int>(layout.strokes.size()));
  ASSERT_LE(s.circleCount, static_cast<int>(layout.circles.size()));
  expectLinesAre(firstOf(layout.lines, static_cast<std::size_t>(s.lineCount)));
  expectStrokesAre(firstOf(layout.strokes, static_cast<std::size_t>(s.textStrokeCount)));
  expectCirclesAre(firstOf(layout.circles, static_cast<std::size_t>(s.circleCount)));
  if (s.textStrokeCount > 0) {
    EXPECT_EQ(s.lineCount, static_cast<int>(layout.lines.size()));
  }
  if (s.circleCount > 0) {
    EXPECT_EQ(s.textStrokeCount, static_cast<int>(layout.strokes.size()));
  }
}

TEST_F(DrawingFile, EveryTruncationOfASmallFileLoadsWhatItHolds) {
  for (const auto& layout : smallFiles()) {
    SCOPED_TRACE(layout.name + std::string(" of ") + std::to_string(layout.bytes.size()) + " bytes, first byte " +
                 std::to_string(layout.bytes[0]));
    int previousTotal = -1;
    for (std::size_t cut = 0; cut < layout.bytes.size(); ++cut) {
      SCOPED_TRACE(cut);
      const Bytes b(layout.bytes.begin(), layout.bytes.begin() + static_cast<std::ptrdiff_t>(cut));
      const bool damaged = load(layout, b);
      EXPECT_EQ(damaged, cut != layout.validCut);
      expectSaneDatabase();
      expectPrefixOf(layout);
      expectRewritesCleanly();
      const int total = db::settings.lineCount + db::settings.textStrokeCount + db::settings.circleCount;
      EXPECT_GE(total, previousTotal);  // a longer piece never loads less
      previousTotal = total;
      if (cut == layout.validCut) {
        expectLinesAre(layout.lines);
        expectCirclesAre(layout.circles);
      }
    }
    EXPECT_FALSE(load(layout, layout.bytes));
    expectPrefixOf(layout);
    EXPECT_EQ(db::settings.circleCount, static_cast<int>(layout.circles.size()));
  }
}

TEST_F(DrawingFile, TruncatedRestoreFilesLoadWhatTheyHold) {
  Layout layout{"restore", true, {}, someLines(5), someStrokes(4), someCircles(3), std::nullopt};
  fillDatabase(layout.lines, layout.strokes, layout.circles);
  layout.bytes = formats::drawingfile::writeRestoreFile();
  std::vector<std::size_t> cuts;
  for (std::size_t c = 0; c < 200; ++c) cuts.push_back(c);
  for (std::size_t c = 200; c < layout.bytes.size(); c += 397) cuts.push_back(c);
  const std::size_t lines = 64, t = lines + 6 * 8000, m = t + 4 + 5 * 8000;
  for (std::size_t boundary : {lines + 5 * 8000, t, m, layout.bytes.size()})
    for (std::size_t d = 0; d <= 24 && d <= boundary; ++d)
      if (boundary - d < layout.bytes.size()) cuts.push_back(boundary - d);
  for (std::size_t cut : cuts) {
    SCOPED_TRACE(cut);
    const Bytes b(layout.bytes.begin(), layout.bytes.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_TRUE(load(layout, b));
    expectSaneDatabase();
    expectPrefixOf(layout);
  }
  EXPECT_FALSE(load(layout, layout.bytes));
  expectPrefixOf(layout);
  EXPECT_EQ(db::settings.circleCount, 3);
}

// Counts that no file of this program holds, patched into otherwise intact files of every layout.
TEST_F(DrawingFile, AbsurdCountsAreDamageAndNeverOverrunATable) {
  struct Patch {
    const char* what;
    char field;  // 'n', 't', 'm', 'L'
    float value;
  };
  const Patch patches[] = {
      {"huge n", 'n', 32767}, {"n 1e9", 'n', 1e9f},   {"n -1", 'n', -1},      {"n -32768", 'n', -32768},
      {"NaN n", 'n', kNaN},   {"inf n", 'n', kInf},   {"-inf n", 'n', -kInf}, {"huge t", 't', 32767},
      {"t 1e9", 't', 1e9f},   {"t -5", 't', -5},      {"NaN t", 't', kNaN},   {"inf t", 't', kInf},
      {"m 300", 'm', 300},    {"m 32767", 'm', 32767}, {"m -2", 'm', -2},     {"NaN m", 'm', kNaN},
      {"L 100", 'L', 100},    {"L 30000", 'L', 30000}, {"L -1", 'L', -1},     {"NaN L", 'L', kNaN},
  };
  for (int layout = 0; layout <= 5; ++layout) {  // record versions 0-3, layout 4, restore
    for (const auto& p : patches) {
      const bool floats = layout >= 4;
      if (!floats && !std::isfinite(p.value)) continue;  // the record counts are integers
      if (!floats && std::fabs(p.value) > 32768) continue;
      if (layout == 0 && p.field == 'n' && p.value < 0) continue;  // a negative start means layout 4
      SCOPED_TRACE(std::to_string(layout) + " " + p.what);
      Bytes b;
      formats::drawingfile::LoadReport report;
      if (floats) {
        ColumnFile f;
        f.restore = layout == 5;
        f.lines = someLines(3);
        f.strokes = someStrokes(2);
        f.circles = someCircles(2);
        b = f.bytes();
        const std::size_t at = p.field == 'n' ? f.nAt : p.field == 't' ? f.tAt : p.field == 'm' ? f.mAt : f.lAt;
        patchFloat(b, at, p.value);
        report = f.restore ? formats::drawingfile::readRestoreFile(b) : formats::drawingfile::readDrawing(b);
      } else {
        RecordFile f;
        f.version = layout;
        f.lines = someLines(3);
        f.strokes = someStrokes(2);
        f.circles = someCircles(2);
        b = f.bytes();
        const std::size_t at = p.field == 'n' ? f.nAt : p.field == 't' ? f.tAt : p.field == 'm' ? f.mAt : f.lAt;
        patchInt(b, at, static_cast<int>(p.value));
        report = formats::drawingfile::readDrawing(b);
      }
      EXPECT_TRUE(report.damaged);
      EXPECT_FALSE(report.note.empty());
      expectSaneDatabase();
      EXPECT_LE(db::settings.lineCapacity, 12000 + 3);
      expectRewritesCleanly();
    }
  }
}

TEST_F(DrawingFile, OverlongUnitsNameLengthLeavesItsCodesUnread) {
  for (float length : {100.0f, 30000.0f}) {
    SCOPED_TRACE(length);
    ColumnFile f;
    f.units = "";
    f.storedL = length;
    f.lines = someLines(3);
    f.strokes = someStrokes(2);
    f.circles = someCircles(1);
    const auto report = formats::drawingfile::readDrawing(f.bytes());
    EXPECT_TRUE(report.damaged);
    EXPECT_EQ(db::settings.unitsName, "");
    expectLinesAre(f.lines);  // read straight after the header
    expectStrokesAre(f.strokes);
    expectCirclesAre(f.circles);
  }
}

TEST_F(DrawingFile, MoreCirclesThanTheTableKeepsTheFirst299) {
  const auto circles = someCircles(300);
  {
    ColumnFile f;
    f.lines = someLines(2);
    f.circles = circles;
    const auto report = formats::drawingfile::readDrawing(f.bytes());
    EXPECT_TRUE(report.damaged);
    expectCirclesAre(firstOf(circles, 299));
    expectLinesAre(f.lines);
  }
  {
    RecordFile f;
    f.lines = someLines(2);
    f.circles = circles;
    f.textSize = 0.5f;
    f.units = "KM";
    const auto report = formats::drawingfile::readDrawing(f.bytes());
    EXPECT_TRUE(report.damaged);
    expectCirclesAre(firstOf(circles, 299));
    EXPECT_EQ(db::settings.textSize, 0.5f);  // the trailer behind the 300th circle is still found
    EXPECT_EQ(db::settings.unitsName, "KM");
  }
}

TEST_F(DrawingFile, HugeLineCountInASmallFileAllocatesNothing) {
  ColumnFile f;
  f.lines = someLines(3);
  f.storedN = 3.0e38f;
  const auto report = formats::drawingfile::readDrawing(f.bytes());
  EXPECT_TRUE(report.damaged);
  EXPECT_EQ(db::settings.lineCapacity, 12000);
  EXPECT_EQ(db::settings.lineCount, 0);
}

TEST_F(DrawingFile, MoreLinesThanAnyLayoutCountedKeepsTheFirst32767) {
  ColumnFile f;
  f.lines = someLines(32768);
  f.strokes = someStrokes(2);
  const auto report = formats::drawingfile::readDrawing(f.bytes());
  EXPECT_TRUE(report.damaged);
  EXPECT_EQ(db::settings.lineCapacity, 32767);
  expectSaneDatabase();
  expectLinesAre(firstOf(f.lines, 32767));
  expectStrokesAre(f.strokes);  // found behind all 32768 lines
}

TEST_F(DrawingFile, EntitiesWithNonNumbersAreLeftOut) {
  auto lines = someLines(4);
  auto strokes = someStrokes(3);
  auto circles = someCircles(3);
  for (int layout : {3, 4}) {
    SCOPED_TRACE(layout);
    auto badLines = lines;
    badLines[1][2] = kNaN;
    auto badStrokes = strokes;
    badStrokes[0][4] = kInf;
    auto badCircles = circles;
    badCircles[2].radius = -kInf;
    const Bytes b = layoutBytes(layout, badLines, badStrokes, badCircles);
    const auto report = formats::drawingfile::readDrawing(b);
    EXPECT_TRUE(report.damaged);
    expectLinesAre({lines[0], lines[2], lines[3]});
    expectStrokesAre({strokes[1], strokes[2]});
    expectCirclesAre({circles[0], circles[1]});
    expectRewritesCleanly();
  }
}

TEST_F(DrawingFile, LinesLeftOutDoNotEnlargeTheLineStore) {
  // 12011 lines of which 10 hold a NaN: the store grows to the 12001 kept, not to 12011, so the
  // text store cannot borrow slots that a rewritten file would not give it back.
  ColumnFile f;
  f.lines = someLines(12011);
  for (int k = 0; k < 10; ++k) f.lines[static_cast<std::size_t>(100 * k)][1] = kNaN;
  f.strokes = someStrokes(1005);
  const auto report = formats::drawingfile::readDrawing(f.bytes());
  EXPECT_TRUE(report.damaged);
  EXPECT_EQ(db::settings.lineCount, 12001);
  EXPECT_EQ(db::settings.lineCapacity, 12001);
  EXPECT_EQ(db::settings.textStrokeCount, 1000);
  expectSaneDatabase();
  expectRewritesCleanly();
}

TEST_F(DrawingFile, NonNumericSettingsKeepTheirValues) {
  auto& s = db::settings;
  s.textWidthFactor = 1.25f;
  s.textSize = 0.5f;
  s.arrowType = 2;
  ColumnFile f;
  f.width = kNaN;
  f.textSize = kInf;
  f.arrow = 1e9f;
  f.extents[1] = kNaN;
  f.lines = {{7, 10, 20, 30, 40, 1}};
  const auto report = formats::drawingfile::readDrawing(f.bytes());
  EXPECT_TRUE(report.damaged);
  EXPECT_EQ(s.textWidthFactor, 1.25f);
  EXPECT_EQ(s.textSize, 0.5f);
  EXPECT_EQ(s.arrowType, 2);
  EXPECT_EQ(report.extents[0], 10.0f);  // measured from what was loaded
  EXPECT_EQ(report.extents[1], 30.0f);
  EXPECT_EQ(report.extents[3], 40.0f);
}

TEST_F(DrawingFile, TooShortAndOddFiles) {
  struct Case {
    const char* name;
    Bytes bytes;
    int version;
  };
  const Case cases[] = {
      {"empty", {}, -1},
      {"one byte", {0x05}, -1},
      {"marker only", {0x00, 0x80}, 4},
      {"record marker only", {0xC0, 0x5D}, 1},
      {"version 9", le::Writer{}.i16(24000).i16(9).i16(0).bytes(), 9},
      {"units code 300", [] { ColumnFile f; f.units = "A"; return f.bytes(); }(), 4},
      {"record units code -5", [] { RecordFile f; f.units = "A"; return f.bytes(); }(), 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes b = c.bytes;
    if (std::string(c.name) == "units code 300") patchFloat(b, 52, 300.0f);
    if (std::string(c.name) == "record units code -5") patchInt(b, b.size() - 2, -5);
    const auto report = formats::drawingfile::readDrawing(b);
    EXPECT_TRUE(report.damaged);
    EXPECT_EQ(report.version, c.version);
    expectSaneDatabase();
  }
}

TEST_F(DrawingFile, BytesAfterTheLastSectionAreIgnored) {
  ColumnFile f;
  f.lines = someLines(2);
  Bytes b = f.bytes();
  b.insert(b.end(), {1, 2, 3, 4, 5});
  const auto report = formats::drawingfile::readDrawing(b);
  EXPECT_FALSE(report.damaged);
  expectLinesAre(f.lines);
}

// ---------------------------------------------------------------------------------------------
// Resetting and the restore file.

TEST_F(DrawingFile, ResetEmptiesTheDatabaseAndRestoresTheCapacities) {
  auto& s = db::settings;
  fillDatabase(someLines(5), someStrokes(5), someCircles(5));
  formats::drawingfile::fitTextStore(1500);
  s.blockCount = 2;
  s.blockLineCount = 10;
  db::blocks.push_back({"DOOR", 11990, 12000});
  s.currentLineType = 204;
  s.journalCount = 7;
  s.zoom = 2.5f;
  s.offsetX = 10;
  s.offsetY = -4;
  s.unitsName = "kept";
  formats::drawingfile::resetDrawingDatabase();
  EXPECT_EQ(s.lineCapacity, 12000);
  EXPECT_EQ(s.textStrokeCapacity, 1000);
  EXPECT_EQ(s.lineCount + s.textStrokeCount + s.circleCount + s.blockCount + s.blockLineCount, 0);
  EXPECT_TRUE(db::blocks.empty());
  EXPECT_EQ(s.currentLineType, 0);
  EXPECT_EQ(s.journalCount, 0);
  EXPECT_EQ(s.zoom, 1.0f);
  EXPECT_EQ(s.offsetX, 0.0f);
  EXPECT_EQ(s.offsetY, 0.0f);
  EXPECT_EQ(s.unitsName, "kept");
  expectSaneDatabase();
  for (float layer : db::lines.layer) ASSERT_EQ(layer, 1.0f);
  for (float layer : db::strokes.layer) ASSERT_EQ(layer, 1.0f);
  EXPECT_EQ(db::lines.x1[3], 0.0f);
  EXPECT_EQ(db::strokes.x1[3], 0.0f);
}

TEST_F(DrawingFile, RestoreFilePadsLineAndTextColumnsToWholeChunks) {
  struct Case {
    int n, t, m;
  };
  for (const auto& c : {Case{3, 2, 2}, Case{0, 0, 0}, Case{2001, 1, 0}, Case{0, 2000, 1}}) {
    SCOPED_TRACE(std::to_string(c.n) + " " + std::to_string(c.t) + " " + std::to_string(c.m));
    formats::drawingfile::resetDrawingDatabase();
    const auto lines = someLines(c.n);
    const auto strokes = someStrokes(c.t);
    const auto circles = someCircles(c.m);
    fillDatabase(lines, strokes, circles);
    db::settings.unitsName = "FIS";
    const Bytes b = formats::drawingfile::writeRestoreFile();
    const std::size_t pn = (static_cast<std::size_t>(c.n) + 1999) / 2000 * 2000;
    const std::size_t pt = (static_cast<std::size_t>(c.t) + 1999) / 2000 * 2000;
    const std::size_t tAt = 64 + 24 * pn, mAt = tAt + 4 + 20 * pt;
    ASSERT_EQ(b.size(), mAt + 4 + 16 * static_cast<std::size_t>(c.m));
    EXPECT_EQ(floatAt(b, 20), static_cast<float>(c.n));
    EXPECT_EQ(floatAt(b, tAt), static_cast<float>(c.t));
    EXPECT_EQ(floatAt(b, mAt), static_cast<float>(c.m));
    if (c.n > 0) {
      EXPECT_EQ(floatAt(b, 64 + 4 * pn), lines[0][1]);  // x1 starts a chunk after attr
      EXPECT_EQ(floatAt(b, 64 + 4 * pn * 5 + 4 * (c.n - 1)), lines.back()[5]);
      EXPECT_EQ(floatAt(b, 64 + 4 * pn - 4), c.n % 2000 ? 0.0f : lines.back()[0]);  // padding
    }
    if (c.t > 0) {
      EXPECT_EQ(floatAt(b, tAt + 4 + 4 * pt * 4), strokes[0][4]);
    }
    if (c.m > 0) {
      EXPECT_EQ(floatAt(b, mAt + 4 + 4 * c.m), circles[0].cy);  // circle columns unpadded
    }

    db::settings = db::Settings{};
    const auto report = formats::drawingfile::readRestoreFile(b);
    EXPECT_FALSE(report.damaged) << report.note;
    expectLinesAre(lines);
    expectStrokesAre(strokes);
    expectCirclesAre(circles);
    EXPECT_EQ(db::settings.unitsName, "FIS");
    expectSaneDatabase();
    EXPECT_EQ(db::settings.textStrokeCapacity, c.t > 0 ? static_cast<int>(pt) : 1000);
    EXPECT_EQ(db::settings.lineCapacity, c.n > 12000 ? c.n : 12000 - (c.t > 0 ? static_cast<int>(pt) : 0));
  }
}

TEST_F(DrawingFile, RestoreOfAFullLineStoreFallsBackToOrdinaryFitting) {
  // 11000 lines leave no room for a whole chunk of text slots: the strokes fit the text store as it is.
  const auto lines = someLines(11000);
  const auto strokes = someStrokes(100);
  fillDatabase(lines, strokes, {});
  const Bytes b = formats::drawingfile::writeRestoreFile();
  const auto report = formats::drawingfile::readRestoreFile(b);
  EXPECT_FALSE(report.damaged) << report.note;
  EXPECT_EQ(db::settings.lineCapacity, 12000);
  EXPECT_EQ(db::settings.textStrokeCapacity, 1000);
  expectLinesAre(lines);
  expectStrokesAre(strokes);
}

}  // namespace

// DXF out: the drawing as an ASCII DXF of release 12, the oldest layout every CAD program still reads.
#include "formats/dxfwriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>

#include "core/database.h"
#include "core/floattext.h"
#include "formats/dxfreader.h"
#include "platform/display.h"

namespace formats::dxf {
namespace {

using db::settings;

// Entries 10..249 are 24 hues 15 degrees apart, each in five brightnesses, full and half
// saturation by turns; 250..255 are greys.
std::array<std::uint32_t, 257> makeAciTable() {
  std::array<std::uint32_t, 257> t{};
  const std::uint32_t first[10] = {0,        0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF,
                                   0x0000FF, 0xFF00FF, 0xFFFFFF, 0x808080, 0xC0C0C0};
  for (int i = 1; i < 10; ++i) t[static_cast<std::size_t>(i)] = first[i];
  const int values[10] = {255, 255, 165, 165, 127, 127, 76, 76, 38, 38};
  for (int i = 10; i < 250; ++i) {
    const double hue = (i / 10 - 1) * 15.0 / 60.0;
    const int sector = static_cast<int>(hue) % 6;
    const double f = hue - std::floor(hue);
    const double full[6][3] = {{1, f, 0}, {1 - f, 1, 0}, {0, 1, f}, {0, 1 - f, 1}, {f, 0, 1}, {1, 0, 1 - f}};
    const int row = i % 10;
    std::uint32_t rgb = 0;
    for (int k = 0; k < 3; ++k) {
      const double c = row % 2 ? 0.5 + 0.5 * full[sector][k] : full[sector][k];
      rgb = rgb << 8 | static_cast<std::uint32_t>(values[row] * c);
    }
    t[static_cast<std::size_t>(i)] = rgb;
  }
  const std::uint32_t greys[6] = {0x33, 0x50, 0x69, 0x82, 0xBE, 0xFF};
  for (int i = 0; i < 6; ++i) t[static_cast<std::size_t>(250 + i)] = greys[i] * 0x010101u;
  return t;
}

const std::array<std::uint32_t, 257>& aciTable() {
  static const std::array<std::uint32_t, 257> table = makeAciTable();
  return table;
}

long distance(std::uint32_t a, std::uint32_t b) {
  long sum = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const long d = static_cast<long>((a >> shift) & 0xFF) - static_cast<long>((b >> shift) & 0xFF);
    sum += d * d;
  }
  return sum;
}

// The shortest text that reads back as the same float, never in exponent form.
std::string number(float v) {
  if (v == 0.0f || !std::isfinite(v)) return "0";
  return floattext::shortestFixed(v);
}

class Out {
 public:
  // Group codes right-aligned in three places, as the programs of release 12 wrote them.
  Out& pair(int code, const std::string& value) {
    char c[8];
    std::snprintf(c, sizeof c, "%3d", code);
    text_ += c;
    text_ += "\r\n";
    text_ += value;
    text_ += "\r\n";
    return *this;
  }
  Out& pair(int code, int value) { return pair(code, std::to_string(value)); }
  Out& pair(int code, float value) { return pair(code, number(value)); }
  Out& point(int code, float x, float y) { return pair(code, x).pair(code + 10, y).pair(code + 20, 0.0f); }
  std::string take() { return std::move(text_); }

 private:
  std::string text_;
};

int layerNumber(float layer) { return static_cast<int>(std::lround(std::fabs(static_cast<double>(layer)))); }

struct Box {
  float xMin = std::numeric_limits<float>::max(), xMax = -std::numeric_limits<float>::max();
  float yMin = std::numeric_limits<float>::max(), yMax = -std::numeric_limits<float>::max();
  void add(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    xMin = std::min(xMin, x);
    xMax = std::max(xMax, x);
    yMin = std::min(yMin, y);
    yMax = std::max(yMax, y);
  }
  bool empty() const { return xMin > xMax; }
};

}  // namespace

std::uint32_t aciRgb(int aci) { return aci >= 1 && aci <= 255 ? aciTable()[static_cast<std::size_t>(aci)] : 0; }

int nearestAci(int paletteColour) {
  const std::uint32_t rgb = platform::display::paletteRgb(paletteColour);
  int best = 1;
  for (int i = 2; i <= 255; ++i)
    if (distance(aciRgb(i), rgb) < distance(aciRgb(best), rgb)) best = i;
  return best;
}

int paletteColourForRgb(std::uint32_t rgb) {
  int best = 1;
  for (int c = 2; c <= 15; ++c)
    if (distance(platform::display::paletteRgb(c), rgb) < distance(platform::display::paletteRgb(best), rgb)) best = c;
  return best;
}

int paletteColourForAci(int aci) {
  static const std::array<int, 16> images = [] {
    std::array<int, 16> a{};
    for (int c = 0; c < 16; ++c) a[static_cast<std::size_t>(c)] = nearestAci(c);
    return a;
  }();
  for (int c = 1; c < 16; ++c)
    if (images[static_cast<std::size_t>(c)] == aci) return c;
  return paletteColourForRgb(aciRgb(aci));
}

DrawingUnits drawingUnits(const std::string& unitsName) {
  // The lengths unitMillimetres knows, as the $INSUNITS code of that length.
  struct Known {
    double mm;
    int insunits;
    bool metric;
  };
  static const Known known[] = {{25.4, 1, false},  {304.8, 2, false}, {914.4, 10, false}, {1.0, 4, true},
                                {10.0, 5, true},   {1000.0, 6, true}, {1e6, 7, true}};
  const double mm = unitMillimetres(unitsName);
  for (const Known& k : known)
    if (mm == k.mm) return {k.insunits, k.metric ? 1 : 0};
  return {0, -1};
}

std::string layerName(int layer) { return std::to_string(layer); }
std::string strokeLayerName(int layer) { return "TEXT-" + std::to_string(layer); }

std::string writeDrawing() {
  const auto& s = settings;
  const auto& L = db::lines;
  const auto& C = db::circles;
  const db::StrokeColumns T;
  const int lineCount = std::clamp(s.lineCount, 0, static_cast<int>(L.x1.size()) - 1);
  const int strokeCount = std::clamp(s.textStrokeCount, 0, static_cast<int>(T.x1.size()) - 1);
  const int circleCount = std::clamp(s.circleCount, 0, static_cast<int>(C.cx.size()) - 1);

  // Every layer used, in name order, and whether it is hidden (LH hides a layer's items together).
  std::map<std::string, bool> layers;
  const auto use = [&](const std::string& name, bool hidden) { layers[name] = layers[name] || hidden; };
  Box box;
  for (int i = 1; i <= lineCount; ++i) {
    use(layerName(layerNumber(L.layer[i])), L.layer[i] < 0);
    box.add(L.x1[i], -L.y1[i]);
    box.add(L.x2[i], -L.y2[i]);
  }
  for (int i = 1; i <= strokeCount; ++i) {
    use(strokeLayerName(layerNumber(T.layer[i])), T.layer[i] < 0);
    box.add(T.x1[i], -T.y1[i]);
    box.add(T.x2[i], -T.y2[i]);
  }
  for (int i = 1; i <= circleCount; ++i) {
    use(layerName(std::abs(static_cast<int>(C.layer[i]))), C.layer[i] < 0);
    box.add(C.cx[i] - C.radius[i], -C.cy[i] - C.radius[i]);
    box.add(C.cx[i] + C.radius[i], -C.cy[i] + C.radius[i]);
  }
  if (box.empty()) box = Box{0, 0, 0, 0};
  // The dashes of the DASHED pattern (0.75 units long) scaled to a sixty-fourth of the drawing's
  // larger side, so that dashed lines look dashed when the other program first shows the drawing.
  const float size = std::max(box.xMax - box.xMin, box.yMax - box.yMin);
  const float lineTypeScale = std::isfinite(size) && size > 48.0f ? size / 48.0f : 1.0f;

  Out out;
  out.pair(0, "SECTION").pair(2, "HEADER");
  out.pair(9, "$ACADVER").pair(1, "AC1009");
  out.pair(9, "$INSBASE").point(10, 0, 0);
  out.pair(9, "$EXTMIN").point(10, box.xMin, box.yMin);
  out.pair(9, "$EXTMAX").point(10, box.xMax, box.yMax);
  out.pair(9, "$LTSCALE").pair(40, lineTypeScale);
  // What a unit is, so that other programs show the drawing at its size.  Release 12 had no such
  // variable, but the readers of today take it from a file of any release.
  const DrawingUnits units = drawingUnits(s.unitsName);
  out.pair(9, "$INSUNITS").pair(70, units.insunits);
  if (units.measurement >= 0) out.pair(9, "$MEASUREMENT").pair(70, units.measurement);
  out.pair(0, "ENDSEC");

  out.pair(0, "SECTION").pair(2, "TABLES");
  out.pair(0, "TABLE").pair(2, "LTYPE").pair(70, 2);
  out.pair(0, "LTYPE").pair(2, "CONTINUOUS").pair(70, 0).pair(3, "Solid line").pair(72, 65).pair(73, 0);
  out.pair(40, 0.0f);
  out.pair(0, "LTYPE").pair(2, "DASHED").pair(70, 0).pair(3, "Dashed __ __ __ __").pair(72, 65).pair(73, 2);
  out.pair(40, 0.75f).pair(49, 0.5f).pair(49, -0.25f);
  out.pair(0, "ENDTAB");
  // Layer "0" is in every DXF drawing; other programs expect it even when nothing is on it.
  layers.try_emplace("0", false);
  out.pair(0, "TABLE").pair(2, "LAYER").pair(70, static_cast<int>(layers.size()));
  for (const auto& [name, hidden] : layers)
    out.pair(0, "LAYER").pair(2, name).pair(70, 0).pair(62, hidden ? -7 : 7).pair(6, "CONTINUOUS");
  out.pair(0, "ENDTAB");
  out.pair(0, "ENDSEC");

  out.pair(0, "SECTION").pair(2, "ENTITIES");
  for (int i = 1; i <= lineCount; ++i) {
    out.pair(0, "LINE").pair(8, layerName(layerNumber(L.layer[i])));
    if (db::attrLineType(L.attr[i]) != 0) out.pair(6, "DASHED");
    out.pair(62, nearestAci(std::clamp(db::attrColour(L.attr[i]), 0, 15)));
    out.point(10, L.x1[i], -L.y1[i]).point(11, L.x2[i], -L.y2[i]);
  }
  // Strokes and circles are drawn in colour 7.
  const int strokeColour = nearestAci(7);
  for (int i = 1; i <= strokeCount; ++i) {
    out.pair(0, "LINE").pair(8, strokeLayerName(layerNumber(T.layer[i]))).pair(62, strokeColour);
    out.point(10, T.x1[i], -T.y1[i]).point(11, T.x2[i], -T.y2[i]);
  }
  for (int i = 1; i <= circleCount; ++i) {
    out.pair(0, "CIRCLE").pair(8, layerName(std::abs(static_cast<int>(C.layer[i])))).pair(62, strokeColour);
    out.point(10, C.cx[i], -C.cy[i]).pair(40, C.radius[i]);
  }
  out.pair(0, "ENDSEC");
  out.pair(0, "EOF");
  return out.take();
}

}  // namespace formats::dxf

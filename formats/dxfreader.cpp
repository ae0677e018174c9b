// Read DXF: group pairs, sections, tables, blocks and entities of an ASCII DXF, flattened into the drawing's terms.
//
// Everything is read from the group pairs of the file; nothing is trusted: a count is never used
// to size anything, every number is checked before it becomes a coordinate, block references are
// followed only so deep and within a work budget, and every list stops at its limit.
#include "formats/dxfreader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <set>

#include "core/arcs.h"
#include "core/floattext.h"
#include "formats/dxfwriter.h"

namespace formats::dxf {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kMaxDepth = 16;
constexpr int kMaxLayer = 499;
// Our font: capitals stand 6 glyph units tall (each 1.25 text-size units) on a base line 3 units
// up the cell; the advance is 7.6 units and most glyphs span x 1 to 7.
constexpr double kCapHeight = 7.5;
constexpr double kBaseLine = 3.75;
constexpr double kDescent = 2.5;
constexpr double kLocateDrop = 2.5;
constexpr double kAdvance = 7.6;
// What AutoCAD puts between the base lines of MTEXT, in text heights.
constexpr double kMtextPitch = 5.0 / 3.0;

std::string upper(std::string_view v) {
  std::string s(v);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string_view trim(std::string_view v) {
  while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
  while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\r')) v.remove_suffix(1);
  return v;
}

double parseNumber(std::string_view v) {
  v = trim(v);
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  double out = 0;
  if (!floattext::parse(v, out)) return std::nan("");
  return out;
}

struct Pair {
  int code;
  std::string_view value;  // the value line without its line end
};

struct Point {
  double x = 0, y = 0;
};

// x' = a x + b y + e, y' = c x + d y + f, in the file's coordinates (y upward).
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  Point apply(Point p) const { return {a * p.x + b * p.y + e, c * p.x + d * p.y + f}; }
  Point linear(Point p) const { return {a * p.x + b * p.y, c * p.x + d * p.y}; }
  // This after `inner`.
  Affine after(const Affine& in) const {
    return {a * in.a + b * in.c, a * in.b + b * in.d, c * in.a + d * in.c, c * in.b + d * in.d,
            a * in.e + b * in.f + e, c * in.e + d * in.f + f};
  }
  double det() const { return a * d - b * c; }
  bool finite() const {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) && std::isfinite(e) &&
           std::isfinite(f);
  }
  static Affine translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static Affine scale(double x, double y) { return {x, 0, 0, y, 0, 0}; }
  static Affine rotate(double degrees) {
    const double r = degrees * kPi / 180.0, co = std::cos(r), si = std::sin(r);
    return {co, -si, si, co, 0, 0};
  }
};

// One entity: its own pairs and, for POLYLINE and INSERT, the VERTEX or ATTRIB records after it.
struct Record {
  std::size_t begin = 0, end = 0;  // pairs; pairs[begin] is the code-0 pair of the type
};
struct Entity {
  std::string type;
  Record own;
  std::vector<Record> children;
};

struct Block {
  Point base;
  std::vector<Entity> entities;
};

struct LayerInfo {
  int aci = 7;
  bool off = false;
  std::string lineType = "CONTINUOUS";
};

// A layer as an entity ends up on it.
struct Resolved {
  int number = 1;  // negative: hidden
  int aci = 7;
  bool dashed = false;
  bool strokes = false;  // a "TEXT-n" layer: its lines are text strokes
};

struct Context {
  Affine t;
  bool inBlock = false;
  Resolved layer;      // what layer "0" inside the block takes
  int colour = 15;     // BYBLOCK colour (palette)
  bool dashed = false; // BYBLOCK line type
  int depth = 0;
};

// A numbered layer name: "12" or "TEXT-12"; 0 when the name is not one.
int numberedLayer(const std::string& upperName, bool& strokes) {
  strokes = false;
  std::string_view v = upperName;
  if (v.substr(0, 5) == "TEXT-") {
    strokes = true;
    v.remove_prefix(5);
  }
  if (v.empty() || v.size() > 3 || v.front() == '0') return 0;
  int n = 0;
  for (char c : v) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n >= 1 && n <= kMaxLayer ? n : 0;
}

// The plain characters of a text: printable ASCII; a character beyond it (a UTF-8 sequence, a
// code page's letter) reads "?", a control character a blank.
void appendPlain(std::string& out, std::string_view v, std::size_t& i) {
  const auto c = static_cast<unsigned char>(v[i++]);
  if (c >= 0x80) {
    if (c >= 0xC0 || (c & 0xC0) != 0x80) out += '?';
    while (c >= 0xC0 && i < v.size() && (static_cast<unsigned char>(v[i]) & 0xC0) == 0x80) ++i;
    return;
  }
  out += c < 32 ? ' ' : (c == 127 ? '?' : static_cast<char>(c));
}

// "\U+00B0": the character when it is printable ASCII, "?" otherwise; false when v at i is no such escape.
bool unicodeEscape(std::string& out, std::string_view v, std::size_t& i) {
  if (v.substr(i, 3) != "\\U+" && v.substr(i, 3) != "\\u+") return false;
  if (i + 7 > v.size()) return false;
  unsigned code = 0;
  const auto r = std::from_chars(v.data() + i + 3, v.data() + i + 7, code, 16);
  if (r.ptr != v.data() + i + 7) return false;
  out += code >= 32 && code < 127 ? static_cast<char>(code) : '?';
  i += 7;
  return true;
}

// TEXT and ATTRIB values: the "%%" codes of the old programs, then plain characters.
std::string textValue(std::string_view v) {
  std::string out;
  for (std::size_t i = 0; i < v.size();) {
    if (v.substr(i, 2) == "%%" && i + 2 < v.size()) {
      const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(v[i + 2])));
      if (c == 'D') out += 'o';          // degree: the font has no ring
      else if (c == 'P') out += "+-";    // plus-minus
      else if (c == 'C') out += 'O';     // diameter
      else if (c == '%') out += '%';
      else if (c >= '0' && c <= '9') {   // %%nnn: a character code
        std::size_t j = i + 2;
        int code = 0;
        while (j < v.size() && j < i + 5 && v[j] >= '0' && v[j] <= '9') code = code * 10 + (v[j++] - '0');
        out += code >= 32 && code < 127 ? static_cast<char>(code) : '?';
        i = j;
        continue;
      }
      // %%u, %%o and the rest switch underlining and the like: nothing to draw.
      i += 3;
      continue;
    }
    if (unicodeEscape(out, v, i)) continue;
    appendPlain(out, v, i);
  }
  return out;
}

// MTEXT: the formatting codes dropped, paragraphs ("\P") as separate lines.
std::vector<std::string> mtextLines(std::string_view v) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < v.size();) {
    const char c = v[i];
    if (c == '\\' && i + 1 < v.size()) {
      if (unicodeEscape(lines.back(), v, i)) continue;
      const char e = v[i + 1];
      i += 2;
      switch (e) {
        case 'P':
        case 'X':
          lines.emplace_back();
          break;
        case '~':
          lines.back() += ' ';
          break;
        case '\\':
        case '{':
        case '}':
          lines.back() += e;
          break;
        case 'S': {  // stacked fraction: "1^2" or "1#2" or "1/2" read as "1/2"
          while (i < v.size() && v[i] != ';') {
            const char s = v[i];
            if (s == '^' || s == '#') {
              lines.back() += '/';
              ++i;
            } else {
              appendPlain(lines.back(), v, i);
            }
          }
          if (i < v.size()) ++i;
          break;
        }
        case 'L': case 'l': case 'O': case 'o': case 'K': case 'k':
          break;  // underline, overline, strike-through: on or off
        case 'A': case 'C': case 'c': case 'F': case 'f': case 'H': case 'Q': case 'T': case 'W': case 'p':
        case 'M': case 'N':
          while (i < v.size() && v[i] != ';') ++i;  // a setting up to its ";"
          if (i < v.size()) ++i;
          break;
        default:
          --i;  // an unknown escape: the character itself
          appendPlain(lines.back(), v, i);
      }
      continue;
    }
    if (c == '{' || c == '}') {
      ++i;
      continue;
    }
    if (c == '^' && i + 1 < v.size()) {  // caret notation of control characters
      const char e = v[i + 1];
      i += 2;
      if (e == 'J') lines.emplace_back();
      else if (e == ' ') lines.back() += '^';
      else lines.back() += ' ';
      continue;
    }
    appendPlain(lines.back(), v, i);
  }
  return lines;
}

// The arbitrary axis of an extrusion direction, as the 2-D map of the object's own coordinates
// onto the drawing's x and y (what the entity looks like seen from above).
Affine objectAxes(double nx, double ny, double nz) {
  const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
  if (!std::isfinite(len) || len < 1e-12) return {};
  nx /= len, ny /= len, nz /= len;
  double ax, ay, az;
  if (std::fabs(nx) < 1.0 / 64 && std::fabs(ny) < 1.0 / 64) {  // world y cross N
    ax = nz, ay = 0, az = -nx;
  } else {  // world z cross N
    ax = -ny, ay = nx, az = 0;
  }
  const double al = std::sqrt(ax * ax + ay * ay + az * az);
  ax /= al, ay /= al, az /= al;
  const double bx = ny * az - nz * ay, by = nz * ax - nx * az;
  return {ax, bx, ay, by, 0, 0};
}

class Reader {
 public:
  Reader(std::vector<Pair> pairs, Reading& out, const Limits& limits, double scale, double textHeight)
      : p_(std::move(pairs)), r_(out), limits_(limits), k_(scale), defaultHeight_(textHeight) {}

  void run() {
    std::size_t i = 0;
    bool sawSection = false, sawEof = false;
    while (i < p_.size()) {
      if (isType(i, "EOF")) {
        sawEof = true;
        break;
      }
      if (!isType(i, "SECTION")) {
        ++i;
        continue;
      }
      sawSection = true;
      const std::string name = i + 1 < p_.size() && p_[i + 1].code == 2 ? upper(trim(p_[i + 1].value)) : "";
      std::size_t end = i + 1;
      while (end < p_.size() && !isType(end, "ENDSEC") && !isType(end, "EOF")) ++end;
      const bool ended = end < p_.size() && isType(end, "ENDSEC");
      if (!ended) r_.truncated = true;
      const std::size_t from = std::min(i + 2, end);
      if (name == "TABLES") readTables(from, end);
      else if (name == "BLOCKS") readBlocks(from, end);
      else if (name == "ENTITIES") {
        std::vector<Entity> more = collect(from, end);
        // Where the file breaks off, its last entity may have lost pairs (or half a number).
        if (!ended && !more.empty()) more.pop_back();
        for (Entity& e : more) entities_.push_back(std::move(e));
      }
      i = ended ? end + 1 : end;
    }
    if (!sawSection) {
      r_.notDxf = true;
      return;
    }
    if (!sawEof) r_.truncated = true;
    reserveNumberedLayers();
    Context top;
    for (const Entity& e : entities_) {
      if (stop_) break;
      if (inPaperSpace(e.own)) {
        ++r_.paperSpace;
        continue;
      }
      entity(e, top);
    }
  }

 private:
  bool isType(std::size_t i, std::string_view type) const { return p_[i].code == 0 && trim(p_[i].value) == type; }

  // ---- Fields of one record.
  const Pair* find(const Record& r, int code) const {
    for (std::size_t i = r.begin + 1; i < r.end; ++i)
      if (p_[i].code == code) return &p_[i];
    return nullptr;
  }
  bool has(const Record& r, int code) const { return find(r, code) != nullptr; }
  double num(const Record& r, int code, double fallback) const {
    const Pair* q = find(r, code);
    return q ? parseNumber(q->value) : fallback;
  }
  int integer(const Record& r, int code, int fallback) const {
    const double v = num(r, code, fallback);
    return std::isfinite(v) && std::fabs(v) < 1e9 ? static_cast<int>(std::lround(v)) : fallback;
  }
  std::string name(const Record& r, int code) const {
    const Pair* q = find(r, code);
    return q ? upper(trim(q->value)) : "";
  }
  bool inPaperSpace(const Record& r) const { return integer(r, 67, 0) == 1; }

  // The records of a range, each from one code-0 pair to the next.
  std::vector<Record> records(std::size_t from, std::size_t to) const {
    std::vector<Record> out;
    std::size_t i = from;
    while (i < to && p_[i].code != 0) ++i;
    while (i < to) {
      std::size_t j = i + 1;
      while (j < to && p_[j].code != 0) ++j;
      out.push_back({i, j});
      i = j;
    }
    return out;
  }

  // Entities with their vertices and attributes gathered.
  std::vector<Entity> collect(std::size_t from, std::size_t to) const {
    std::vector<Entity> out;
    const std::vector<Record> rs = records(from, to);
    for (std::size_t i = 0; i < rs.size(); ++i) {
      Entity e;
      e.type = upper(trim(p_[rs[i].begin].value));
      e.own = rs[i];
      const char* child = e.type == "POLYLINE" ? "VERTEX" : e.type == "INSERT" ? "ATTRIB" : nullptr;
      if (child) {
        while (i + 1 < rs.size() && upper(trim(p_[rs[i + 1].begin].value)) == child) e.children.push_back(rs[++i]);
        if (i + 1 < rs.size() && upper(trim(p_[rs[i + 1].begin].value)) == "SEQEND") ++i;
      }
      out.push_back(std::move(e));
    }
    return out;
  }

  // ---- Sections.
  void readTables(std::size_t from, std::size_t to) {
    for (const Record& r : records(from, to)) {
      const std::string type = upper(trim(p_[r.begin].value));
      if (type == "LAYER") {
        LayerInfo info;
        const int colour = integer(r, 62, 7);
        info.off = colour < 0 || (integer(r, 70, 0) & 1) != 0;
        info.aci = std::abs(colour);
        if (has(r, 6)) info.lineType = name(r, 6);
        layers_[name(r, 2)] = info;
      } else if (type == "LTYPE") {
        // A pattern of elements is a broken line; none is a solid one.
        dashedTypes_[name(r, 2)] = integer(r, 73, 0) > 0 || has(r, 49);
      }
    }
  }

  void readBlocks(std::size_t from, std::size_t to) {
    std::size_t i = from;
    while (i < to) {
      if (!isType(i, "BLOCK")) {
        ++i;
        continue;
      }
      std::size_t head = i + 1;
      while (head < to && p_[head].code != 0) ++head;
      const Record blockRecord{i, head};
      std::size_t end = head;
      while (end < to && !isType(end, "ENDBLK")) ++end;
      Block b;
      b.base = {num(blockRecord, 10, 0), num(blockRecord, 20, 0)};
      b.entities = collect(head, end);
      blocks_[name(blockRecord, 2)] = std::move(b);
      i = end + 1;
    }
  }

  // Layer names that are numbers keep their numbers; the others take the free ones in turn.
  void reserveNumberedLayers() {
    for (const Pair& q : p_) {
      if (q.code != 8) continue;
      bool strokes = false;
      if (const int n = numberedLayer(upper(trim(q.value)), strokes)) taken_.insert(n);
    }
    for (const auto& [layerName, info] : layers_) {
      bool strokes = false;
      if (const int n = numberedLayer(layerName, strokes)) taken_.insert(n);
    }
  }

  int layerNumberOf(const std::string& layerName, bool& strokes) {
    if (const int n = numberedLayer(layerName, strokes)) return n;
    strokes = false;
    if (const auto it = numbers_.find(layerName); it != numbers_.end()) return it->second;
    while (nextFree_ < kMaxLayer && taken_.count(nextFree_)) ++nextFree_;
    const int n = nextFree_;
    taken_.insert(n);
    numbers_[layerName] = n;
    return n;
  }

  bool dashedType(const std::string& type) const {
    if (type.empty() || type == "CONTINUOUS") return false;
    const auto it = dashedTypes_.find(type);
    return it != dashedTypes_.end() ? it->second : true;
  }

  Resolved resolveLayer(const Record& r, const Context& ctx) {
    const std::string layerName = has(r, 8) ? name(r, 8) : "0";
    // Inside a block, what is on layer "0" goes on the layer of the reference.
    if (layerName == "0" && ctx.inBlock) return ctx.layer;
    Resolved out;
    bool strokes = false;
    const int n = layerNumberOf(layerName, strokes);
    const auto it = layers_.find(layerName);
    const LayerInfo info = it != layers_.end() ? it->second : LayerInfo{};
    out.number = info.off ? -n : n;
    out.aci = info.aci;
    out.dashed = dashedType(info.lineType);
    out.strokes = strokes;
    return out;
  }

  int resolveColour(const Record& r, const Resolved& layer, const Context& ctx) const {
    if (const Pair* t = find(r, 420)) {
      const double v = parseNumber(t->value);
      if (std::isfinite(v) && v >= 0 && v <= 0xFFFFFF) return paletteColourForRgb(static_cast<std::uint32_t>(v));
    }
    const int aci = std::abs(integer(r, 62, 256));
    if (aci == 0) return ctx.colour;
    if (aci >= 1 && aci <= 255) return paletteColourForAci(aci);
    return paletteColourForAci(layer.aci >= 1 && layer.aci <= 255 ? layer.aci : 7);
  }

  bool resolveDashed(const Record& r, const Resolved& layer, const Context& ctx) const {
    const std::string type = name(r, 6);
    if (type.empty() || type == "BYLAYER") return layer.dashed;
    if (type == "BYBLOCK") return ctx.dashed;
    return dashedType(type);
  }

  // ---- Output, in world units.
  bool worldPoint(Point p, float& x, float& y) const {
    const double wx = p.x * k_, wy = -p.y * k_;
    if (!std::isfinite(wx) || !std::isfinite(wy) || std::fabs(wx) > kMaxCoordinate || std::fabs(wy) > kMaxCoordinate)
      return false;
    x = static_cast<float>(wx);
    y = static_cast<float>(wy);
    return true;
  }

  bool full(std::size_t size, int limit) {
    if (size < static_cast<std::size_t>(std::max(0, limit))) return false;
    r_.tooBig = stop_ = true;
    return true;
  }

  // The segments of one entity, all or none: an entity with an absurd point is left out whole.
  struct Draft {
    std::vector<Point> from, to;
  };
  void emitSegments(const Draft& d, const Affine& t, const Resolved& layer, int colour, bool dashed) {
    std::vector<Line> made;
    made.reserve(d.from.size());
    for (std::size_t i = 0; i < d.from.size(); ++i) {
      Line l{};
      if (!worldPoint(t.apply(d.from[i]), l.x1, l.y1) || !worldPoint(t.apply(d.to[i]), l.x2, l.y2)) {
        ++r_.absurd;
        return;
      }
      l.colour = colour;
      l.lineType = dashed ? 204 : 0;
      l.layer = layer.number;
      made.push_back(l);
    }
    for (const Line& l : made) {
      if (layer.strokes) {
        if (full(r_.strokes.size(), limits_.strokes)) return;
        Stroke s{l.x1, l.y1, l.x2, l.y2, l.layer};
        if (s.x1 > s.x2) std::swap(s.x1, s.x2), std::swap(s.y1, s.y2);  // strokes are kept left to right
        r_.strokes.push_back(s);
      } else {
        if (full(r_.lines.size(), limits_.lines)) return;
        r_.lines.push_back(l);
      }
    }
  }

  // An arc about c from `start` degrees through `sweep` degrees (negative: clockwise), its points
  // by the same generator as the program's own arcs.  The generator counts angles as the screen
  // does (y downward), so the arc is made upside down and turned back.
  static void arc(Draft& d, Point c, double radius, double start, double sweep) {
    const int count = arcs::arcSegmentCount(static_cast<float>(std::fabs(sweep)));
    const auto points = arcs::arcPoints(static_cast<float>(sweep), count, static_cast<float>(c.x),
                                        static_cast<float>(-c.y), static_cast<float>(radius), "",
                                        static_cast<float>(start));
    for (std::size_t i = 1; i < points.size(); ++i) {
      d.from.push_back({points[i - 1].x, -static_cast<double>(points[i - 1].y)});
      d.to.push_back({points[i].x, -static_cast<double>(points[i].y)});
    }
  }

  // A polyline segment from a to b with a bulge (the tangent of a quarter of its angle).
  static void bulgeSegment(Draft& d, Point a, Point b, double bulge) {
    const double dx = b.x - a.x, dy = b.y - a.y, chord = std::sqrt(dx * dx + dy * dy);
    if (!std::isfinite(bulge) || std::fabs(bulge) < 1e-9 || chord == 0 || !std::isfinite(chord)) {
      d.from.push_back(a);
      d.to.push_back(b);
      return;
    }
    bulge = std::clamp(bulge, -1e6, 1e6);
    const double sweep = 4.0 * std::atan(bulge) * 180.0 / kPi;
    const double h = chord / 2 * (1 - bulge * bulge) / (2 * bulge);  // from the chord's middle to the centre
    const Point c{(a.x + b.x) / 2 - h * dy / chord, (a.y + b.y) / 2 + h * dx / chord};
    const double radius = std::sqrt((a.x - c.x) * (a.x - c.x) + (a.y - c.y) * (a.y - c.y));
    const double start = std::atan2(a.y - c.y, a.x - c.x) * 180.0 / kPi;
    const std::size_t first = d.from.size();
    arc(d, c, radius, start, sweep);
    // The generator's last point lands on b only to float rounding: the ends are the vertices.
    if (d.from.size() > first) {
      d.from[first] = a;
      d.to.back() = b;
    }
  }

  Affine objectSystem(const Record& r) const {
    return objectAxes(num(r, 210, 0), num(r, 220, 0), num(r, 230, 1));
  }

  // A closed polyline of two vertices is a closed shape too: two arcs make a round hole.
  void polyline(const std::vector<Point>& points, const std::vector<double>& bulges, bool closed, Draft& d) const {
    const std::size_t n = points.size();
    const std::size_t segments = closed && n >= 2 ? n : (n > 0 ? n - 1 : 0);
    const std::size_t bound = static_cast<std::size_t>(std::max(0, limits_.lines)) +
                              static_cast<std::size_t>(std::max(0, limits_.strokes)) + 1;
    for (std::size_t i = 0; i < segments && d.from.size() <= bound; ++i)
      bulgeSegment(d, points[i], points[(i + 1) % n], bulges[i]);
  }

  void text(const Entity& e, const Context& ctx, const Resolved& layer) {
    const Record& r = e.own;
    const bool attrib = e.type == "ATTRIB";
    if (attrib && (integer(r, 70, 0) & 1)) return;  // an invisible attribute
    const Pair* valuePair = find(r, 1);
    if (!valuePair) return;
    const std::string value = textValue(valuePair->value);
    const double height = num(r, 40, defaultHeight_);
    const double widthFactor = num(r, 41, 1.0);
    double angle = num(r, 50, 0.0);
    const int h = integer(r, 72, 0), v = integer(r, attrib ? 74 : 73, 0);
    const Point first{num(r, 10, 0), num(r, 20, 0)};
    const bool second = has(r, 11);
    const Point align = second ? Point{num(r, 11, 0), num(r, 21, 0)} : first;
    const Affine t = ctx.t.after(objectSystem(r));
    const double chars = static_cast<double>(value.size());
    if (chars == 0) return;
    double w = widthFactor, height2 = height;
    Point anchor = first;
    const double span = (kAdvance * chars - 1.6) / kCapHeight;  // text width per height and width factor
    if ((h == 3 || h == 5) && second) {
      const double dx = align.x - first.x, dy = align.y - first.y, length = std::sqrt(dx * dx + dy * dy);
      if (length > 0) {
        angle = std::atan2(dy, dx) * 180.0 / kPi;
        if (h == 3) height2 = length / (span * widthFactor);  // aligned: the height follows the width
        else w = length / (span * height);                   // fit: the width factor does
      }
    } else {
      const double r0 = angle * kPi / 180.0;
      const Point along{std::cos(r0), std::sin(r0)}, up{-std::sin(r0), std::cos(r0)};
      const double width = span * w * height;
      double back = 0, down = 0;  // from the alignment point to the base-line start
      if (h == 1 || h == 4) back = width / 2;
      else if (h == 2) back = width;
      if (h == 4) down = height / 2;
      else if (v == 1) down = -height * kDescent / kCapHeight;
      else if (v == 2) down = height / 2;
      else if (v == 3) down = height;
      const Point p = (h == 0 && v == 0) ? first : align;
      anchor = {p.x - back * along.x - down * up.x, p.y - back * along.y - down * up.y};
    }
    place(value, anchor, angle, height2, w, t, layer);
  }

  void mtext(const Record& r, const Context& ctx, const Resolved& layer) {
    std::string value;
    for (std::size_t i = r.begin + 1; i < r.end; ++i)
      if (p_[i].code == 3) value += p_[i].value;
    if (const Pair* q = find(r, 1)) value += q->value;
    const std::vector<std::string> lines = mtextLines(value);
    const double height = num(r, 40, defaultHeight_);
    const double spacing = num(r, 44, 1.0);
    double angle = num(r, 50, 0.0);
    if (has(r, 11)) angle = std::atan2(num(r, 21, 0), num(r, 11, 0)) * 180.0 / kPi;
    const int attach = std::clamp(integer(r, 71, 1), 1, 9);
    const int column = (attach - 1) % 3, row = (attach - 1) / 3;
    const double pitch = height * kMtextPitch * spacing;
    const double blockHeight = height + static_cast<double>(lines.size() - 1) * pitch;
    const double r0 = angle * kPi / 180.0;
    const Point along{std::cos(r0), std::sin(r0)}, up{-std::sin(r0), std::cos(r0)};
    const Point p{num(r, 10, 0), num(r, 20, 0)};
    const double top = row == 0 ? 0 : row == 1 ? blockHeight / 2 : blockHeight;
    for (std::size_t i = 0; i < lines.size() && !stop_; ++i) {
      if (lines[i].empty()) continue;
      const double width = (kAdvance * static_cast<double>(lines[i].size()) - 1.6) / kCapHeight * height;
      const double back = column == 0 ? 0 : column == 1 ? width / 2 : width;
      const double drop = height + static_cast<double>(i) * pitch - top;
      const Point anchor{p.x - back * along.x - drop * up.x, p.y - back * along.y - drop * up.y};
      place(lines[i], anchor, angle, height, 1.0, ctx.t, layer);
    }
  }

  // One line of text whose base line starts at `anchor` (file units, before `t`).
  void place(const std::string& value, Point anchor, double angle, double height, double widthFactor,
             const Affine& t, const Resolved& layer) {
    if (value.find_first_not_of(' ') == std::string::npos) return;
    const double r0 = angle * kPi / 180.0;
    const Point along = t.linear({std::cos(r0), std::sin(r0)});
    const Point up = t.linear({-std::sin(r0), std::cos(r0)});
    const double alongScale = std::hypot(along.x, along.y), upScale = std::hypot(up.x, up.y);
    const Point b = t.apply(anchor);
    const double size = height * upScale * k_ / kCapHeight;  // one glyph unit in world units
    const double w = widthFactor * (upScale > 0 ? alongScale / upScale : 0);
    const double a = std::atan2(along.y, along.x) * 180.0 / kPi;
    float bx = 0, by = 0;
    if (!worldPoint(b, bx, by) || !std::isfinite(size) || size <= 1e-9 || size > kMaxCoordinate / 100 ||
        !std::isfinite(w) || w <= 1e-6 || w > 100 || !std::isfinite(a)) {
      ++r_.absurd;
      return;
    }
    if (full(r_.texts.size(), limits_.texts)) return;
    characters_ += static_cast<long>(value.size());
    if (characters_ > limits_.characters) {
      r_.tooBig = stop_ = true;
      return;
    }
    // From the base-line start back to the cell origin and up to the point placeText locates:
    // world y grows downward, so along the text is (cos, -sin) and up is (-sin, -cos).
    const double ra = a * kPi / 180.0, dx = std::cos(ra), dy = -std::sin(ra), nx = -std::sin(ra), ny = -std::cos(ra);
    const double ox = bx - w * size * dx - kBaseLine * size * nx;
    const double oy = by - w * size * dy - kBaseLine * size * ny;
    Text out;
    out.x = static_cast<float>(ox);
    out.y = static_cast<float>(oy - kLocateDrop * size);
    out.size = static_cast<float>(size);
    out.angle = static_cast<float>(a);
    out.widthFactor = static_cast<float>(w);
    out.text = value;
    out.layer = layer.number;
    r_.texts.push_back(std::move(out));
  }

  void insert(const Entity& e, const Context& ctx, const Resolved& layer, int colour, bool dashed,
              bool dimension) {
    const Record& r = e.own;
    const std::string blockName = name(r, 2);
    const auto it = blocks_.find(blockName);
    if (it == blocks_.end()) {
      if (!dimension || !blockName.empty()) ++r_.missingBlocks;
      else skip("DIMENSION");
      return;
    }
    if (ctx.depth >= kMaxDepth || std::find(active_.begin(), active_.end(), blockName) != active_.end()) {
      r_.tooDeep = true;
      return;
    }
    const Block& block = it->second;
    // Each copy of the block: its own coordinates scaled, set in the array, turned and moved to
    // the insertion point in the reference's object coordinates.  A dimension's block is drawn
    // where it stands.
    Affine outer = ctx.t;
    double sx = 1, sy = 1, columnSpacing = 0, rowSpacing = 0;
    int columns = 1, rows = 1;
    if (!dimension) {
      sx = num(r, 41, 1);
      sy = num(r, 42, 1);
      outer = ctx.t.after(objectSystem(r))
                  .after(Affine::translate(num(r, 10, 0), num(r, 20, 0)))
                  .after(Affine::rotate(num(r, 50, 0)));
      columns = std::clamp(integer(r, 70, 1), 1, 32767);
      rows = std::clamp(integer(r, 71, 1), 1, 32767);
      columnSpacing = num(r, 44, 0);
      rowSpacing = num(r, 45, 0);
    }
    Context inner;
    inner.inBlock = true;
    inner.layer = layer;
    inner.colour = colour;
    inner.dashed = dashed;
    inner.depth = ctx.depth + 1;
    active_.push_back(blockName);
    for (int row = 0; row < rows && !stop_; ++row)
      for (int column = 0; column < columns && !stop_; ++column) {
        inner.t = outer.after(Affine::translate(column * columnSpacing, row * rowSpacing))
                      .after(Affine::scale(sx, sy))
                      .after(Affine::translate(-block.base.x, -block.base.y));
        if (!inner.t.finite()) {
          ++r_.absurd;
          active_.pop_back();
          return;
        }
        work(1);
        for (const Entity& child : block.entities) {
          if (stop_) break;
          entity(child, inner);
        }
      }
    active_.pop_back();
  }

  void work(long amount) {
    work_ += amount;
    if (work_ > limits_.work) r_.tooBig = stop_ = true;
  }

  void skip(const std::string& type) {
    for (auto& [kind, count] : r_.skipped)
      if (kind == type) {
        ++count;
        return;
      }
    r_.skipped.emplace_back(type, 1);
  }

  void entity(const Entity& e, const Context& ctx) {
    work(1);
    if (stop_) return;
    const Record& r = e.own;
    const std::string& type = e.type;
    if (type == "POINT" || type == "ATTDEF" || type == "VIEWPORT" || type == "SEQEND" || type == "VERTEX") return;
    if (integer(r, 60, 0) == 1) return;  // an invisible entity
    const Resolved layer = resolveLayer(r, ctx);
    const int colour = resolveColour(r, layer, ctx);
    const bool dashed = resolveDashed(r, layer, ctx);
    Draft d;
    if (type == "LINE") {
      d.from.push_back({num(r, 10, 0), num(r, 20, 0)});
      d.to.push_back({num(r, 11, 0), num(r, 21, 0)});
      emitSegments(d, ctx.t, layer, colour, dashed);
    } else if (type == "LWPOLYLINE") {
      std::vector<Point> points;
      std::vector<double> bulges;
      for (std::size_t i = r.begin + 1; i < r.end; ++i) {
        const int code = p_[i].code;
        if (code == 10) {
          points.push_back({parseNumber(p_[i].value), 0});
          bulges.push_back(0);
        } else if (code == 20 && !points.empty()) {
          points.back().y = parseNumber(p_[i].value);
        } else if (code == 42 && !bulges.empty()) {
          bulges.back() = parseNumber(p_[i].value);
        }
      }
      polyline(points, bulges, (integer(r, 70, 0) & 1) != 0, d);
      emitSegments(d, ctx.t.after(objectSystem(r)), layer, colour, dashed);
    } else if (type == "POLYLINE") {
      const int flags = integer(r, 70, 0);
      if (flags & (16 | 64)) {
        skip("POLYLINE mesh");
        return;
      }
      std::vector<Point> points;
      std::vector<double> bulges;
      for (const Record& v : e.children) {
        work(1);
        if (integer(v, 70, 0) & 16) continue;  // a spline's frame point, not on the curve
        points.push_back({num(v, 10, 0), num(v, 20, 0)});
        bulges.push_back(num(v, 42, 0));
      }
      polyline(points, bulges, (flags & 1) != 0, d);
      // A 3-D polyline's vertices are in world coordinates; a 2-D one's in its object's.
      emitSegments(d, (flags & 8) ? ctx.t : ctx.t.after(objectSystem(r)), layer, colour, dashed);
    } else if (type == "CIRCLE" || type == "ARC") {
      const Point c{num(r, 10, 0), num(r, 20, 0)};
      const double radius = num(r, 40, 0);
      if (!std::isfinite(radius) || radius <= 0 || radius > kMaxCoordinate) {
        ++r_.absurd;
        return;
      }
      const Affine t = ctx.t.after(objectSystem(r));
      if (type == "CIRCLE") {
        // Kept a circle while the drawing's map keeps it round; otherwise it is drawn as segments.
        const bool round = std::fabs(t.a - t.d) + std::fabs(t.b + t.c) < 1e-9 * (std::fabs(t.a) + std::fabs(t.b)) ||
                           std::fabs(t.a + t.d) + std::fabs(t.b - t.c) < 1e-9 * (std::fabs(t.a) + std::fabs(t.b));
        if (round && !layer.strokes) {
          Circle out{};
          const double rr = radius * std::sqrt(std::fabs(t.det())) * k_;
          if (!worldPoint(t.apply(c), out.cx, out.cy) || !std::isfinite(rr) || rr > kMaxCoordinate || rr <= 0) {
            ++r_.absurd;
            return;
          }
          out.radius = static_cast<float>(rr);
          out.layer = layer.number;
          if (full(r_.circles.size(), limits_.circles)) return;
          r_.circles.push_back(out);
          return;
        }
        arc(d, c, radius, 0, 360);
      } else {
        const double start = num(r, 50, 0), end = num(r, 51, 360);
        if (!std::isfinite(start) || !std::isfinite(end) || std::fabs(start) > 1e6 || std::fabs(end) > 1e6) {
          ++r_.absurd;
          return;
        }
        double sweep = std::fmod(end - start, 360.0);
        if (sweep <= 0) sweep += 360.0;
        arc(d, c, radius, start, sweep);
      }
      emitSegments(d, t, layer, colour, dashed);
    } else if (type == "SOLID" || type == "TRACE" || type == "3DFACE") {
      // Filled areas (arrowheads, mostly) as their outlines.  The corners of a solid go round
      // as 1, 2, 4, 3; a triangle repeats its third corner.
      const Point q[4] = {{num(r, 10, 0), num(r, 20, 0)}, {num(r, 11, 0), num(r, 21, 0)},
                          {num(r, 12, 0), num(r, 22, 0)}, {num(r, 13, 0), num(r, 23, 0)}};
      const bool face = type == "3DFACE";
      const int order[4] = {0, 1, face ? 2 : 3, face ? 3 : 2};
      std::vector<Point> ring;
      for (int k : order) {
        const Point& c = q[k];
        if (ring.empty() || c.x != ring.back().x || c.y != ring.back().y) ring.push_back(c);
      }
      if (ring.size() > 2 && ring.back().x == ring.front().x && ring.back().y == ring.front().y) ring.pop_back();
      polyline(ring, std::vector<double>(ring.size(), 0.0), ring.size() > 2, d);
      emitSegments(d, face ? ctx.t : ctx.t.after(objectSystem(r)), layer, colour, dashed);
    } else if (type == "TEXT" || type == "ATTRIB") {
      text(e, ctx, layer);
    } else if (type == "MTEXT") {
      mtext(r, ctx, layer);
    } else if (type == "INSERT") {
      insert(e, ctx, layer, colour, dashed, false);
      // The attributes stand where they were placed, in the reference's own space.
      for (const Record& a : e.children) {
        if (stop_) break;
        work(1);
        text(Entity{"ATTRIB", a, {}}, ctx, resolveLayer(a, ctx));
      }
    } else if (type == "DIMENSION") {
      insert(e, ctx, layer, colour, dashed, true);
    } else {
      skip(type);
    }
  }

  std::vector<Pair> p_;
  Reading& r_;
  Limits limits_;
  double k_;
  std::vector<Entity> entities_;
  std::map<std::string, Block> blocks_;
  std::map<std::string, LayerInfo> layers_;
  std::map<std::string, bool> dashedTypes_;
  std::map<std::string, int> numbers_;
  std::set<int> taken_;
  int nextFree_ = 1;
  std::vector<std::string> active_;
  long work_ = 0;
  long characters_ = 0;
  bool stop_ = false;
  double defaultHeight_;
};

// The $INSUNITS codes with a length, in millimetres.
double insunitsMillimetres(int code) {
  switch (code) {
    case 1: return 25.4;
    case 2: return 304.8;
    case 3: return 1609344.0;
    case 4: return 1.0;
    case 5: return 10.0;
    case 6: return 1000.0;
    case 7: return 1e6;
    case 8: return 25.4e-6;
    case 9: return 0.0254;
    case 10: return 914.4;
    case 13: return 1e-3;
    case 14: return 100.0;
    case 15: return 1e4;
    case 16: return 1e5;
    default: return 0.0;
  }
}

}  // namespace

double unitMillimetres(const std::string& unitsName) {
  std::string u = upper(trim(unitsName));
  if (u == "FIS" || u == "FIF" || u == "FID" || u == "IF") return 25.4;
  if (u == "MM") return 1.0;
  if (u == "CM") return 10.0;
  if (u == "M") return 1000.0;
  if (u == "KM") return 1e6;
  if (u == "IN" || u == "INCH" || u == "INCHES" || u == "\"") return 25.4;
  if (u == "FT" || u == "FEET" || u == "FOOT" || u == "'") return 304.8;
  if (u == "YD" || u == "YARDS") return 914.4;
  return 0.0;
}

std::vector<std::string> Reading::notes() const {
  std::vector<std::string> out;
  if (binary) out.push_back("Binary DXF, not read");
  if (notDxf) out.push_back("Not a DXF file, not read");
  if (damagedLine > 0) out.push_back("Damaged, stopped at line " + std::to_string(damagedLine));
  if (truncated) out.push_back("File ends early");
  if (tooBig) out.push_back("Too big, the rest not read");
  if (!skipped.empty()) {
    std::string line = "Not read:";
    for (std::size_t i = 0; i < skipped.size(); ++i) {
      std::string item = " " + std::to_string(skipped[i].second) + " " + skipped[i].first;
      if (i + 1 < skipped.size()) item += ",";
      if (line.size() + item.size() > 33) {
        line += line.size() + 4 <= 33 ? " ..." : "";
        break;
      }
      line += item;
    }
    out.push_back(line);
  }
  if (absurd > 0) out.push_back(std::to_string(absurd) + " with absurd numbers left out");
  if (missingBlocks > 0) out.push_back(std::to_string(missingBlocks) + " missing blocks left out");
  if (tooDeep) out.push_back("Blocks nested too deep left out");
  if (paperSpace > 0) out.push_back("Paper space not read");
  for (std::string& line : out) line = line.substr(0, 33);
  return out;
}

Reading readDxf(std::string_view bytes, const std::string& unitsName, const Limits& limits) {
  Reading out;
  if (bytes.substr(0, 18) == "AutoCAD Binary DXF") {
    out.binary = true;
    return out;
  }
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);

  // The group pairs: a code line and a value line, each ended by CR LF or LF.
  std::vector<Pair> pairs;
  std::size_t at = 0;
  int lineNumber = 0;
  auto nextLine = [&](std::string_view& line) {
    if (at >= bytes.size()) return false;
    std::size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos) end = bytes.size();
    line = bytes.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    at = end + 1;
    ++lineNumber;
    return true;
  };
  std::string_view codeLine, valueLine;
  while (nextLine(codeLine)) {
    const std::string_view c = trim(codeLine);
    int code = 0;
    const auto r = std::from_chars(c.data(), c.data() + c.size(), code);
    if (c.empty() || r.ec != std::errc() || r.ptr != c.data() + c.size()) {
      if (!c.empty() || at < bytes.size()) out.damagedLine = lineNumber;
      break;
    }
    if (!nextLine(valueLine)) {
      out.truncated = true;
      break;
    }
    pairs.push_back({code, valueLine});
  }

  // Header values the reading needs: the file's units and its default text height.
  double fileMillimetres = 0, textSize = 2.5;
  for (std::size_t i = 0; i + 1 < pairs.size(); ++i) {
    if (pairs[i].code == 0 && trim(pairs[i].value) == "ENDSEC") break;
    if (pairs[i].code != 9) continue;
    const std::string_view var = trim(pairs[i].value);
    if (var == "$INSUNITS" && pairs[i + 1].code == 70) {
      const double v = parseNumber(pairs[i + 1].value);
      if (std::isfinite(v)) fileMillimetres = insunitsMillimetres(static_cast<int>(v));
    } else if (var == "$TEXTSIZE" && pairs[i + 1].code == 40) {
      const double v = parseNumber(pairs[i + 1].value);
      if (std::isfinite(v) && v > 0 && v < kMaxCoordinate) textSize = v;
    }
  }
  const double ours = unitMillimetres(unitsName);
  if (fileMillimetres > 0 && ours > 0) out.unitScale = fileMillimetres / ours;

  Reader reader(std::move(pairs), out, limits, out.unitScale, textSize);
  reader.run();
  return out;
}

}  // namespace formats::dxf
